// --demo and --survey: the built-in music, the demo's three files, the
// table of what each factory preset adds, and the progress bar that long
// renders show on a terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <tuple>

#include "tests/render/case_name.h"
#include "tests/render/render_harness.h"
#include "tools/demo/demo_music.h"
#include "tools/render/demo_setting.h"
#include "vexa/tables/factory_presets.h"

namespace render_test {
namespace {

using render_test::PrintTo;

// Over the frames both have.
double largestDifference(const Signal& a, const Signal& b) {
  double worst = 0.0;
  for (std::size_t c = 0; c < a.size(); ++c)
    for (std::size_t i = 0; i < std::min(a[c].size(), b[c].size()); ++i)
      worst = std::max(worst, std::fabs(static_cast<double>(a[c][i]) - b[c][i]));
  return worst;
}

// The dry file holds the demo music, the other two what the demo's setting
// makes of it and what it adds, exactly what Delta plays; all are 24-bit
// stereo WAV at 48 kHz, eight seconds long.
TEST(RenderDemo, WritesTheDryMusicWhatTheModuleMakesOfItAndWhatItAdds) {
  TempFolder folder;
  const ToolRun run = runTool(folder, {"--demo", "out/demo"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("out/demo/demo-dry.wav -> out/demo/demo-vexa.wav"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("written to out/demo/demo-added.wav"), std::string::npos) << run.out;
  EXPECT_EQ(folderNames(folder / "out/demo"),
            (std::set<std::string>{"demo-added.wav", "demo-dry.wav", "demo-vexa.wav"}));

  // The module plays causally, so its first seconds alone show what the
  // files must begin with; that keeps the test quick under the sanitizers.
  const Signal music = demo::music();
  const auto play = [&](bool delta) {
    DirectPlugin direct(vexaModulePath(), "io.vmo.vexa");
    EXPECT_TRUE(direct.loadState(factoryPresetText(render::kDemoPreset)));
    direct.set(vexaParam(render::demoAmount().param), 100.0);
    if (delta) direct.set(vexaParam("delta"), 1.0);
    return direct.run(slice(music, 0, 3 * 48000), {}, demo::kSampleRate, 512, true);
  };
  const Signal processed = play(false);
  const Signal added = play(true);

  // What is added is measured as the output less the music, which differs
  // from Delta's own sum by the rounding of one float addition at most.
  constexpr double kLsb24 = 1.0 / 8388608.0;
  for (const auto& [name, expected, tolerance] :
       {std::tuple{"demo-dry.wav", &music, kLsb24}, std::tuple{"demo-vexa.wav", &processed, kLsb24},
        std::tuple{"demo-added.wav", &added, 2 * kLsb24}}) {
    SCOPED_TRACE(name);
    const AudioFile file = readAudio(folder / "out/demo" / name);
    EXPECT_EQ(file.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    EXPECT_EQ(file.sampleRate, 48000);
    ASSERT_EQ(file.channels.size(), 2u);
    ASSERT_EQ(file.frames(), 8u * 48000u);
    EXPECT_LE(largestDifference(file.channels, *expected), tolerance);
  }
}

// A new user must hear the difference: the part the demo adds sits well
// within earshot of the music, and the summary says how far below it.
TEST(RenderDemo, SummarySaysHowFarBelowTheMusicTheAudibleAddedPartSits) {
  TempFolder folder;
  const ToolRun run = runTool(folder, {"--demo", "d"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::regex below(R"(RMS (-[0-9.]+) dBFS  \(([0-9.]+) dB below the music\))");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(run.out, found, below)) << run.out;
  EXPECT_LT(std::stod(found[2]), 20.0) << run.out;
  EXPECT_NE(run.out.find(render::demoSettingText()), std::string::npos) << run.out;
}

// The music is the same on every run, and really is music: it is loud
// where it should be, in both channels, from its first bar to its last.
TEST(RenderDemo, MusicIsTheSameOnEveryRunAndFillsEightSeconds) {
  const Signal music = demo::music();
  EXPECT_EQ(music, demo::music());
  ASSERT_EQ(music.size(), 2u);
  ASSERT_EQ(music[0].size(), 8u * 48000u);
  EXPECT_NE(music[0], music[1]);
  float peak = 0.0f;
  for (const auto& channel : music)
    for (float x : channel) peak = std::max(peak, std::fabs(x));
  EXPECT_FLOAT_EQ(peak, demo::kPeak);
  for (std::size_t second = 0; second < 8; ++second) {
    double sum = 0.0;
    for (std::size_t i = second * 48000; i < (second + 1) * 48000; ++i) sum += music[0][i] * music[0][i];
    EXPECT_GT(std::sqrt(sum / 48000.0), 0.03) << "second " << second;
  }
}

TEST(RenderDemo, TakesOtherSettingsAndBits) {
  TempFolder folder;
  const ToolRun run = runTool(folder, {"--demo", "d", "--preset", "Air", "--bits", "16", "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  const AudioFile file = readAudio(folder / "d/demo-vexa.wav");
  EXPECT_EQ(file.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

  DirectPlugin direct(vexaModulePath(), "io.vmo.vexa");
  ASSERT_TRUE(direct.loadState(factoryPresetText("Air")));
  const Signal processed =
      direct.run(slice(demo::music(), 0, 48000), {}, demo::kSampleRate, 512, true);
  EXPECT_LE(largestDifference(file.channels, processed), 1.0 / 32768.0);
}

// One row for each factory preset and one for the demo's setting, whose
// figures are those the demo's own summary gives.
TEST(RenderSurvey, TellsWhatEachFactoryPresetAddsToTheDemoMusic) {
  TempFolder folder;
  const ToolRun survey = runTool(folder, {"--survey"});
  ASSERT_EQ(survey.status, 0) << survey.err;
  EXPECT_EQ(folderNames(folder.path()), (std::set<std::string>{"presets"}));
  std::istringstream lines(survey.out);
  std::string title, header;
  std::getline(lines, title);
  std::getline(lines, header);
  EXPECT_EQ(title.rfind("What each factory preset adds to the demo music (RMS -21.09 dBFS", 0), 0u)
      << title;
  const std::regex row(R"((.+?)  +(\S+)  +(-[0-9.]+ dBFS)  +(-[0-9.]+ dBFS)  +([0-9.]+ dB))");
  std::vector<std::string> names;
  std::vector<std::string> demoRow;  // its cells
  for (std::string line; std::getline(lines, line);) {
    std::smatch cells;
    ASSERT_TRUE(std::regex_match(line, cells, row)) << line;
    names.push_back(cells[1]);
    if (cells[2] == "(--demo)") demoRow.assign(cells.begin(), cells.end());
  }
  std::vector<std::string> expected;
  for (const kit::FactoryPreset& p : vexa::factoryPresets()) expected.emplace_back(p.name);
  expected.push_back(std::string(render::kDemoPreset) + " with band1_amount=100");
  EXPECT_EQ(names, expected);

  const ToolRun demo = runTool(folder, {"--demo", "d"});
  ASSERT_EQ(demo.status, 0) << demo.err;
  ASSERT_FALSE(demoRow.empty());
  EXPECT_NE(demo.out.find("added    peak " + demoRow[3] + "   RMS " + demoRow[4] + "  (" +
                          demoRow[5] + " below the music)"),
            std::string::npos)
      << demo.out << survey.out;
}

struct ProgressCase {
  const char* name;
  double seconds;
  std::vector<std::string> extra;
  bool shown;
};

class Progress : public ::testing::TestWithParam<ProgressCase> {};

// On a terminal, inputs longer than a few seconds show the bar with the
// time spent and the real-time factor; short ones and -q do not.
TEST_P(Progress, BarOnATerminalForLongInputsOnly) {
  const ProgressCase& c = GetParam();
  TempFolder folder;
  const int rate = 8000;
  writeAudio(folder / "in.wav",
             testSignal(1, static_cast<std::size_t>(c.seconds * rate), rate), rate);
  std::vector<std::string> args = c.extra;
  args.insert(args.end(), {"in.wav", "out.wav"});
  const ToolRun run = runToolOnTerminal(folder, args);
  ASSERT_EQ(run.status, 0) << run.err;
  const bool bar = run.err.find("100%") != std::string::npos &&
                   run.err.find("elapsed") != std::string::npos &&
                   run.err.find("x real time") != std::string::npos;
  EXPECT_EQ(bar, c.shown) << run.err;
  EXPECT_TRUE(fs::exists(folder / "out.wav"));
}

INSTANTIATE_TEST_SUITE_P(Terminal, Progress,
                         ::testing::Values(ProgressCase{"Long", 6.0, {}, true},
                                           ProgressCase{"Short", 2.0, {}, false},
                                           ProgressCase{"Quiet", 6.0, {"-q"}, false}),
                         CaseName());

// Standard error that is not a terminal never gets the bar.
TEST(RenderProgress, NoBarWhenStandardErrorIsNotATerminal) {
  TempFolder folder;
  writeAudio(folder / "in.wav", testSignal(1, 6 * 8000, 8000), 8000);
  const ToolRun run = runTool(folder, {"in.wav", "out.wav"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace render_test
