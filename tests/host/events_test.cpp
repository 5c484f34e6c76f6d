#include <gtest/gtest.h>

#include <cmath>

#include "tools/host/events.h"

namespace {

struct MakerCase {
  const char* what;
  clapabi::EventHeader header;
  std::uint32_t size;
  std::uint16_t type;
};

TEST(EventMakers, SizeTypeSpaceAndTimeAreRight) {
  const MakerCase cases[] = {
      {"value", host::makeParamValue(7, 3, 0.5).header, 56, clapabi::kEventParamValue},
      {"mod", host::makeParamMod(7, 3, 0.5).header, 56, clapabi::kEventParamMod},
      {"begin", host::makeGestureBegin(7, 3).header, 20, clapabi::kEventParamGestureBegin},
      {"end", host::makeGestureEnd(7, 3).header, 20, clapabi::kEventParamGestureEnd},
      {"note on", host::makeNoteOn(7, 0, 1, 60, 0.8).header, 40, clapabi::kEventNoteOn},
      {"note off", host::makeNoteOff(7, 0, 1, 60, 0.0).header, 40, clapabi::kEventNoteOff},
      {"midi", host::makeMidi(7, 0, 0x90, 60, 100).header, 24, clapabi::kEventMidi},
      {"transport", host::makeTransport(7, {}).header, 104, clapabi::kEventTransport},
  };
  for (const MakerCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.header.size, c.size);
    EXPECT_EQ(host::coreEventSize(c.type), c.size);
    EXPECT_EQ(c.header.type, c.type);
    EXPECT_EQ(c.header.spaceId, clapabi::kCoreEventSpace);
    EXPECT_EQ(c.header.time, 7u);
    EXPECT_EQ(c.header.flags, 0u);
  }
  EXPECT_EQ(host::coreEventSize(clapabi::kEventMidiSysex), 0u);

  const auto v = host::makeParamValue(0, 3, 0.5);
  EXPECT_EQ(v.paramId, 3u);
  EXPECT_EQ(v.value, 0.5);
  EXPECT_EQ(v.cookie, nullptr);
  EXPECT_EQ(v.noteId, -1);
  EXPECT_EQ(v.portIndex, -1);
  EXPECT_EQ(v.channel, -1);
  EXPECT_EQ(v.key, -1);
  const auto n = host::makeNoteOn(0, 1, 2, 64, 0.75, 9);
  EXPECT_EQ(n.portIndex, 1);
  EXPECT_EQ(n.channel, 2);
  EXPECT_EQ(n.key, 64);
  EXPECT_EQ(n.velocity, 0.75);
  EXPECT_EQ(n.noteId, 9);
  const auto m = host::makeMidi(0, 2, 0x91, 61, 127);
  EXPECT_EQ(m.portIndex, 2);
  EXPECT_EQ(m.data[0], 0x91);
  EXPECT_EQ(m.data[2], 127);
}

TEST(EventMakers, TransportFlagsFollowWhatIsGiven) {
  host::TransportPosition wanted;
  wanted.playing = true;
  wanted.tempo = 90.0;
  wanted.beats = 1.5;
  wanted.barStartBeats = 1.0;
  wanted.seconds = 2.25;
  wanted.numerator = 7;
  wanted.denominator = 8;
  const auto t = host::makeTransport(0, wanted);
  EXPECT_EQ(t.flags, clapabi::kTransportHasTempo | clapabi::kTransportHasBeatsTimeline |
                         clapabi::kTransportHasSecondsTimeline |
                         clapabi::kTransportHasTimeSignature | clapabi::kTransportIsPlaying);
  EXPECT_EQ(t.tempo, 90.0);
  EXPECT_EQ(t.songPosBeats, std::int64_t{3} << 30);
  EXPECT_EQ(t.barStart, std::int64_t{1} << 31);
  EXPECT_EQ(t.songPosSeconds, std::int64_t{9} << 29);
  EXPECT_EQ(t.timeSigNumerator, 7);
  EXPECT_EQ(t.timeSigDenominator, 8);

  const auto bare = host::makeTransport(0, {false, std::nullopt, std::nullopt, 0, std::nullopt,
                                            std::nullopt, 4});
  EXPECT_EQ(bare.flags, 0u);
}

