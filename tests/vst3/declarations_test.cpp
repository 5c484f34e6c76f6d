// Our declarations and the adaptor's pure parts: the id byte order and the
// result codes of each platform (on Windows against COM's own), UTF-16
// texts, the class-id derivation that must never change, the
// sub-categories, the transport and the unit tree.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#endif

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/vst3_adaptor/class_id.h"
#include "platform/vst3_adaptor/sha1.h"
#include "platform/vst3_adaptor/sub_categories.h"
#include "platform/vst3_adaptor/transport.h"
#include "platform/vst3_adaptor/units.h"
#include "vst3abi/controller.h"
#include "vst3abi/utf16.h"

namespace {

using namespace vst3abi;

std::string hex(const unsigned char* bytes, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

std::string hex(const Id& id) { return hex(reinterpret_cast<const unsigned char*>(id.bytes), 16); }

// Four words as sixteen bytes, each word big-endian.
std::array<unsigned char, 16> bigEndian(const IdWords& w) {
  std::array<unsigned char, 16> out{};
  for (int i = 0; i < 16; ++i) out[i] = static_cast<unsigned char>(w.words[i / 4] >> (24 - 8 * (i % 4)));
  return out;
}

#if defined(_WIN32)
TEST(Declarations, IdsAreComGuidsOnWindows) {
  // The first word and the second's two halves little-endian, the rest as
  // written: COM's own ids lie in memory the same way.
  EXPECT_EQ(hex(makeId(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10)),
            "0403020106050807090a0b0c0d0e0f10");
  EXPECT_EQ(hex(IComponent::kIid), "31ff31e8d5f20143928ebbee25697802");
  EXPECT_EQ(std::memcmp(&IID_IUnknown, FUnknown::kIid.bytes, 16), 0) << "COM's IUnknown";
  EXPECT_EQ(std::memcmp(&IID_IClassFactory, makeId(0x00000001, 0x00000000, 0xC0000000, 0x00000046).bytes, 16), 0);
}

TEST(Declarations, ResultCodesAreComsOnWindows) {
  EXPECT_EQ(kResultOk, S_OK);
  EXPECT_EQ(kResultTrue, S_OK);
  EXPECT_EQ(kResultFalse, S_FALSE);
  EXPECT_EQ(kNoInterface, E_NOINTERFACE);
  EXPECT_EQ(kInvalidArgument, E_INVALIDARG);
  EXPECT_EQ(kNotImplemented, E_NOTIMPL);
  EXPECT_EQ(kInternalError, E_FAIL);
  EXPECT_EQ(kNotInitialized, E_UNEXPECTED);
  EXPECT_EQ(kOutOfMemory, E_OUTOFMEMORY);
}
#else
TEST(Declarations, IdsAreTheirFourWordsBigEndianOnLinux) {
  EXPECT_EQ(hex(makeId(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10)),
            "0102030405060708090a0b0c0d0e0f10");
  EXPECT_EQ(hex(IComponent::kIid), "e831ff31f2d54301928ebbee25697802");
  EXPECT_EQ(hex(FUnknown::kIid), "0000000000000000c000000000000046");
}

TEST(Declarations, ResultCodesOfThePlatform) {
  EXPECT_EQ(kResultOk, 0);
  EXPECT_EQ(kResultTrue, 0);
  EXPECT_EQ(kResultFalse, 1);
  EXPECT_EQ(kNoInterface, -1);
  EXPECT_EQ(kInvalidArgument, 2);
  EXPECT_EQ(kNotImplemented, 3);
  EXPECT_EQ(kInternalError, 4);
  EXPECT_EQ(kNotInitialized, 5);
  EXPECT_EQ(kOutOfMemory, 6);
}
#endif

TEST(Declarations, AnIdsWordsComeBackFromItsBytes) {
  const IdWords w = idWords(makeId(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10).bytes);
  EXPECT_EQ(w.words[0], 0x01020304u);
  EXPECT_EQ(w.words[1], 0x05060708u);
  EXPECT_EQ(w.words[2], 0x090A0B0Cu);
  EXPECT_EQ(w.words[3], 0x0D0E0F10u);
  EXPECT_EQ(idWords(IComponent::kIid.bytes).words[0], 0xE831FF31u);
  EXPECT_TRUE(sameId(IComponent::kIid.bytes, IComponent::kIid));
  EXPECT_FALSE(sameId(IEditController::kIid.bytes, IComponent::kIid));
  EXPECT_FALSE(sameId(nullptr, IComponent::kIid));
}

TEST(Utf16, ConvertsBothWaysAndNeverSplitsACharacter) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"Band 1", u"Band 1"},
      {"Gr\xC3\xB6\xC3\x9F" "e", u"Gr\u00F6\u00DFe"},
      {"\xE2\x82\xAC 5", u"\u20AC 5"},
      {"\xF0\x9F\x98\x80!", u"\U0001F600!"},
      {"", u""},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(utf16FromUtf8(k.utf8), k.utf16) << k.utf8;
    EXPECT_EQ(utf8FromUtf16(k.utf16.c_str(), 64), k.utf8) << k.utf8;
  }
  char16 small[4];
  copyUtf16(small, 4, "ab\xF0\x9F\x98\x80");  // the pair does not fit after "ab"
  EXPECT_EQ(std::u16string(small), u"ab");
  copyUtf16(small, 4, "abcdef");
  EXPECT_EQ(std::u16string(small), u"abc");
  char16 untouched[2] = {u'x', u'y'};
  copyUtf16(untouched, 0, "abc");
  EXPECT_EQ(untouched[0], u'x');
  char bytes[4];
  copyUtf8(bytes, 4, "a\xC3\xB6\xC3\xB6");  // "aö" fits, the second ö does not
  EXPECT_STREQ(bytes, "a\xC3\xB6");
}

