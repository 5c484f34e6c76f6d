// Automation as sample-accurate parameter events inside the blocks, and
// restarts when the plug-in's latency changes on the way, seen through the
// gain-and-delay test module (whose output shows exactly where each change
// landed) and through Vexa's HQ switch.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/render/case_name.h"
#include "tests/render/gain_delay_module.h"
#include "tests/render/render_harness.h"
#include "vexa/tables/param_ids.h"

namespace render_test {
namespace {

using render_test::PrintTo;

constexpr int kRate = 48000;

std::string seconds(std::uint64_t frame) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", static_cast<double>(frame) / kRate);
  return text;
}

struct GainPoint {
  std::uint64_t frame;
  double db;
};

struct AutomationCase {
  const char* name;
  std::uint32_t block;
  std::vector<GainPoint> points;  // in the order given on the command line
};

class GainAutomation : public ::testing::TestWithParam<AutomationCase> {};

// Each point changes the gain from its own frame on, wherever it falls in a
// block: the output is the input times the gain in force at each frame.
TEST_P(GainAutomation, EachPointLandsOnItsFrame) {
  const AutomationCase& c = GetParam();
  TempFolder folder;
  const Signal input = testSignal(2, 3000, kRate, 7);
  writeAudio(folder / "in.wav", input, kRate);
  std::string lane = "Gain=";
  for (const GainPoint& p : c.points)
    lane += (lane.back() == '=' ? "" : ",") + seconds(p.frame) + ":" + std::to_string(p.db);
  const ToolRun run = runTool(folder, {"--module", gainDelayModulePath(), "--block",
                                       std::to_string(c.block), "--automate", lane, "in.wav",
                                       "out.wav"});
  ASSERT_EQ(run.status, 0) << run.err;

  std::vector<GainPoint> sorted = c.points;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const GainPoint& a, const GainPoint& b) { return a.frame < b.frame; });
  Signal expected = input;
  double db = 0.0;
  std::size_t next = 0;
  for (std::size_t i = 0; i < input[0].size(); ++i) {
    for (; next < sorted.size() && sorted[next].frame <= i; ++next) db = sorted[next].db;
    for (std::size_t ch = 0; ch < 2; ++ch) expected[ch][i] = input[ch][i] * gainFactor(db);
  }
  EXPECT_EQ(readAudio(folder / "out.wav").channels, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, GainAutomation,
    ::testing::Values(
        AutomationCase{"InsideBlocks", 512, {{481, -6.0}, {700, 6.0}, {1999, -12.0}}},
        AutomationCase{"OnBoundaries", 256, {{0, -3.0}, {256, 3.0}, {768, -9.0}, {2999, 12.0}}},
        AutomationCase{"SeveralInOneBlock", 4096, {{10, -1.0}, {11, -2.0}, {12, -3.0}, {2000, 0.0}}},
        AutomationCase{"GivenOutOfOrderSameFrameLastWins", 100,
                       {{1500, 4.0}, {300, -4.0}, {1500, -8.0}}}),
    CaseName());