TEST(InputEventList, KeepsTimeOrderAndInsertionOrderWithinATime) {
  host::InputEventList list;
  list.add(host::makeParamValue(5, 1, 0.1));
  list.add(host::makeParamValue(0, 2, 0.2));
  list.add(host::makeGestureBegin(5, 3));
  list.add(host::makeNoteOn(3, 0, 0, 60, 1.0));
  list.add(host::makeParamValue(5, 4, 0.4));
  list.add(host::makeParamValue(0, 5, 0.5));

  // Read through the callbacks a plug-in uses, from a copy of the list.
  const host::InputEventList copy = list;
  list.clear();
  const clapabi::InputEvents* in = copy.clap();
  ASSERT_EQ(in->size(in), 6u);
  const std::uint32_t times[] = {0, 0, 3, 5, 5, 5};
  const std::uint16_t types[] = {clapabi::kEventParamValue, clapabi::kEventParamValue,
                                 clapabi::kEventNoteOn,     clapabi::kEventParamValue,
                                 clapabi::kEventParamGestureBegin, clapabi::kEventParamValue};
  const clapabi::Id ids[] = {2, 5, 0, 1, 3, 4};
  for (std::uint32_t i = 0; i < 6; ++i) {
    const clapabi::EventHeader* e = in->get(in, i);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->time, times[i]) << i;
    EXPECT_EQ(e->type, types[i]) << i;
    if (e->type == clapabi::kEventParamValue) {
      EXPECT_EQ(reinterpret_cast<const clapabi::EventParamValue*>(e)->paramId, ids[i]) << i;
    }
    if (e->type == clapabi::kEventParamGestureBegin) {
      EXPECT_EQ(reinterpret_cast<const clapabi::EventParamGesture*>(e)->paramId, ids[i]) << i;
    }
  }
  EXPECT_EQ(in->get(in, 6), nullptr);
}

TEST(InputEventList, RefusesSizeFieldsThatDoNotFitTheRecord) {
  host::InputEventList list;
  clapabi::EventHeader tooSmall{8, 0, 0, clapabi::kEventParamValue, 0};
  EXPECT_THROW(list.addRaw(tooSmall), std::invalid_argument);
  auto tooLarge = host::makeParamValue(0, 1, 1.0);
  tooLarge.header.size = 200;
  EXPECT_THROW(list.add(tooLarge), std::invalid_argument);
  EXPECT_TRUE(list.empty());
  // An event of another space with only a header is fine.
  list.addRaw(clapabi::EventHeader{16, 4, 77, 1, 0});
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.get(0)->spaceId, 77);
}

TEST(OutputEventList, CopiesPushesAndRefusesWhenTold) {
  host::OutputEventList out;
  const clapabi::OutputEvents* list = out.clap();
  auto v = host::makeParamValue(3, 1, 0.5);
  EXPECT_TRUE(list->tryPush(list, &v.header));
  v.value = 0.9;  // the list kept its own copy
  const auto g = host::makeGestureEnd(4, 1);
  EXPECT_TRUE(list->tryPush(list, &g.header));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out.as<clapabi::EventParamValue>(0)->value, 0.5);
  EXPECT_FALSE(out.as<clapabi::EventParamValue>(1)) << "a gesture is too small to be a value";
  EXPECT_EQ(out.all<clapabi::EventParamGesture>(clapabi::kEventParamGestureEnd).size(), 1u);

  out.acceptAtMost(3);
  EXPECT_TRUE(list->tryPush(list, &v.header));
  EXPECT_FALSE(list->tryPush(list, &v.header));
  out.acceptAtMost(std::nullopt);
  out.refusePushes(true);
  EXPECT_FALSE(list->tryPush(list, &g.header));
  EXPECT_EQ(out.size(), 3u);
  EXPECT_EQ(out.pushAttempts(), 5u);
  EXPECT_EQ(out.refused(), 2u);
  EXPECT_TRUE(out.problems().empty());

  // A moved list keeps its events and its record points at the new place.
  host::OutputEventList moved = std::move(out);
  moved.refusePushes(false);
  EXPECT_TRUE(moved.clap()->tryPush(moved.clap(), &g.header));
  EXPECT_EQ(moved.size(), 4u);
}

TEST(OutputEventList, NamesMalformedPushes) {
  host::OutputEventList out;
  const clapabi::OutputEvents* list = out.clap();
  auto shortValue = host::makeParamValue(0, 1, 0.5);
  shortValue.header.size = 40;
  EXPECT_TRUE(list->tryPush(list, &shortValue.header));
  clapabi::EventHeader stub{12, 0, 0, clapabi::kEventParamValue, 0};
  EXPECT_FALSE(list->tryPush(list, &stub));
  EXPECT_FALSE(list->tryPush(list, nullptr));
  clapabi::EventHeader unknown{16, 0, 0, 99, 0};
  EXPECT_TRUE(list->tryPush(list, &unknown));
  clapabi::EventHeader foreign{16, 0, 12, 99, 0};  // other spaces are the sender's business
  EXPECT_TRUE(list->tryPush(list, &foreign));
  ASSERT_EQ(out.problems().size(), 4u);
  EXPECT_EQ(out.problems()[0], "core event of type 5 pushed with size 40, expected 56");
  EXPECT_EQ(out.problems()[1], "event of type 5 pushed with size 12, smaller than its header");
  EXPECT_EQ(out.problems()[2], "null event pushed");
  EXPECT_EQ(out.problems()[3], "core event of unknown type 99");
  EXPECT_EQ(out.size(), 3u);
}

}  // namespace
