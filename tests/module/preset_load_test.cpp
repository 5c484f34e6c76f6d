// Preset loads a host's browser asks for, seen from inside the plug-in: the
// module's entry is linked into this test, so the edit history and the
// current preset name behind the preset-load extension can be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <clapabi/presets.h>

#include "kit/plugin/plugin.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tools/host/host.h"
#include "tools/host/preset_scanner.h"

extern "C" const clapabi::PluginEntry clap_entry;

namespace {

struct PresetLoad : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(root.ok());
    std::filesystem::create_directories(folder);
    const auto* factory = static_cast<const clapabi::PluginFactory*>(
        clap_entry.getFactory(clapabi::kPluginFactoryId));
    clap = factory->createPlugin(factory, host.clap(), "io.vmo.vexa");
    ASSERT_NE(clap, nullptr);
    load = static_cast<const clapabi::PluginPresetLoad*>(
        clap->getExtension(clap, clapabi::kExtPresetLoad));
    ASSERT_NE(load, nullptr);
  }
  void TearDown() override {
    if (clap) clap->destroy(clap);
    EXPECT_TRUE(host.misuse().empty()) << host.misuse().front();
  }
  kit::Plugin& plugin() { return *kit::Plugin::from(clap); }
  bool fromFactory(const char* key) {
    return load->fromLocation(clap, clapabi::kPresetLocationPlugin, nullptr, key);
  }
  bool fromFile(const std::string& name) {
    const std::string path = (folder / name).string();
    return load->fromLocation(clap, clapabi::kPresetLocationFile, path.c_str(), nullptr);
  }
  std::map<std::string, double> values() {
    std::map<std::string, double> out;
    for (const kit::ParamInfo& row : plugin().paramTable())
      out[std::string(row.key)] = plugin().params().value(row.id);
    return out;
  }
  double value(std::string_view key) { return values().at(std::string(key)); }

  test_support::TempFolder root{"vexa-preset-load"};
  test_support::ScopedEnv presets{"KIT_PRESETS", root.path().string()};
  std::filesystem::path folder = root.path() / "io.vmo.vexa";
  host::Host host;
  const clapabi::Plugin* clap = nullptr;
  const clapabi::PluginPresetLoad* load = nullptr;
};

TEST_F(PresetLoad, EachLoadIsOneUndoStepThatNamesThePreset) {
  test_support::writeFile(folder / "Mine.txt", "kit-state 1\nwidth=42\nmix=80\n");
  const auto defaults = values();

  ASSERT_TRUE(fromFactory("Glass"));
  EXPECT_EQ(plugin().history().past().size(), 1u);
  EXPECT_EQ(plugin().currentPresetName(), "Glass");
  const auto glass = values();
  EXPECT_EQ(glass.at("width"), 30);

  ASSERT_TRUE(fromFile("Mine.txt"));
  EXPECT_EQ(plugin().history().past().size(), 2u);
  EXPECT_EQ(plugin().currentPresetName(), "Mine");
  EXPECT_EQ(value("width"), 42);
  EXPECT_EQ(value("mix"), 80);

  plugin().undo();
  EXPECT_EQ(values(), glass);
  EXPECT_EQ(plugin().currentPresetName(), "Glass");
  plugin().undo();
  EXPECT_EQ(values(), defaults);
  EXPECT_EQ(plugin().currentPresetName(), "");

  // A refused load records no step.
  EXPECT_FALSE(fromFile("Missing.txt"));
  EXPECT_FALSE(fromFactory("Missing"));
  EXPECT_EQ(plugin().history().past().size(), 0u);
  EXPECT_EQ(host.presetLoad().errors, 2);
}

// The preset bar loads a name as the factory preset when one has it; a
// host names the user's file by its path, and gets that file.
TEST_F(PresetLoad, AUserFileNamedAsAFactoryPresetLoadsAsTheFile) {
  test_support::writeFile(folder / "Air.txt", "kit-state 1\nwidth=77\n");
  test_support::writeFile(folder / "favourites.list", "Air\n");
  ASSERT_TRUE(fromFile("Air.txt"));
  EXPECT_EQ(value("width"), 77);
  EXPECT_EQ(plugin().currentPresetName(), "Air");
  ASSERT_TRUE(fromFactory("Air"));
  EXPECT_EQ(value("width"), 0);

  // Both are reported, and share the one mark a name has.
  const auto* factory = static_cast<const clapabi::PresetDiscoveryFactory*>(
      clap_entry.getFactory(clapabi::kPresetDiscoveryFactoryId));
  ASSERT_NE(factory, nullptr);
  std::string error;
  auto scanner = host::PresetScanner::open(*factory, "io.vmo.vexa.presets", error);
  ASSERT_NE(scanner, nullptr) << error;
  int marked = 0;
  for (const host::FoundPreset& p : scanner->crawlAll().presets)
    if (p.name == "Air" && (*p.flags & clapabi::kPresetIsFavourite)) ++marked;
  EXPECT_EQ(marked, 2);
}

}  // namespace
