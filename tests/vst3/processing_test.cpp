// Processing through the VST 3 face: every rate the validators try, blocks
// of any size with automation at sample offsets giving exactly what the
// CLAP face gives for the same events, blocks larger than the setup, calls
// that only carry parameter changes, and the silence flags.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/vst3/face_runner.h"
#include "tests/vst3/both_faces_suite.h"
#include "tools/vst3host/audio_block.h"

namespace vst3_test {
namespace {

using namespace vst3abi;

bool allFinite(std::span<const float> s) {
  for (float x : s)
    if (!std::isfinite(x)) return false;
  return true;
}

double energy(std::span<const float> s) {
  double e = 0;
  for (float x : s) e += static_cast<double>(x) * x;
  return e;
}

struct RateTest : VexaSuite<::testing::TestWithParam<double>> {};

TEST_P(RateTest, SetsUpActivatesAndProcessesAtTheRate) {
  const double rate = GetParam();
  auto plugin = create();
  ASSERT_NE(plugin, nullptr);
  ASSERT_EQ(plugin->setup(rate, 1024), kResultOk);
  ASSERT_EQ(plugin->activate(), kResultOk);
  ASSERT_EQ(plugin->startProcessing(), kResultOk);
  auto audio = vst3host::AudioBlock::stereo(1024);
  const Signal in = noise(5, 1024);
  double out = 0;
  bool changed = false;
  for (int block = 0; block < 8; ++block) {
    std::copy(in[0].begin(), in[0].end(), audio.input(0, 0).begin());
    std::copy(in[1].begin(), in[1].end(), audio.input(0, 1).begin());
    ASSERT_EQ(plugin->processor()->process(audio.data()), kResultOk);
    ASSERT_TRUE(allFinite(audio.output(0, 0)) && allFinite(audio.output(0, 1))) << rate;
    out += energy(audio.output(0, 0));
    changed = changed || !std::equal(in[0].begin(), in[0].end(), audio.output(0, 0).begin());
  }
  EXPECT_GT(out, 0) << "sound comes out at " << rate;
  EXPECT_TRUE(changed) << "and harmonics were added to it";
}

INSTANTIATE_TEST_SUITE_P(Rates, RateTest,
                         ::testing::Values(1234.5678, 8000.0, 11025.0, 22050.0, 32000.0, 44100.0,
                                           48000.0, 88200.0, 96000.0, 176400.0, 192000.0,
                                           352800.0, 384000.0));

struct ProcessingTest : BothFacesSuite<> {
  // The CLAP face's plug-in with the same setting, active at the rate.
  std::unique_ptr<host::Instance> clapPlugin(const std::string& state, double rate,
                                             std::uint32_t maxBlock) {
    auto p = BothFacesSuite<>::clapPlugin();
    if (!p) return p;
    EXPECT_TRUE(p->loadState(state));
    EXPECT_TRUE(p->activate(rate, 1, maxBlock));
    return p;
  }
  std::unique_ptr<vst3host::Plugin> vst3Plugin(const std::string& state, double rate,
                                               int32 maxBlock) {
    auto p = create();
    if (!p) return p;
    EXPECT_EQ(p->loadState(state), kResultOk);
    EXPECT_EQ(p->setup(rate, maxBlock), kResultOk);
    EXPECT_EQ(p->activate(), kResultOk);
    EXPECT_EQ(p->startProcessing(), kResultOk);
    return p;
  }
};

TEST_F(ProcessingTest, RandomBlocksAndAutomationGiveExactlyWhatTheClapFaceGives) {
  struct Setting {
    const char* name;
    const char* state;
  };
  const Setting settings[] = {
      {"three bands", "kit-state 1\nband2_on=1\nband3_on=1\nwidth=40\n"},
      {"three bands hq", "kit-state 1\nband2_on=1\nband3_on=1\nhq=1\nmix=70\n"},
  };
  const std::vector<ParamID> continuous = {0, 4, 5, 6, 7, 8, 9, 13, 15, 20, 23, 24};
  const std::vector<ParamID> toggles = {1, 3, 10, 17};
  const double rate = 48000;
  const int32 maxBlock = 8192;
  for (const Setting& s : settings) {
    const Signal in = noise(11, 96000);
    const auto blocks = randomBlocks(23, in[0].size(), maxBlock, continuous, toggles);
    auto vst3 = vst3Plugin(s.state, rate, maxBlock);
    auto clapFace = clapPlugin(s.state, rate, maxBlock);
    ASSERT_TRUE(vst3 && clapFace);
    EXPECT_EQ(vst3->processor()->getLatencySamples(), *clapFace->latency()) << s.name;
    const Transport transport{128, 8, 6, 3, 4, true};
    const Signal a = runVst3(*vst3, in, blocks, maxBlock, rate, transport);
    const Signal b = runClap(
        *clapFace, in, blocks,
        [&](ParamID id, double n) { return vst3->controller()->normalizedParamToPlain(id, n); },
        rate, transport);
    EXPECT_EQ(firstDifference(a, b), "") << s.name;
    EXPECT_GT(energy(a[0]), 0) << s.name;
    // And the values the faces end on are the same.
    for (ParamID id = 0; id < 25; ++id)
      EXPECT_EQ(vst3->plain(id), *clapFace->paramValue(id)) << s.name << " " << id;
  }
}

TEST_F(ProcessingTest, BlocksLongerThanTheSetupAreProcessedInPieces) {
  const char* state = "kit-state 1\nband2_on=1\n";
  const double rate = 44100;
  auto vst3 = vst3Plugin(state, rate, 256);
  ASSERT_TRUE(vst3);
  // A host that breaks its promise: 1000 frames on a setup of 256.
  const Signal in = noise(3, 3000);
  std::vector<Block> blocks;
  for (int i = 0; i < 3; ++i)
    blocks.push_back({1000, {{6, 10, 0.25}, {6, 700, 0.75}, {24, 300, 0.5}}});
  const Signal a = runVst3(*vst3, in, blocks, 1000, rate);
  // The CLAP plug-in in the pieces it may take, each change in its piece.
  std::vector<Block> pieces;
  for (int i = 0; i < 3; ++i) {
    pieces.push_back({256, {{6, 10, 0.25}}});
    pieces.push_back({256, {{24, 300 - 256, 0.5}}});
    pieces.push_back({256, {{6, 700 - 512, 0.75}}});
    pieces.push_back({232, {}});
  }
  auto clapFace = clapPlugin(state, rate, 256);
  ASSERT_TRUE(clapFace);
  const Signal b = runClap(
      *clapFace, in, pieces,
      [&](ParamID id, double n) { return vst3->controller()->normalizedParamToPlain(id, n); }, rate);
  EXPECT_EQ(firstDifference(a, b), "");
}

TEST_F(ProcessingTest, ACallWithoutAudioCarriesTheHostsChanges) {
  auto vst3 = vst3Plugin("kit-state 1\n", 48000, 512);
  ASSERT_TRUE(vst3);
  vst3host::ParameterChanges changes;
  changes.add(24, 0, 0.25);
  changes.add(3, 0, 0.0);
  ProcessData data{};
  data.symbolicSampleSize = kSample32;
  data.numSamples = 0;
  data.inputParameterChanges = &changes;
  ASSERT_EQ(vst3->processor()->process(data), kResultOk);
  EXPECT_EQ(vst3->plain(24), 25.0);
  EXPECT_EQ(vst3->plain(3), 0.0);
  // Without changes too.
  data.inputParameterChanges = nullptr;
  EXPECT_EQ(vst3->processor()->process(data), kResultOk);
}

TEST_F(ProcessingTest, SilentInputsAreExactZerosAndOutputFlagsAreTheTruth) {
  const char* state = "kit-state 1\nband2_on=1\nband3_on=1\n";
  auto flagged = vst3Plugin(state, 48000, 512);
  auto zeros = vst3Plugin(state, 48000, 512);
  ASSERT_TRUE(flagged && zeros);
  auto a = vst3host::AudioBlock::stereo(512);
  auto b = vst3host::AudioBlock::stereo(512);
  const Signal in = noise(9, 512);
  for (int block = 0; block < 6; ++block) {
    // Block 2 and 3: the host says the input is silent and leaves noise in it.
    const bool silent = block == 2 || block == 3;
    for (std::size_t c = 0; c < 2; ++c) {
      std::copy(in[c].begin(), in[c].end(), a.input(0, c).begin());
      if (silent)
        std::fill(b.input(0, c).begin(), b.input(0, c).end(), 0.0f);
      else
        std::copy(in[c].begin(), in[c].end(), b.input(0, c).begin());
    }
    a.inputBus(0).silenceFlags = silent ? 3 : 0;
    a.outputBus(0).silenceFlags = ~std::uint64_t{0};  // a careless host's leftovers
    ASSERT_EQ(flagged->processor()->process(a.data()), kResultOk);
    ASSERT_EQ(zeros->processor()->process(b.data()), kResultOk);
    for (std::size_t c = 0; c < 2; ++c) {
      EXPECT_TRUE(std::equal(a.output(0, c).begin(), a.output(0, c).end(), b.output(0, c).begin()))
          << "block " << block << " channel " << c;
    }
    EXPECT_EQ(a.outputBus(0).silenceFlags, 0u) << "the output is never claimed silent";
  }
}

TEST_F(ProcessingTest, CallsThatCannotBeServedAreRefusedAndTouchNothing) {
  auto plugin = create();
  ASSERT_NE(plugin, nullptr);
  auto audio = vst3host::AudioBlock::stereo(256);
  std::fill(audio.output(0, 0).begin(), audio.output(0, 0).end(), 0.5f);
  EXPECT_NE(plugin->processor()->process(audio.data()), kResultOk) << "not active";
  EXPECT_NE(plugin->processor()->setProcessing(1), kResultOk) << "not active";
  EXPECT_EQ(audio.output(0, 0)[0], 0.5f);

  struct Setup {
    const char* name;
    ProcessSetup setup;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Setup refused[] = {
      {"rate 0", {kRealtime, kSample32, 512, 0}},
      {"negative rate", {kRealtime, kSample32, 512, -48000}},
      {"no rate", {kRealtime, kSample32, 512, nan}},
      {"endless rate", {kRealtime, kSample32, 512, inf}},
      {"no block", {kRealtime, kSample32, 0, 48000}},
      {"negative block", {kRealtime, kSample32, -1, 48000}},
      {"64-bit", {kRealtime, kSample64, 512, 48000}},
  };
  for (Setup s : refused) EXPECT_NE(plugin->processor()->setupProcessing(s.setup), kResultOk) << s.name;
  ASSERT_EQ(plugin->setup(48000, 256), kResultOk);
  ASSERT_EQ(plugin->activate(), kResultOk);
  ProcessData data = audio.data();
  data.symbolicSampleSize = kSample64;
  EXPECT_NE(plugin->processor()->process(data), kResultOk);
  EXPECT_EQ(audio.output(0, 0)[0], 0.5f) << "a refused call leaves the buffers alone";
  data = audio.data();
  data.numSamples = -5;
  EXPECT_NE(plugin->processor()->process(data), kResultOk);
  // A host that never calls setProcessing still gets sound.
  EXPECT_EQ(plugin->processor()->process(audio.data()), kResultOk);
  EXPECT_TRUE(allFinite(audio.output(0, 0)));
  // Buses the host leaves out are no harm.
  data = audio.data();
  data.numInputs = 0;
  data.inputs = nullptr;
  EXPECT_EQ(plugin->processor()->process(data), kResultOk);
  data = audio.data();
  data.outputs[0].channelBuffers32 = nullptr;
  EXPECT_EQ(plugin->processor()->process(data), kResultOk);
}

}  // namespace
}  // namespace vst3_test
