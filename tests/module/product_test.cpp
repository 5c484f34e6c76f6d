// Vexa's presets and random settings, reached through the module's own entry
// linked into this test, so the framework operations behind the host calls
// can be driven and read directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "kit/plugin/plugin.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tools/host/host.h"
#include "vexa/tables/param_ids.h"
#include "vexa/tables/param_table.h"

extern "C" const clapabi::PluginEntry clap_entry;

namespace {

using vexa::bandParam;

// Each test gets a private preset folder.
struct Product : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(folder.ok()); }
  void TearDown() override {
    for (const clapabi::Plugin* p : made) p->destroy(p);
  }
  kit::Plugin& create() {
    const auto* factory = static_cast<const clapabi::PluginFactory*>(
        clap_entry.getFactory(clapabi::kPluginFactoryId));
    const clapabi::Plugin* p = factory->createPlugin(factory, host.clap(), "io.vmo.vexa");
    EXPECT_NE(p, nullptr);
    made.push_back(p);
    return *kit::Plugin::from(p);
  }
  std::map<std::string, double> values(const kit::Plugin& p) {
    std::map<std::string, double> out;
    for (const kit::ParamInfo& row : p.paramTable())
      out[std::string(row.key)] = p.params().value(row.id);
    return out;
  }

  test_support::TempFolder folder{"vexa-product-test"};
  test_support::ScopedEnv presets{"KIT_PRESETS", folder.path().string()};
  host::Host host;
  std::vector<const clapabi::Plugin*> made;
};

struct Declared {
  const char* name;
  double width;
  std::array<std::array<double, 6>, 3> bands;  // low 0 = off
};

// The twenty factory settings as declared.
const Declared kDeclared[] = {
    {"Warm Body", 0, {{{120, 900, 35, 10, -30, 20}, {}, {}}}},
    {"Tape Glow", 0, {{{200, 3000, 25, 20, -50, 30}, {}, {}}}},
    {"Round Bass", 0, {{{60, 400, 45, 5, -40, 40}, {}, {}}}},
    {"Soft Pad", 40, {{{150, 1200, 30, 15, -20, 60}, {3000, 9000, 15, 20, -40, 60}, {}}}},
    {"Shine", 0, {{{3000, 12000, 30, 35, 10, 0}, {}, {}}}},
    {"Glass", 30, {{{5000, 16000, 35, 25, 30, 20}, {}, {}}}},
    {"Polish", 0, {{{2000, 8000, 20, 30, -10, 0}, {9000, 18000, 20, 30, 0, 0}, {}}}},
    {"Bright Keys", 20, {{{1500, 7000, 35, 40, 0, 10}, {}, {}}}},
    {"Bite", 0, {{{1200, 5000, 40, 75, 0, -20}, {}, {}}}},
    {"Crunch", 0, {{{600, 4000, 55, 90, -20, -10}, {}, {}}}},
    {"Snarl", 0, {{{300, 2500, 50, 100, -30, 0}, {}, {}}}},
    {"Edge", 0, {{{2500, 9000, 35, 80, 20, -30}, {}, {}}}},
    {"Air", 0, {{{9000, 20000, 30, 30, 20, 30}, {}, {}}}},
    {"Breath", 50, {{{7000, 18000, 25, 20, 10, 60}, {}, {}}}},
    {"Silk", 30, {{{10000, 20000, 20, 10, 0, 40}, {}, {}}}},
    {"Vocal Presence", 0, {{{2500, 6000, 30, 30, -10, 10}, {9000, 18000, 15, 20, 0, 30}, {}}}},
    {"Drum Snap", 0, {{{1500, 6000, 45, 60, 0, -90}, {}, {}}}},
    {"Kick Click", 0, {{{2000, 6000, 40, 70, 10, -100}, {60, 200, 25, 0, -60, -60}, {}}}},
    {"Guitar Bloom", 25, {{{400, 3000, 30, 40, -20, 70}, {}, {}}}},
    {"Mix Sparkle", 20,
     {{{150, 600, 15, 10, -40, 0}, {3000, 9000, 15, 30, 0, 0}, {10000, 20000, 15, 20, 0, 20}}}},
};

TEST_F(Product, FactoryPresetsSetExactlyTheirDeclaration) {
  kit::Plugin& p = create();
  ASSERT_EQ(p.factoryPresets().size(), std::size(kDeclared));
  EXPECT_EQ(p.factoryPresets().data(), create().factoryPresets().data())
      << "one list for the life of the module";
  for (std::size_t i = 0; i < std::size(kDeclared); ++i) {
    const Declared& d = kDeclared[i];
    EXPECT_EQ(p.factoryPresets()[i].name, d.name);
    // Scramble everything first: what a preset does not set must stay.
    for (const kit::ParamInfo& row : p.paramTable())
      p.params().setValue(row.id, row.min + (row.max - row.min) * 0.37);
    p.params().setValue(vexa::kHq, 1);
    const auto before = values(p);
    ASSERT_TRUE(p.loadPreset(d.name)) << d.name;
    EXPECT_EQ(p.currentPresetName(), d.name);
    auto want = before;
    want["width"] = d.width;
    want["delta"] = 0;
    want["mix"] = 100;
    const char* keys[] = {"low", "high", "amount", "character", "tone", "punch"};
    for (int b = 0; b < 3; ++b) {
      const std::string n = "band" + std::to_string(b + 1) + "_";
      const auto& band = d.bands[static_cast<std::size_t>(b)];
      want[n + "on"] = band[0] > 0 ? 1 : 0;
      if (band[0] > 0)
        for (int k = 0; k < 6; ++k) want[n + keys[k]] = band[static_cast<std::size_t>(k)];
    }
    EXPECT_EQ(values(p), want) << d.name;
  }
}

