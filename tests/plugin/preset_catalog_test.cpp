// The preset catalog on its own: factory presets before the user's, which
// text a name finds, and the name a user preset is saved under.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/plugin/preset_catalog.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr kit::FactoryPreset kFactory[] = {
    {"Warm", "Tests", "kit-state 1\ngain=1\n"},
    {"Shared", "Tests", "kit-state 1\ngain=2\n"},
    {"Warm", "Tests", "kit-state 1\ngain=3\n"},
};

struct Catalog : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(folder.ok()); }
  test_support::TempFolder folder{"kit-catalog-test"};
  test_support::ScopedEnv presets{"KIT_PRESETS", folder.path().string()};
  kit::PresetCatalog catalog{"Velmo", "test.catalog"};
};

TEST_F(Catalog, NamesFindTheirTextsFactoryPresetsFirst) {
  ASSERT_EQ(catalog.save("Shared", "kit-state 1\ngain=-2\n"), "Shared");
  ASSERT_EQ(catalog.save("Mine", "kit-state 1\ngain=-1\n"), "Mine");
  EXPECT_EQ(catalog.names(kFactory),
            (std::vector<std::string>{"Warm", "Shared", "Warm", "Mine", "Shared"}));
  EXPECT_EQ(catalog.text("Warm", kFactory), "kit-state 1\ngain=3\n") << "the last of equal names";
  EXPECT_EQ(catalog.text("Shared", kFactory), "kit-state 1\ngain=2\n") << "factory before user";
  EXPECT_EQ(catalog.text("Shared", {}), "kit-state 1\ngain=-2\n");
  EXPECT_EQ(catalog.text("Mine", kFactory), "kit-state 1\ngain=-1\n");
  EXPECT_EQ(catalog.text("Nothing", kFactory), std::nullopt);
}

TEST_F(Catalog, AUserPresetIsSavedUnderItsSafeName) {
  EXPECT_EQ(catalog.save(" Deep Bass. ", "kit-state 1\n"), "Deep Bass");
  EXPECT_TRUE(std::filesystem::exists(catalog.store().userPresetPath("Deep Bass")));
  EXPECT_EQ(catalog.save("...", "kit-state 1\n"), std::nullopt) << "nothing left of the name";
}

}  // namespace
