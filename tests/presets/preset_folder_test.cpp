#include "kit/presets/preset_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/presets/preset_store.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

using test_support::ScopedEnv;
using test_support::TempFolder;

constexpr std::string_view kPluginId = "io.vmo.vexa";

// "@" in a value stands for the test's own folder.
struct FolderCase {
  const char* what;
  std::string_view brand;
  std::optional<std::string> kitPresets, appData, dataHome, home, temporary;
  std::string expected;
};

std::optional<std::string> placed(const std::optional<std::string>& value, const fs::path& root) {
  if (!value || !value->starts_with('@')) return value;
  return root.string() + value->substr(1);
}

class PresetFolderTest : public ::testing::Test {
 protected:
  // The variables that could point anywhere real are all taken over, so the
  // resolution only ever sees folders inside the test folder.
  void setEnvironment(const FolderCase& c) {
    const fs::path& root = folder_.path();
    set("KIT_PRESETS", placed(c.kitPresets, root));
    set("APPDATA", placed(c.appData, root));
    set("XDG_DATA_HOME", placed(c.dataHome, root));
    set("HOME", placed(c.home, root));
#if defined(_WIN32)
    // GetTempPathW reads TMP, then TEMP, then USERPROFILE.
    set("TMP", placed(c.temporary, root));
    for (const char* other : {"TEMP", "USERPROFILE", "TMPDIR"}) set(other, std::nullopt);
#else
    set("TMPDIR", placed(c.temporary, root));
    for (const char* other : {"TMP", "TEMP", "TEMPDIR"}) set(other, std::nullopt);
#endif
  }
  void set(const char* name, std::optional<std::string> value) {
    variables_.push_back(std::make_unique<ScopedEnv>(name, std::move(value)));
  }

  TempFolder folder_;
  std::vector<std::unique_ptr<ScopedEnv>> variables_;
};

TEST_F(PresetFolderTest, FollowsTheEnvironmentInOrder) {
  const std::vector<FolderCase> cases = {
      {"KIT_PRESETS wins, without the brand", "Velmo", "@/kp", "@/ad", "@/xdg", "@/home", "@",
       "@/kp/io.vmo.vexa"},
      {"an empty KIT_PRESETS still counts", "Velmo", "", "@/ad", "@/xdg", "@/home", "@",
       "io.vmo.vexa"},
      {"APPDATA next, with the brand", "Velmo", {}, "@/ad", "@/xdg", "@/home", "@",
       "@/ad/Velmo/io.vmo.vexa"},
      {"a two-level brand folder", "nox/kit", {}, "@/ad", {}, {}, "@",
       "@/ad/nox/kit/io.vmo.vexa"},
      {"XDG_DATA_HOME before HOME", "Velmo", {}, {}, "@/xdg", "@/home", "@",
       "@/xdg/Velmo/io.vmo.vexa"},
      {"a relative XDG_DATA_HOME is ignored", "Velmo", {}, {}, "rel/data", "@/home", "@",
       "@/home/.local/share/Velmo/io.vmo.vexa"},
      {"an empty XDG_DATA_HOME is ignored", "Velmo", {}, {}, "", "@/home", "@",
       "@/home/.local/share/Velmo/io.vmo.vexa"},
      {"HOME without XDG_DATA_HOME", "Velmo", {}, {}, {}, "@/home", "@",
       "@/home/.local/share/Velmo/io.vmo.vexa"},
      {"the temporary folder only as a last resort", "Velmo", {}, {}, {}, {}, "@",
       "@/Velmo/io.vmo.vexa"},
      {"a relative HOME is ignored", "nox/kit", {}, {}, {}, "rel", "@",
       "@/nox/kit/io.vmo.vexa"},
      {"no folder at all", "Velmo", {}, {}, {}, {}, "@/no-such-folder", ""},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.what);
#if defined(_WIN32)
    // Windows has no XDG or HOME folders to consult, always a temporary
    // folder, and its C library removes a variable set to an empty value.
    const bool posixOnly = c.dataHome || c.home || c.expected.empty() || (c.kitPresets && c.kitPresets->empty());
    if (posixOnly) continue;
#endif
    variables_.clear();
    setEnvironment(c);
    EXPECT_EQ(resolvePresetFolder(c.brand, kPluginId),
              fs::path(placed(c.expected, folder_.path()).value()));
  }
  // Resolving creates nothing.
  EXPECT_TRUE(test_support::folderNames(folder_.path()).empty());
}

TEST_F(PresetFolderTest, StoreWorksInTheResolvedFolderAndReadsItsFavourites) {
  setEnvironment({"", "Velmo", "@/kp", "@/ad", {}, {}, "@", ""});
  const fs::path expected = folder_.path() / "kp" / "io.vmo.vexa";
  fs::create_directories(expected);
  test_support::writeFile(expected / "favourites.list", "Warm\n");

  PresetStore store("Velmo", kPluginId);
  EXPECT_EQ(store.presetFolder(), expected);
  EXPECT_TRUE(store.isFavourite("Warm"));
  ASSERT_TRUE(store.writeUserPreset("Bass", "kit-state 1\n"));
  EXPECT_TRUE(fs::is_regular_file(expected / "Bass.txt"));
  EXPECT_FALSE(fs::exists(folder_.path() / "ad"));
}

// With no folder the store still works, lists nothing, saves nothing and
// above all writes nothing into the host's current folder.
TEST_F(PresetFolderTest, NoFolderMakesEverySaveFail) {
#if defined(_WIN32)
  GTEST_SKIP() << "Windows always has a temporary folder (GetTempPathW falls back to the system's)";
#endif
  setEnvironment({"", "Velmo", {}, {}, {}, {}, "@/no-such-folder", ""});
  const fs::path previous = fs::current_path();
  fs::current_path(folder_.path());

  PresetStore store("Velmo", kPluginId);
  EXPECT_TRUE(store.presetFolder().empty());
  EXPECT_TRUE(store.userPresetNames().empty());
  EXPECT_FALSE(store.writeUserPreset("Bass", "kit-state 1\n"));
  EXPECT_FALSE(store.readUserPreset("Bass"));
  store.setFavourite("Bass", true);
  EXPECT_TRUE(store.isFavourite("Bass"));
  EXPECT_TRUE(test_support::folderNames(folder_.path()).empty());

  fs::current_path(previous);
}

}  // namespace
}  // namespace kit
