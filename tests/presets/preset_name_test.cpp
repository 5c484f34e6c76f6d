#include "kit/presets/preset_name.h"

#include <gtest/gtest.h>

#include "kit/presets/preset_store.h"
#include "tests/support/temp_folder.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

struct NameCase {
  std::string_view in;
  std::string_view out;
};

TEST(CleanPresetName, KeepsPrintableAsciiAndTrimsTheEnds) {
  using namespace std::string_view_literals;
  const NameCase cases[] = {
      {"  Warm pad. ", "Warm pad"},
      {"a/b:c", "abc"},
      {"...", ""},
      {"??", ""},
      {"", ""},
      {R"(<>:"/\|?*)", ""},
      {"Keep inner. dots  and  spaces", "Keep inner. dots  and  spaces"},
      {". .Lead. .", "Lead"},
      {"Caf\xC3\xA9 Noir", "Caf Noir"},         // non-ASCII letters are dropped
      {"Tab\there\r\nnew\x7F" "line", "Tabherenewline"},
      {"Nul\0byte"sv, "Nulbyte"},
      {"~!@#$%^&()_+=[]{};',`", "~!@#$%^&()_+=[]{};',`"},
      {"\xC3\xA9.", ""},                          // trims what is left after dropping
      {"CaSe StAyS", "CaSe StAyS"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.in));
    EXPECT_EQ(cleanPresetName(c.in), c.out);
    EXPECT_EQ(cleanPresetName(cleanPresetName(c.in)), c.out) << "cleaning twice changes nothing";
  }
}

// Whatever the name, its file stays directly inside the preset folder.
TEST(CleanPresetName, NoNameClimbsOutOfTheFolder) {
  const std::string_view hostile[] = {
      "..", ".", "../x", "..\\..\\x", "/etc/passwd", "a/../../b", " .. ", "....//....//x",
      "C:\\Windows", "\\\\server\\share", "sub/dir/name", ". /.. /.", "..\x01..",
  };
  test_support::TempFolder root;
  const fs::path folder = root.path() / "io.vmo.vexa";
  PresetStore store(folder);
  for (std::string_view name : hostile) {
    SCOPED_TRACE(std::string(name));
    const std::string clean = cleanPresetName(name);
    EXPECT_EQ(clean.find_first_of("/\\"), std::string::npos);
    EXPECT_NE(clean, ".");
    EXPECT_NE(clean, "..");
    const fs::path path = store.userPresetPath(name);
    EXPECT_EQ(path.parent_path(), folder);
    EXPECT_EQ(path.filename().string(), clean + ".txt");
  }
}

TEST(UserPresetNameFromFileName, TakesExactlyTheTxtFiles) {
  struct Case {
    std::string_view file;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"Bass.txt", "Bass"},
      {"a.b.txt", "a.b"},
      {"x.txt.txt", "x.txt"},
      // Names that cleaning changes would load another file: not presets.
      {"Warm .txt", std::nullopt},
      {" sp .txt", std::nullopt},
      {".Dot.txt", std::nullopt},
      {"Caf\xC3\xA9.txt", std::nullopt},
      {"a:b.txt", std::nullopt},
      {"tab\t.txt", std::nullopt},
      {"Bright.TXT", std::nullopt},
      {"Bright.Txt", std::nullopt},
      {".txt", std::nullopt},
      {"txt", std::nullopt},
      {"notes.md", std::nullopt},
      {"Bass.txt.tmp", std::nullopt},
      {".Bass.txt.123-4.tmp", std::nullopt},
      {"favourites.list", std::nullopt},
      {"..txt", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file));
    EXPECT_EQ(userPresetNameFromFileName(c.file), c.name);
  }
}

TEST(WindowsDeviceName, IsFoundInAnyCaseWithOrWithoutAnExtension) {
  const struct {
    const char* name;
    bool device;
  } cases[] = {
      {"CON", true},      {"con", true},        {"Prn", true},         {"aux.txt", true},
      {"NUL.tar.gz", true}, {"COM1", true},     {"com9.x", true},      {"LPT5", true},
      {"nul .txt", true}, {"CONIN$", true},     {"conout$", true},     {"COM0", false},
      {"COM10", false},   {"LPT", false},       {"CONSOLE", false},    {"con-tour", false},
      {"Aux Bus", false}, {"my con", false},    {"", false},           {"x.con", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isWindowsDeviceName(c.name), c.device) << c.name;
}

// Where a file of a device's name opens the device, such a preset has no
// file: saving writes nothing, reading reads nothing (rather than waiting
// for the console) and the names that clean to one are refused the same.
TEST(WindowsDeviceName, IsNoPresetFileOnWindowsAndAnyOtherNameElsewhere) {
  test_support::TempFolder folder;
  PresetStore store(folder.path());
  for (const char* name : {"CON", "nul", "Com3", " aux. ", "LPT1.txt"}) {
    SCOPED_TRACE(name);
#if defined(_WIN32)
    EXPECT_EQ(presetFileStem(name), "");
    EXPECT_FALSE(store.writeUserPreset(name, "kit-state 1\n"));
    EXPECT_FALSE(store.readUserPreset(name));
#else
    EXPECT_EQ(presetFileStem(name), cleanPresetName(name));
    EXPECT_TRUE(store.writeUserPreset(name, "kit-state 1\n"));
    EXPECT_EQ(store.readUserPreset(name), "kit-state 1\n");
#endif
  }
#if defined(_WIN32)
  EXPECT_TRUE(store.userPresetNames().empty());
#else
  EXPECT_EQ(store.userPresetNames().size(), 5u);
#endif
}

}  // namespace
}  // namespace kit
