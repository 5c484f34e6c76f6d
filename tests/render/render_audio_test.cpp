// What vexa-render plays: the audio it writes against the module driven
// directly, latency compensation, mono files and file formats.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/render/case_name.h"
#include "tests/render/render_harness.h"
#include "vexa/tables/param_ids.h"

namespace render_test {
namespace {

using render_test::PrintTo;

std::vector<std::string> withArgs(std::vector<std::string> args,
                                  const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

struct AlignCase {
  std::uint32_t block;
  int rate;
  std::size_t channels;
  std::size_t frames;
};

class BandsOff : public ::testing::TestWithParam<AlignCase> {};

// With every band off nothing is added, so the compensated output is the
// input itself, sample for sample and just as long, at any block size.
TEST_P(BandsOff, OutputIsTheInputSampleForSample) {
  const AlignCase c = GetParam();
  TempFolder folder;
  const Signal input = testSignal(c.channels, c.frames, c.rate, 3);
  writeAudio(folder / "in.wav", input, c.rate);
  const ToolRun run = runTool(
      folder, withArgs(bandsOff(), {"--block", std::to_string(c.block), "in.wav", "out.wav"}));
  ASSERT_EQ(run.status, 0) << run.err;
  const AudioFile out = readAudio(folder / "out.wav");
  EXPECT_EQ(out.sampleRate, c.rate);
  EXPECT_EQ(out.format, kFloatWav);
  EXPECT_EQ(out.channels, input);
}

INSTANTIATE_TEST_SUITE_P(Blocks, BandsOff,
                         ::testing::Values(AlignCase{512, 48000, 2, 5000},
                                           AlignCase{64, 44100, 2, 3001},
                                           AlignCase{1000, 96000, 1, 4097},
                                           AlignCase{16384, 48000, 2, 20000},
                                           AlignCase{1, 8000, 2, 300}));

// HQ reports 36 samples of latency: the compensated output is the raw
// stream read 36 samples later, with the tail run in, as long as the input.
TEST(RenderLatency, HqCompensationShiftsByTheReportedLatency) {
  TempFolder folder;
  const int rate = 48000;
  const Signal input = testSignal(2, 4000, rate, 5);
  writeAudio(folder / "in.wav", input, rate);
  const std::vector<std::string> settings = withArgs(bandsOff(), {"--hq", "--block", "256"});
  const ToolRun compensated = runTool(folder, withArgs(settings, {"in.wav", "comp.wav"}));
  const ToolRun raw = runTool(folder, withArgs(settings, {"--no-compensate", "in.wav", "raw.wav"}));
  ASSERT_EQ(compensated.status, 0) << compensated.err;
  ASSERT_EQ(raw.status, 0) << raw.err;
  EXPECT_NE(compensated.out.find("latency  36 samples, compensated"), std::string::npos)
      << compensated.out;
  EXPECT_NE(raw.out.find("not compensated"), std::string::npos) << raw.out;

  const Signal comp = readAudio(folder / "comp.wav").channels;
  const Signal plain = readAudio(folder / "raw.wav").channels;
  ASSERT_EQ(comp[0].size(), input[0].size());
  ASSERT_EQ(plain[0].size(), input[0].size());
  EXPECT_EQ(slice(comp, 0, 4000 - 36), slice(plain, 36, 4000));

  for (bool compensate : {true, false}) {
    DirectPlugin direct(vexaModulePath(), "io.vmo.vexa");
    for (int band = 0; band < 3; ++band) direct.set(vexa::bandParam(band, vexa::kBandOn), 0.0);
    direct.set(vexa::kHq, 1.0);
    std::uint32_t latency = 0;
    const Signal expected = direct.run(input, {}, rate, 256, compensate, &latency);
    EXPECT_EQ(latency, 36u);
    EXPECT_EQ(compensate ? comp : plain, expected) << "compensate " << compensate;
  }
}

// One setting as the tool is told it and as the direct drive applies it.
struct SettingCase {
  const char* name;
  const char* preset;  // or null
  std::vector<std::pair<std::string, std::string>> sets;  // key, value text
  bool hq;
  struct Point {
    std::string key;
    double seconds;
    std::string value;
  };
  std::vector<Point> points;
  std::uint32_t block;
};

class Settings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(Settings, OutputIsWhatTheModulePlaysDrivenDirectly) {
  const SettingCase& c = GetParam();
  const int rate = 44100;
  TempFolder folder;
  const Signal input = testSignal(2, 6000, rate, 9);
  writeAudio(folder / "in.wav", input, rate);

  std::vector<std::string> args{"--block", std::to_string(c.block)};
  if (c.preset != nullptr) args = withArgs(args, {"--preset", c.preset});
  for (const auto& [key, value] : c.sets) args = withArgs(args, {"--set", key + "=" + value});
  if (c.hq) args.push_back("--hq");
  for (const auto& p : c.points) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.17g", p.seconds);
    args = withArgs(args, {"--automate", p.key + "=" + seconds + ":" + p.value});
  }
  const ToolRun run = runTool(folder, withArgs(args, {"in.wav", "out.wav"}));
  ASSERT_EQ(run.status, 0) << run.err;

  DirectPlugin direct(vexaModulePath(), "io.vmo.vexa");
  if (c.preset != nullptr) {
    ASSERT_TRUE(direct.loadState(factoryPresetText(c.preset)));
  }
  for (const auto& [key, value] : c.sets) {
    const auto v = direct.textToValue(vexaParam(key), value);
    ASSERT_TRUE(v) << value;
    direct.set(vexaParam(key), *v);
  }
  if (c.hq) direct.set(vexa::kHq, 1.0);
  std::vector<Change> changes;
  for (const auto& p : c.points) {
    const auto v = direct.textToValue(vexaParam(p.key), p.value);
    ASSERT_TRUE(v) << p.value;
    changes.push_back({static_cast<std::uint64_t>(std::llround(p.seconds * rate)), vexaParam(p.key), *v});
  }
  std::stable_sort(changes.begin(), changes.end(),
                   [](const Change& a, const Change& b) { return a.frame < b.frame; });
  const Signal expected = direct.run(input, changes, rate, c.block, true);
  EXPECT_EQ(readAudio(folder / "out.wav").channels, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Vexa, Settings,
    ::testing::Values(
        SettingCase{"Preset", "Mix Sparkle", {}, false, {}, 512},
        SettingCase{"PresetSetsAndHq",
                    "Crunch",
                    {{"band1_amount", "80 %"}, {"band2_on", "on"}, {"band2_low", "2k"}},
                    true,
                    {},
                    300},
        SettingCase{"Automation",
                    nullptr,
                    {{"band1_on", "on"}},
                    false,
                    {{"band1_amount", 0.0, "10"},
                     {"band1_amount", 0.01, "90 %"},
                     {"band1_amount", 0.025, "40"},
                     {"width", 0.005, "60 %"},
                     {"band1_high", 0.02, "4k"}},
                    128},
        SettingCase{"AutomationWithHq", "Air", {}, true, {{"mix", 0.012, "50"}}, 1000}),
    CaseName());

// A mono file goes in as two equal channels and comes out as their average.
TEST(RenderMono, MonoFileIsPlayedAsTwoEqualChannelsAndStaysMono) {
  TempFolder folder;
  const int rate = 48000;
  const Signal input = testSignal(1, 5000, rate, 2);
  writeAudio(folder / "in.wav", input, rate);
  const ToolRun run = runTool(folder, {"--set", "width=100", "--set", "band1_amount=70", "in.wav", "out.wav"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("mono"), std::string::npos) << run.out;

  DirectPlugin direct(vexaModulePath(), "io.vmo.vexa");
  direct.set(vexa::kWidth, 100.0);
  direct.set(vexa::bandParam(0, vexa::kBandAmount), 70.0);
  const Signal stereo = direct.run(stereoOf(input), {}, rate, 512, true);
  std::vector<float> mono(stereo[0].size());
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = 0.5f * (stereo[0][i] + stereo[1][i]);
  const AudioFile out = readAudio(folder / "out.wav");
  ASSERT_EQ(out.channels.size(), 1u);
  EXPECT_EQ(out.channels[0], mono);
}

struct FormatCase {
  const char* name;
  int inFormat;
  int rate;
  std::size_t channels;
  std::vector<std::string> args;
  const char* outName;
  int outFormat;
  double tolerance;  // of a sample, against the input as read back
};

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, OutputKeepsTheInputsFormatUnlessTold) {
  const FormatCase& c = GetParam();
  TempFolder folder;
  const std::string inName = (c.inFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC   ? "in.flac"
                             : (c.inFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF ? "in.aiff"
                                                                                   : "in.wav";
  writeAudio(folder / inName, testSignal(c.channels, 3000, c.rate, 4), c.rate, c.inFormat);
  const Signal input = readAudio(folder / inName).channels;
  const ToolRun run =
      runTool(folder, withArgs(withArgs(bandsOff(), c.args), {inName, c.outName}));
  ASSERT_EQ(run.status, 0) << run.err;
  const AudioFile out = readAudio(folder / c.outName);
  EXPECT_EQ(out.format, c.outFormat);
  EXPECT_EQ(out.sampleRate, c.rate);
  ASSERT_EQ(out.channels.size(), c.channels);
  ASSERT_EQ(out.frames(), 3000u);
  double worst = 0.0;
  for (std::size_t ch = 0; ch < c.channels; ++ch)
    for (std::size_t i = 0; i < 3000; ++i)
      worst = std::max(worst, std::fabs(static_cast<double>(out.channels[ch][i]) - input[ch][i]));
  EXPECT_LE(worst, c.tolerance);
}

constexpr double kLsb16 = 1.0 / 32768.0;

INSTANTIATE_TEST_SUITE_P(
    Files, Formats,
    ::testing::Values(
        FormatCase{"Wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, {}, "out.wav",
                   SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.0},
        FormatCase{"Wav24To16", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 1, {"--bits", "16"},
                   "out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kLsb16},
        FormatCase{"Flac16", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 2, {}, "out.flac",
                   SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0.0},
        FormatCase{"Aiff24", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 96000, 2, {}, "out.aiff",
                   SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 0.0},
        FormatCase{"FloatWavToFlac24", kFloatWav, 48000, 2, {"--out-format", "flac", "--bits", "24"},
                   "out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 1.0 / 8388608.0},
        FormatCase{"Wav16ToAiff", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 32000, 2,
                   {"--out-format", "aiff"}, "out.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 0.0},
        FormatCase{"Flac24ToFloatWav", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, 1,
                   {"--bits", "32f", "--out-format", "wav"}, "out.wav", kFloatWav, 0.0}),
    CaseName());

// An existing output is replaced as a whole, and by nothing else.
TEST(RenderFiles, ExistingOutputIsReplacedByTheCompleteNewFile) {
  TempFolder folder;
  const Signal input = testSignal(2, 2000, 48000, 6);
  writeAudio(folder / "in.wav", input, 48000);
  writeFile(folder / "out.wav", "an older file");
  const ToolRun run = runTool(folder, withArgs(bandsOff(), {"in.wav", "out.wav"}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readAudio(folder / "out.wav").channels, input);
  EXPECT_EQ(folderNames(folder.path()), (std::set<std::string>{"in.wav", "out.wav", "presets"}));
}

}  // namespace
}  // namespace render_test
