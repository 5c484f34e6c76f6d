// Settings as a host applies them (defaults, preset, state, single values),
// the saved setting, presets factory and user, the listings, and another
// module's parameters by name and id.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "kit/values/param_info.h"
#include "tests/render/case_name.h"
#include "tests/render/gain_delay_module.h"
#include "tests/render/render_harness.h"
#include "vexa/tables/factory_presets.h"
#include "vexa/tables/param_ids.h"
#include "vexa/tables/param_table.h"

namespace render_test {
namespace {

using render_test::PrintTo;

using Rows = std::vector<std::vector<std::string>>;

// The tool's listing as cells: columns stand two or more spaces apart.
Rows cells(const std::string& listing) {
  Rows rows;
  std::istringstream lines(listing);
  const std::regex gap("  +");
  for (std::string line; std::getline(lines, line);)
    rows.emplace_back(std::sregex_token_iterator(line.begin(), line.end(), gap, -1),
                      std::sregex_token_iterator());
  return rows;
}

// The "current" cell of a parameter's row in --list-params.
std::string current(const std::string& listing, const std::string& label) {
  for (const auto& row : cells(listing))
    if (!row.empty() && row[0] == label) return row.back();
  return "(no row " + label + ")";
}

void writePreset(const TempFolder& folder, const std::string& pluginId, const std::string& name,
                 const std::string& text) {
  fs::create_directories(folder.presets() / pluginId);
  writeFile(folder.presets() / pluginId / (name + ".txt"), text);
}

TEST(RenderSettings, SavedStateIsWhatTheModuleSavesForTheSameSettings) {
  TempFolder folder;
  const ToolRun run = runTool(folder, {"--preset", "Glass", "--set", "width=75", "--set",
                                       "band2_on=on", "--hq", "--save-state", "saved.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  DirectPlugin direct(vexaModulePath(), "io.vmo.vexa");
  // The tool loads presets as a host's browser does, so the state names it.
  ASSERT_TRUE(direct.loadFactoryPreset("Glass"));
  direct.set(vexa::kWidth, 75.0);
  direct.set(vexa::bandParam(1, vexa::kBandOn), 1.0);
  direct.set(vexa::kHq, 1.0);
  EXPECT_EQ(fileBytes(folder / "saved.txt"), direct.instance().saveState().value());
  EXPECT_EQ(folderNames(folder.path()), (std::set<std::string>{"presets", "saved.txt"}));
}

TEST(RenderSettings, SavedStateIsTakenBeforeAutomationAndWrittenWithTheAudio) {
  TempFolder folder;
  writeAudio(folder / "in.wav", testSignal(2, 2000, 48000), 48000);
  const ToolRun run = runTool(folder, {"--set", "width=20", "--automate", "width=0.01:90",
                                       "--save-state", "saved.txt", "in.wav", "out.wav"});
  ASSERT_EQ(run.status, 0) << run.err;
  const ToolRun listed = runTool(folder, {"--state", "saved.txt", "--list-params"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(current(listed.out, "width"), "20 %");
}

struct OrderCase {
  const char* name;
  std::vector<std::string> args;
  std::string key;
  std::string expected;
};

class SettingsOrder : public ::testing::TestWithParam<OrderCase> {};

// Defaults, then the preset, then the state, then single values in the
// order given; each keeps what the later ones do not name.
TEST_P(SettingsOrder, LaterSettingsWinWhereTheyNameAValue) {
  const OrderCase& c = GetParam();
  TempFolder folder;
  writeFile(folder / "state.txt", "kit-state 1\nband1_low=500\nwidth=10\n");
  writePreset(folder, "io.vmo.vexa", "Mine", "kit-state 1\nwidth=42\nmix=64\n");
  writePreset(folder, "io.vmo.vexa", "Glass", "kit-state 1\nwidth=1\n");
  std::vector<std::string> args = c.args;
  args.push_back("--list-params");
  const ToolRun run = runTool(folder, args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(current(run.out, c.key), c.expected) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Vexa, SettingsOrder,
    ::testing::Values(
        OrderCase{"Default", {}, "band1_low", "2.00 kHz"},
        OrderCase{"PresetOverDefault", {"--preset", "Glass"}, "band1_high", "16.00 kHz"},
        OrderCase{"StateOverPreset", {"--preset", "Glass", "--state", "state.txt"}, "band1_low", "500 Hz"},
        OrderCase{"PresetKeptWhereStateIsSilent", {"--preset", "Glass", "--state", "state.txt"},
                  "band1_high", "16.00 kHz"},
        OrderCase{"SetOverState", {"--state", "state.txt", "--set", "width=33"}, "width", "33 %"},
        OrderCase{"LastSetWins", {"--set", "width=33", "--set", "width=44 %"}, "width", "44 %"},
        OrderCase{"OptionWithEqualsSign", {"--set=width=12", "--preset=Air"}, "width", "12 %"},
        OrderCase{"HqShorthand", {"--hq"}, "hq", "On"},
        OrderCase{"SetAfterHq", {"--hq", "--set", "hq=off"}, "hq", "Off"},
        OrderCase{"ValueTextOfTheParameter", {"--set", "band2_high=3.5 kHz"}, "band2_high", "3.50 kHz"},
        OrderCase{"UserPreset", {"--preset", "Mine"}, "mix", "64 %"},
        OrderCase{"FactoryBeforeUserOfTheSameName", {"--preset", "Glass"}, "width", "30 %"}),
    CaseName());

TEST(RenderListing, ParamsShowEveryKeyWithNameRangeDefaultAndCurrentValue) {
  TempFolder folder;
  const ToolRun run = runTool(folder, {"--set", "band3_tone=-40", "--list-params"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Rows rows = cells(run.out);
  ASSERT_EQ(rows.size(), vexa::paramTable().size() + 1);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"key", "name", "range", "default", "current"}));
  for (std::size_t i = 0; i < vexa::paramTable().size(); ++i) {
    const kit::ParamInfo& p = vexa::paramTable()[i];
    ASSERT_EQ(rows[i + 1].size(), 5u) << run.out;
    EXPECT_EQ(rows[i + 1][0], p.key);
    EXPECT_EQ(rows[i + 1][1], p.name);
    EXPECT_EQ(rows[i + 1][2], p.format(p.min) + " .. " + p.format(p.max));
    EXPECT_EQ(rows[i + 1][3], p.format(p.def));
    EXPECT_EQ(rows[i + 1][4], p.key == "band3_tone" ? "-40 %" : p.format(p.def));
  }
}

TEST(RenderListing, PresetsAreFactoryInOrderThenUserByName) {
  TempFolder folder;
  writePreset(folder, "io.vmo.vexa", "Zed", "kit-state 1\n");
  writePreset(folder, "io.vmo.vexa", "Alpha Keys", "kit-state 1\n");
  writePreset(folder, render_test::kGainDelayId, "Not Vexa", "gain-delay\n0\n0\n");
  const ToolRun run = runTool(folder, {"--list-presets"});
  ASSERT_EQ(run.status, 0) << run.err;
  Rows expected{{"name", "category"}};
  for (const auto& p : vexa::factoryPresets())
    expected.push_back({std::string(p.name), std::string(p.category)});
  expected.push_back({"Alpha Keys", "User"});
  expected.push_back({"Zed", "User"});
  EXPECT_EQ(cells(run.out), expected);
}

// The presets are what the module's provider reports, and --preset loads a
// user preset through the plug-in's preset load: a file that holds no
// preset text is neither listed nor loaded, and the loaded preset is named.
TEST(RenderListing, PresetsAreWhatTheModulesProviderReports) {
  TempFolder folder;
  writePreset(folder, "io.vmo.vexa", "Mine", "kit-state 1\nwidth=42\n");
  writePreset(folder, "io.vmo.vexa", "Broken", "not a preset\n");
  const ToolRun listed = runTool(folder, {"--list-presets"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const Rows rows = cells(listed.out);
  EXPECT_EQ(rows.back(), (std::vector<std::string>{"Mine", "User"}));
  EXPECT_EQ(rows.size(), vexa::factoryPresets().size() + 2);

  const ToolRun loaded = runTool(folder, {"--preset", "Mine", "--save-state", "saved.txt"});
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  const std::string saved = fileBytes(folder / "saved.txt").value_or("");
  EXPECT_NE(saved.find("\nwidth=42\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\ntext.kit.preset=Mine\n"), std::string::npos) << saved;

  const ToolRun broken = runTool(folder, {"--preset", "Broken", "--list-params"});
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.err.find("unknown preset \"Broken\""), std::string::npos) << broken.err;
}

struct NearMissCase {
  std::string typed;
  std::string closest;
};

void PrintTo(const NearMissCase& c, std::ostream* out) { *out << c.typed; }

class NearMiss : public ::testing::TestWithParam<NearMissCase> {};

TEST_P(NearMiss, UnknownPresetNamesTheClosest) {
  TempFolder folder;
  writePreset(folder, "io.vmo.vexa", "My Air", "kit-state 1\n");
  const ToolRun run = runTool(folder, {"--preset", GetParam().typed, "--list-params"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("unknown preset \"" + GetParam().typed + "\" (closest: \"" +
                         GetParam().closest + "\""),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Presets, NearMiss,
                         ::testing::Values(NearMissCase{"mix sparkle", "Mix Sparkle"},
                                           NearMissCase{"Glas", "Glass"},
                                           NearMissCase{"Sparkle", "Mix Sparkle"},
                                           NearMissCase{"My Ari", "My Air"}));

// Another module: parameters by the names it reports (or their ids), its own
// user presets only, its own state.
struct OtherCase {
  const char* name;
  std::vector<std::string> args;
  std::string expectedGain;
};

class OtherModule : public ::testing::TestWithParam<OtherCase> {};

TEST_P(OtherModule, ParametersGoByNameOrId) {
  TempFolder folder;
  writeFile(folder / "state.txt", "gain-delay\n-3\n0\n");
  writePreset(folder, render_test::kGainDelayId, "Quiet", "gain-delay\n-20\n0\n");
  std::vector<std::string> args{"--module", gainDelayModulePath()};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  args.push_back("--list-params");
  const ToolRun run = runTool(folder, args);
  ASSERT_EQ(run.status, 0) << run.err;
  const Rows rows = cells(run.out);
  ASSERT_EQ(rows.size(), 3u) << run.out;
  EXPECT_EQ(rows[0][0], "id");
  EXPECT_EQ(rows[1], (std::vector<std::string>{"7", "Gain", "-24.00 dB .. +24.00 dB", "+0.00 dB",
                                               GetParam().expectedGain}));
  EXPECT_EQ(rows[2][1], "Delay");
}

INSTANTIATE_TEST_SUITE_P(
    GainDelay, OtherModule,
    ::testing::Values(OtherCase{"Defaults", {}, "+0.00 dB"},
                      OtherCase{"ByName", {"--set", "Gain=-6"}, "-6.00 dB"},
                      OtherCase{"ByNameInAnyCase", {"--set", "gAIN=-6 dB"}, "-6.00 dB"},
                      OtherCase{"ById", {"--set", "7=+4.5"}, "+4.50 dB"},
                      OtherCase{"State", {"--state", "state.txt"}, "-3.00 dB"},
                      OtherCase{"UserPreset", {"--preset", "Quiet"}, "-20.00 dB"}),
    CaseName());

// A module that publishes parameter keys is addressed by them, whoever made
// it: the tool takes the keys from the module, not from a table of its own.
TEST(RenderOtherModule, KeysTheModulePublishesNameItsParameters) {
  TempFolder folder;
  const ToolRun run =
      runTool(folder, {"--module", keysModulePath(), "--set", "gain=-6", "--list-params"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Rows rows = cells(run.out);
  ASSERT_EQ(rows.size(), 3u) << run.out;
  EXPECT_EQ(rows[0][0], "key");
  EXPECT_EQ(rows[1], (std::vector<std::string>{"gain", "Gain", "-24.00 dB .. +24.00 dB",
                                               "+0.00 dB", "-6.00 dB"}));
  EXPECT_EQ(rows[2][0], "delay");

  // Keys only: the name and the id are not keys.
  for (const char* typed : {"Gain=-6", "7=-6"}) {
    const ToolRun refused =
        runTool(folder, {"--module", keysModulePath(), "--set", typed, "--list-params"});
    EXPECT_EQ(refused.status, 1) << typed;
    EXPECT_NE(refused.err.find("unknown parameter key"), std::string::npos) << refused.err;
  }
}

TEST(RenderOtherModule, OffersOnlyItsOwnUserPresetsAndNoVexaKeys) {
  TempFolder folder;
  writePreset(folder, render_test::kGainDelayId, "Quiet", "gain-delay\n-20\n0\n");
  writePreset(folder, "io.vmo.vexa", "Vexa Only", "kit-state 1\n");
  const ToolRun listed = runTool(folder, {"--module", gainDelayModulePath(), "--list-presets"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(cells(listed.out), (Rows{{"name", "category"}, {"Quiet", "User"}}));

  const ToolRun factory = runTool(folder, {"--module", gainDelayModulePath(), "--preset",
                                           "Mix Sparkle", "--list-params"});
  EXPECT_EQ(factory.status, 1);
  EXPECT_NE(factory.err.find("unknown preset \"Mix Sparkle\""), std::string::npos) << factory.err;

  const ToolRun hq = runTool(folder, {"--module", gainDelayModulePath(), "--hq", "--list-params"});
  EXPECT_EQ(hq.status, 1);
  EXPECT_NE(hq.err.find("unknown parameter \"hq\""), std::string::npos) << hq.err;
}

}  // namespace
}  // namespace render_test