TEST_F(Product, AnOffBandKeepsItsKnobsAcrossPresets) {
  kit::Plugin& p = create();
  ASSERT_TRUE(p.loadPreset("Mix Sparkle"));
  ASSERT_TRUE(p.loadPreset("Air"));
  EXPECT_EQ(p.params().value(bandParam(1, vexa::kBandOn)), 0);
  EXPECT_EQ(p.params().value(bandParam(1, vexa::kBandLow)), 3000);
  EXPECT_EQ(p.params().value(bandParam(2, vexa::kBandHigh)), 20000);
  EXPECT_EQ(p.params().value(bandParam(2, vexa::kBandPunch)), 20);
}

TEST_F(Product, UserPresetsAndFavouritesLastAcrossInstances) {
  kit::Plugin& a = create();
  a.params().setValue(bandParam(0, vexa::kBandAmount), 77);
  ASSERT_TRUE(a.saveUserPreset(" My Bass. "));
  a.presetStore().setFavourite("My Bass", true);
  a.presetStore().setFavourite("Glass", true);

  kit::Plugin& b = create();
  const auto names = b.presetNames();
  EXPECT_EQ(names.back(), "My Bass");
  EXPECT_EQ(names.size(), 21u);
  ASSERT_TRUE(b.loadPreset("My Bass"));
  EXPECT_EQ(b.currentPresetName(), "My Bass");
  EXPECT_EQ(b.params().value(bandParam(0, vexa::kBandAmount)), 77);
  EXPECT_TRUE(b.presetStore().isFavourite("My Bass"));
  EXPECT_TRUE(b.presetStore().isFavourite("Glass"));
  EXPECT_TRUE(std::filesystem::exists(folder / "io.vmo.vexa" / "favourites.list"));
}

TEST_F(Product, DiceStaysInItsRangesAndIsOneStep) {
  kit::Plugin& p = create();
  const auto start = values(p);
  for (int round = 0; round < 200; ++round) {
    p.diceSetting();
    const double low = p.params().value(bandParam(0, vexa::kBandLow));
    const double high = p.params().value(bandParam(0, vexa::kBandHigh));
    EXPECT_EQ(p.params().value(bandParam(0, vexa::kBandOn)), 1);
    EXPECT_GE(low, 60);
    EXPECT_LE(low, 1500 / 1.8 + 1e-9);
    EXPECT_GE(high, 1.8 * low - 1e-9);
    EXPECT_LE(high, std::max(1500.0, 1.8 * low) + 1e-9);
    for (int b = 0; b < 3; ++b) {
      const auto v = [&](vexa::BandParam k) { return p.params().value(bandParam(b, k)); };
      EXPECT_GE(v(vexa::kBandAmount), 15);
      EXPECT_LE(v(vexa::kBandAmount), 60);
      EXPECT_GE(v(vexa::kBandTone), -60);
      EXPECT_LE(v(vexa::kBandTone), 60);
      EXPECT_GE(v(vexa::kBandPunch), -80);
      EXPECT_LE(v(vexa::kBandPunch), 80);
    }
    EXPECT_EQ(p.params().value(vexa::kWidth), start.at("width"));
    EXPECT_EQ(p.params().value(vexa::kMix), start.at("mix"));
    EXPECT_EQ(p.params().value(vexa::kHq), start.at("hq"));
  }
  EXPECT_EQ(p.history().past().size(), 64u) << "every roll is its own step, kept up to 64";
  p.undo();
  p.undo();
  EXPECT_EQ(p.history().past().size(), 62u);
}

TEST_F(Product, TheSameSeedGivesTheSameSetting) {
  kit::Plugin& a = create();
  kit::Plugin& b = create();
  b.params().setValue(bandParam(1, vexa::kBandLow), 4444);  // dice ignores what was there
  a.dice(12345);
  b.dice(12345);
  EXPECT_EQ(values(a), values(b));
  a.mutate(777);
  b.mutate(777);
  EXPECT_EQ(values(a), values(b));
  a.dice(12346);
  EXPECT_NE(values(a), values(b));
}

TEST_F(Product, MutateNudgesWithinLimits) {
  kit::Plugin& p = create();
  p.params().setValue(bandParam(2, vexa::kBandLow), 20000);
  p.params().setValue(bandParam(0, vexa::kBandAmount), 99);
  p.params().setValue(bandParam(0, vexa::kBandTone), -95);
  for (std::uint32_t seed = 1; seed < 100; ++seed) {
    const auto before = values(p);
    p.mutateSetting();
    const auto after = values(p);
    for (const kit::ParamInfo& row : p.paramTable()) {
      const std::string key(row.key);
      const double moved = std::fabs(after.at(key) - before.at(key));
      if (key.ends_with("_amount") || key.ends_with("_character") || key.ends_with("_tone") ||
          key.ends_with("_punch")) {
        EXPECT_LE(moved, 10 + 1e-9) << key;
      }
      EXPECT_GE(after.at(key), row.min);
      EXPECT_LE(after.at(key), row.max);
      if (key.ends_with("_on") || !key.starts_with("band")) {
        EXPECT_EQ(moved, 0) << key;
      }
    }
    EXPECT_LE(after.at("band1_low"), 20000 / 1.8);
  }
  p.undo();
  EXPECT_EQ(p.currentPresetName(), "");
}

TEST_F(Product, MutateOfATopBandPinsItsEdges) {
  kit::Plugin& p = create();
  p.params().setValue(bandParam(0, vexa::kBandLow), 20000);
  p.mutate(42);
  EXPECT_EQ(p.params().value(bandParam(0, vexa::kBandLow)), 20000 / 1.8);
  EXPECT_EQ(p.params().value(bandParam(0, vexa::kBandHigh)), 20000);
}

}  // namespace