TEST(Utf16, MalformedInputBecomesTheReplacementCharacter) {
  EXPECT_EQ(utf16FromUtf8("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(utf16FromUtf8("\xC0\xAF"), u"\uFFFD") << "an overlong form";
  EXPECT_EQ(utf16FromUtf8("\xED\xA0\x80"), u"\uFFFD") << "a surrogate in UTF-8";
  EXPECT_EQ(utf16FromUtf8("\xE2\x82"), u"\uFFFD") << "cut short";
  const char16 lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(utf8FromUtf16(lone, 8), "a\xEF\xBF\xBD" "b");
  const char16 unterminated[] = {u'a', u'b', u'c'};
  EXPECT_EQ(utf8FromUtf16(unterminated, 3), "abc");
  char bytes[16];
  copyUtf8(bytes, sizeof(bytes), "a\xFF");
  EXPECT_STREQ(bytes, "a\xEF\xBF\xBD");
}

TEST(ClassId, Sha1OfTheStandardsTestVectors) {
  const auto digest = [](const std::string& s) {
    const auto d = vst3adaptor::sha1(s);
    return hex(d.data(), d.size());
  };
  EXPECT_EQ(digest(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(digest("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(digest(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(ClassId, IsTheNameBasedUuidOfTheClapIdAndNeverChanges) {
  // Computed once with an independent name-based UUID implementation; hosts
  // keep these in projects.
  struct Case {
    const char* clapId;
    const char* uuid;
  };
  const Case cases[] = {
      {"io.vmo.vexa", "1572bd21152d5cdca3903bea18785f5e"},
      {"test.probe", "988269d9479f5663aaca37eba2453ec1"},
      {"", "eda0ff7b36b05bdaac3a88985f8bf20f"},
  };
  for (const Case& k : cases) {
    // The words are the uuid on every platform; on Linux so are the bytes.
    const IdWords words = idWords(vst3adaptor::classIdFor(k.clapId).bytes);
    EXPECT_EQ(hex(reinterpret_cast<const unsigned char*>(bigEndian(words).data()), 16), k.uuid) << k.clapId;
#if !defined(_WIN32)
    EXPECT_EQ(hex(vst3adaptor::classIdFor(k.clapId)), k.uuid) << k.clapId;
#endif
    const vst3adaptor::ClassIdWords w = vst3adaptor::classIdWords(k.clapId);
    EXPECT_TRUE(sameId(makeId(w.words[0], w.words[1], w.words[2], w.words[3]).bytes,
                       vst3adaptor::classIdFor(k.clapId)));
    EXPECT_EQ((w.words[1] >> 12) & 0xF, 5u) << "version 5";
    EXPECT_EQ(w.words[2] >> 30, 2u) << "the RFC's variant";
  }
}

TEST(SubCategories, FromTheClapFeatures) {
  struct Case {
    std::vector<const char*> features;
    const char* expected;
  };
  const Case cases[] = {
      {{"audio-effect", "distortion", "stereo"}, "Fx|Distortion"},
      {{"instrument", "synthesizer", "stereo"}, "Instrument|Synth"},
      {{"audio-effect", "compressor", "limiter"}, "Fx|Dynamics"},
      {{"audio-effect", "delay", "reverb"}, "Fx|Delay|Reverb"},
      {{"analyzer"}, "Fx|Analyzer"},
      {{"stereo"}, "Fx"},
      {{}, "Fx"},
  };
  for (const Case& k : cases) {
    std::vector<const char*> list = k.features;
    list.push_back(nullptr);
    EXPECT_EQ(vst3adaptor::subCategories(list.data()), k.expected);
  }
  EXPECT_EQ(vst3adaptor::subCategories(nullptr), "Fx");
}

TEST(Transport, TheProcessContextAsAClapTransport) {
  ProcessContext c{};
  c.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
            ProcessContext::kProjectTimeMusicValid | ProcessContext::kBarPositionValid |
            ProcessContext::kTimeSigValid | ProcessContext::kCycleActive | ProcessContext::kCycleValid;
  c.sampleRate = 48000;
  c.projectTimeSamples = 96000;
  c.tempo = 90;
  c.projectTimeMusic = 13.5;
  c.barPositionMusic = 12;
  c.cycleStartMusic = 4;
  c.cycleEndMusic = 20;
  c.timeSigNumerator = 3;
  c.timeSigDenominator = 4;
  clapabi::EventTransport t = vst3adaptor::transportFrom(c, 44100);
  EXPECT_EQ(t.header.type, clapabi::kEventTransport);
  EXPECT_EQ(t.header.size, sizeof(t));
  EXPECT_EQ(t.flags, clapabi::kTransportHasTempo | clapabi::kTransportHasBeatsTimeline |
                         clapabi::kTransportHasSecondsTimeline | clapabi::kTransportHasTimeSignature |
                         clapabi::kTransportIsPlaying | clapabi::kTransportIsLoopActive);
  EXPECT_EQ(t.tempo, 90);
  EXPECT_EQ(t.songPosBeats, static_cast<std::int64_t>(13.5 * clapabi::kBeatTimeFactor));
  EXPECT_EQ(t.barStart, static_cast<std::int64_t>(12 * clapabi::kBeatTimeFactor));
  EXPECT_EQ(t.songPosSeconds, static_cast<std::int64_t>(2 * clapabi::kSecTimeFactor));
  EXPECT_EQ(t.loopStartBeats, static_cast<std::int64_t>(4 * clapabi::kBeatTimeFactor));
  EXPECT_EQ(t.timeSigNumerator, 3);
  EXPECT_EQ(t.timeSigDenominator, 4);
  EXPECT_EQ(t.barNumber, 4) << "12 quarter notes into 3/4";
  // 480 samples later at 48 kHz and 90 bpm: 0.75 beats and 10 ms on.
  vst3adaptor::advanceTransport(t, 480, 48000);
  EXPECT_EQ(t.songPosBeats, std::llround(13.5 * clapabi::kBeatTimeFactor) +
                                std::llround(0.015 * clapabi::kBeatTimeFactor));
  EXPECT_EQ(t.songPosSeconds, std::llround(2.01 * clapabi::kSecTimeFactor));

  // What the host does not vouch for stays out.
  ProcessContext sparse{};
  sparse.state = ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
  sparse.tempo = -5;
  sparse.timeSigNumerator = 4;
  sparse.timeSigDenominator = 0;
  sparse.projectTimeMusic = std::nan("");
  t = vst3adaptor::transportFrom(sparse, 44100);
  EXPECT_EQ(t.flags, clapabi::kTransportHasSecondsTimeline) << "only the sample position is valid";
  const double before = static_cast<double>(t.songPosSeconds);
  vst3adaptor::advanceTransport(t, 44100, 44100);
  EXPECT_EQ(static_cast<double>(t.songPosSeconds), before) << "stopped, it stays";
}

TEST(Units, OnePerModulePathUnderItsParent) {
  vst3adaptor::UnitTree tree;
  EXPECT_EQ(tree.unitFor(""), kRootUnitId);
  EXPECT_EQ(tree.unitFor("Band 1"), 1);
  EXPECT_EQ(tree.unitFor("Band 2"), 2);
  EXPECT_EQ(tree.unitFor("Band 1"), 1);
  EXPECT_EQ(tree.unitFor("Band 1/Filter"), 3);
  EXPECT_EQ(tree.unitFor("/Band 1//Filter/"), 3) << "empty parts are no units";
  EXPECT_EQ(tree.unitFor("///"), kRootUnitId);
  const auto& units = tree.units();
  ASSERT_EQ(units.size(), 4u);
  EXPECT_EQ(units[0].name, "Root");
  EXPECT_EQ(units[0].parent, kNoParentUnitId);
  EXPECT_EQ(units[3].name, "Filter");
  EXPECT_EQ(units[3].parent, 1);
}

}  // namespace
