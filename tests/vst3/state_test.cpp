// Saved state through the host's streams: exactly the CLAP face's
// "kit-state 1" text, in chunks of any size, across the two faces, and a
// stream that fails changes nothing.
#include <gtest/gtest.h>

#include "tests/vst3/both_faces_suite.h"

namespace vst3_test {
namespace {

using namespace vst3abi;

struct StateTest : BothFacesSuite<> {
  // A setting away from the defaults, through the host's own calls.
  static void edit(vst3host::Plugin& p) {
    IEditController* c = p.controller();
    c->setParamNormalized(0, 0.5);
    c->setParamNormalized(10, 1);
    c->setParamNormalized(13, 0.75);
    c->setParamNormalized(11, 0.5);
  }
};

TEST_F(StateTest, SavesExactlyTheStateTextOfTheClapFace) {
  auto vst3 = create();
  auto other = clapPlugin();
  ASSERT_TRUE(vst3 && other);
  const auto fresh = vst3->saveState();
  ASSERT_TRUE(fresh);
  EXPECT_EQ(*fresh, other->saveState().value_or("?"));
  EXPECT_EQ(fresh->rfind("kit-state 1\n", 0), 0u) << *fresh;
  edit(*vst3);
  const auto edited = vst3->saveState();
  ASSERT_TRUE(edited);
  EXPECT_NE(edited->find("\nwidth=50\n"), std::string::npos) << *edited;
  EXPECT_NE(edited->find("\nband2_low=10010\n"), std::string::npos) << *edited;
}

TEST_F(StateTest, RoundTripsInOneByteChunksAndAcrossTheFaces) {
  auto a = create();
  ASSERT_TRUE(a);
  edit(*a);
  const auto saved = a->saveState(1);
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, a->saveState().value_or("")) << "chunks do not change the bytes";

  vst3host::Host other;
  auto b = create(other);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->loadState(*saved, 1), kResultOk);
  for (ParamID id = 0; id < 25; ++id) EXPECT_EQ(b->plain(id), a->plain(id)) << id;
  EXPECT_EQ(b->saveState(), saved);

  // VST 3 save, CLAP load: the project moves to the other face.
  auto c = clapPlugin();
  ASSERT_TRUE(c);
  ASSERT_TRUE(c->loadState(*saved));
  for (ParamID id = 0; id < 25; ++id) EXPECT_EQ(*c->paramValue(id), a->plain(id)) << id;
  EXPECT_EQ(c->saveState(), saved);

  // And back: CLAP save, VST 3 load.
  const std::string clapState = "kit-state 1\nwidth=12\nband3_on=1\nmix=33\n";
  ASSERT_TRUE(c->loadState(clapState));
  vst3host::Host third;
  auto d = create(third);
  ASSERT_TRUE(d);
  ASSERT_EQ(d->loadState(*c->saveState()), kResultOk);
  EXPECT_EQ(d->plain(0), 12.0);
  EXPECT_EQ(d->plain(17), 1.0);
  EXPECT_EQ(d->plain(24), 33.0);
  EXPECT_EQ(d->saveState(), c->saveState());
}

TEST_F(StateTest, StreamsThatFailChangeNothing) {
  auto vst3 = create();
  ASSERT_TRUE(vst3);
  edit(*vst3);
  const std::string before = *vst3->saveState();
  auto other = create();
  const std::string good = "kit-state 1\nwidth=90\nmix=10\n";
  struct Case {
    const char* name;
    std::optional<std::size_t> failAt;
    tresult failResult;
    std::string bytes;
    bool falseAtEnd;
    bool loads;
  };
  const Case cases[] = {
      {"fails at once", 0, kInternalError, good, false, false},
      {"fails half way", 12, kInternalError, good, false, false},
      {"refuses half way", 12, kInvalidArgument, good, false, false},
      {"not a state", std::nullopt, kResultOk, "hello", false, false},
      {"ends with kResultFalse", std::nullopt, kResultOk, good, true, true},
  };
  for (const Case& k : cases) {
    vst3host::MemoryStream stream(k.bytes);
    stream.failAt = k.failAt;
    stream.failResult = k.failResult;
    stream.falseAtEnd = k.falseAtEnd;
    stream.maxPerCall = 5;
    const tresult r = vst3->component()->setState(&stream);
    if (k.loads) {
      EXPECT_EQ(r, kResultOk) << k.name;
      EXPECT_EQ(vst3->plain(0), 90.0) << k.name;
      ASSERT_EQ(vst3->loadState(before), kResultOk);
    } else {
      EXPECT_NE(r, kResultOk) << k.name;
      EXPECT_EQ(*vst3->saveState(), before) << k.name << ": nothing changed";
    }
  }
  // A stream that stops taking bytes fails the save.
  vst3host::MemoryStream full;
  full.failAt = 10;
  EXPECT_NE(vst3->component()->getState(&full), kResultOk);
  EXPECT_EQ(vst3->component()->getState(nullptr), kInvalidArgument);
  EXPECT_EQ(vst3->component()->setState(nullptr), kInvalidArgument);
}

TEST_F(StateTest, TheComponentStateKeepsTheControllerInStep) {
  auto vst3 = create();
  ASSERT_TRUE(vst3);
  const std::string state = "kit-state 1\nwidth=75\nband1_on=0\n";
  vst3host::MemoryStream forComponent(state);
  ASSERT_EQ(vst3->component()->setState(&forComponent), kResultOk);
  EXPECT_EQ(vst3->controller()->getParamNormalized(0), 0.75);
  EXPECT_EQ(vst3->controller()->getParamNormalized(3), 0.0);
  // The controller alone given the component's state follows it too.
  vst3host::MemoryStream forController("kit-state 1\nwidth=25\n");
  ASSERT_EQ(vst3->controller()->setComponentState(&forController), kResultOk);
  EXPECT_EQ(vst3->controller()->getParamNormalized(0), 0.25);
  // The controller keeps no state of its own.
  vst3host::MemoryStream own;
  EXPECT_EQ(vst3->controller()->getState(&own), kResultOk);
  EXPECT_TRUE(own.bytes.empty());
  vst3host::MemoryStream anything("whatever");
  EXPECT_EQ(vst3->controller()->setState(&anything), kResultOk);
  EXPECT_EQ(vst3->controller()->getParamNormalized(0), 0.25);
}

}  // namespace
}  // namespace vst3_test