// A point at or after the end cannot sound; the tool says so and plays the rest.
TEST(RenderAutomation, PointsAfterTheEndAreReportedAndUnused) {
  TempFolder folder;
  const Signal input = testSignal(2, 1000, kRate, 8);
  writeAudio(folder / "in.wav", input, kRate);
  const ToolRun run = runTool(folder, {"--module", gainDelayModulePath(), "--automate",
                                       "Gain=" + seconds(1000) + ":-6,5:-6", "in.wav", "out.wav"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("2 automation point(s) lie at or after the end"), std::string::npos)
      << run.err;
  EXPECT_EQ(readAudio(folder / "out.wav").channels, input);
}

struct RestartCase {
  const char* name;
  std::uint32_t delayBefore;
  std::uint32_t delayAfter;
  std::uint64_t changeFrame;
  std::uint32_t block;
};

class DelayRestart : public ::testing::TestWithParam<RestartCase> {};

// The Delay parameter is the module's latency and takes effect on restart.
// Compensated, nothing of the input is lost or moved across the switch;
// raw, the stream is the input late by the latency in force, with the
// restarted plug-in's silence between.
TEST_P(DelayRestart, OutputStaysAlignedAcrossTheRestart) {
  const RestartCase& c = GetParam();
  TempFolder folder;
  const std::size_t frames = 4000;
  const Signal input = testSignal(2, frames, kRate, 11);
  writeAudio(folder / "in.wav", input, kRate);
  const std::vector<std::string> args{
      "--module", gainDelayModulePath(), "--block", std::to_string(c.block), "--set",
      "Delay=" + std::to_string(c.delayBefore), "--automate",
      "Delay=" + seconds(c.changeFrame) + ":" + std::to_string(c.delayAfter)};
  std::vector<std::string> compensated = args, raw = args;
  compensated.insert(compensated.end(), {"in.wav", "comp.wav"});
  raw.insert(raw.end(), {"--no-compensate", "in.wav", "raw.wav"});
  const ToolRun comp = runTool(folder, compensated);
  const ToolRun plain = runTool(folder, raw);
  ASSERT_EQ(comp.status, 0) << comp.err;
  ASSERT_EQ(plain.status, 0) << plain.err;

  const std::uint64_t restartAt = (c.changeFrame / c.block + 1) * c.block;
  char said[96];
  std::snprintf(said, sizeof said, "the plug-in asked for a restart; deactivated and re-activated it at %.3f s",
                static_cast<double>(restartAt) / kRate);
  EXPECT_NE(comp.err.find(said), std::string::npos) << comp.err;
  EXPECT_NE(comp.err.find("(latency " + std::to_string(c.delayBefore) + " -> " +
                          std::to_string(c.delayAfter) + " samples)"),
            std::string::npos)
      << comp.err;
  EXPECT_NE(comp.out.find("latency  " + std::to_string(c.delayBefore) + " -> " +
                         std::to_string(c.delayAfter) + " samples, compensated, 1 restart(s)"),
            std::string::npos)
      << comp.out;

  EXPECT_EQ(readAudio(folder / "comp.wav").channels, input);

  Signal expected(2, std::vector<float>(frames, 0.0f));
  for (std::size_t ch = 0; ch < 2; ++ch)
    for (std::size_t p = 0; p < frames; ++p) {
      const std::size_t delay = p < restartAt ? c.delayBefore : c.delayAfter;
      const bool filling = p < restartAt ? p < delay : p < restartAt + delay;
      expected[ch][p] = filling ? 0.0f : input[ch][p - delay];
    }
  EXPECT_EQ(readAudio(folder / "raw.wav").channels, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Latency, DelayRestart,
    ::testing::Values(RestartCase{"Grows", 0, 36, 1000, 256},
                      RestartCase{"Shrinks", 36, 0, 1000, 256},
                      RestartCase{"LongerThanABlock", 10, 700, 2100, 128},
                      RestartCase{"ShrinksFromLongerThanABlock", 700, 3, 100, 64}),
    CaseName());

// HQ switched by automation: the tool restarts Vexa between blocks and goes
// on with the new latency, which is what a host does and what the module,
// driven directly in the same steps, plays.
TEST(RenderRestart, HqAutomationRestartsVexaAsAHostWould) {
  struct Case {
    bool hqBefore;
    std::uint64_t frame;
  };
  for (const Case c : {Case{false, 1300}, Case{true, 700}}) {
    SCOPED_TRACE(c.hqBefore ? "HQ off" : "HQ on");
    TempFolder folder;
    const std::uint32_t block = 256;
    const Signal input = testSignal(2, 3000, kRate, 12);
    writeAudio(folder / "in.wav", input, kRate);
    std::vector<std::string> args{"--block", "256", "--set", "band2_on=on", "--automate",
                                  std::string("hq=") + seconds(c.frame) + (c.hqBefore ? ":off" : ":on"),
                                  "in.wav", "out.wav"};
    if (c.hqBefore) args.insert(args.begin(), "--hq");
    const ToolRun run = runTool(folder, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(c.hqBefore ? "(latency 36 -> 0 samples)" : "(latency 0 -> 36 samples)"),
              std::string::npos)
        << run.err;

    // Before the restart: one activation up to the block the switch fell
    // in, run in by its latency. After it: a fresh activation from there.
    const std::uint64_t restartAt = (c.frame / block + 1) * block;
    DirectPlugin before(vexaModulePath(), "io.vmo.vexa");
    before.set(vexa::bandParam(1, vexa::kBandOn), 1.0);
    before.set(vexa::kHq, c.hqBefore ? 1.0 : 0.0);
    const Signal first = before.run(slice(input, 0, restartAt),
                                    {{c.frame, vexa::kHq, c.hqBefore ? 0.0 : 1.0}}, kRate, block, true);
    DirectPlugin after(vexaModulePath(), "io.vmo.vexa");
    after.set(vexa::bandParam(1, vexa::kBandOn), 1.0);
    after.set(vexa::kHq, c.hqBefore ? 0.0 : 1.0);
    const Signal second = after.run(slice(input, restartAt, 3000), {}, kRate, block, true);
    EXPECT_EQ(readAudio(folder / "out.wav").channels, joined(first, second));
  }
}

// The summary's levels: the input, the output, and what was added, the
// input taken where it lines up with the output.
TEST(RenderSummary, LevelsOfInputOutputAndWhatWasAdded) {
  TempFolder folder;
  Signal input(2, std::vector<float>(4800));
  for (std::size_t i = 0; i < 4800; ++i) input[0][i] = input[1][i] = i % 2 == 0 ? 0.25f : -0.25f;
  writeAudio(folder / "in.wav", input, kRate);
  // +6.0206 dB doubles the level; the delay shows that what was added is
  // measured against the aligned input, not the raw one.
  const ToolRun run = runTool(folder, {"--module", gainDelayModulePath(), "--set", "Gain=6.0206",
                                       "--set", "Delay=5", "in.wav", "out.wav"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("in.wav -> out.wav"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("0.10 s, 48000 Hz, stereo, WAV 32-bit float -> WAV 32-bit float"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("latency  5 samples, compensated"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("input    peak -12.04 dBFS   RMS -12.04 dBFS"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("output   peak  -6.02 dBFS   RMS  -6.02 dBFS"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("added    peak -12.04 dBFS   RMS -12.04 dBFS"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("faster than real time"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace render_test
