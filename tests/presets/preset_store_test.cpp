#include "kit/presets/preset_store.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <algorithm>

#include "kit/base/utf8_path.h"
#include "tests/support/files.h"
#include "tests/support/permissions.h"
#include "tests/support/temp_folder.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

using namespace std::string_literals;

using test_support::fileBytes;
using test_support::folderNames;
using test_support::TempFolder;
using test_support::writeFile;

constexpr std::string_view kPreset = "kit-state 1\nwidth=50\n";

class PresetStoreTest : public ::testing::Test {
 protected:
  TempFolder root_;
  fs::path folder_ = root_.path() / "io.vmo.vexa";
};

TEST_F(PresetStoreTest, ListsTxtFilesInByteOrder) {
  fs::create_directories(folder_ / "Dir.txt");  // the entry's type is not checked
  for (const char* file : {"Zap.txt", "bright.txt", "Bright.TXT", ".txt", "Alpha.txt",
                           "\xC3\xA9t\xC3\xA9.txt", "notes.md", "a.txt.bak", "Warm .txt",
                           "favourites.list", "B.txt"}) {
    writeFile(folder_ / file, kPreset);
  }
  PresetStore store(folder_);
  // Names that cleaning would change ("Warm ", the accented one) are left
  // out: they could not be loaded by the names listed.
  const std::vector<std::string> expected = {"Alpha", "B", "Dir", "Zap", "bright"};
  EXPECT_EQ(store.userPresetNames(), expected);

  // No cache: a file removed behind the store's back is gone at once.
  fs::remove(folder_ / "Zap.txt");
  EXPECT_EQ(store.userPresetNames().size(), expected.size() - 1);
}

TEST_F(PresetStoreTest, MissingFolderListsNothing) {
  PresetStore store(folder_);
  EXPECT_TRUE(store.userPresetNames().empty());
  EXPECT_FALSE(store.readUserPreset("Bass"));
}

TEST_F(PresetStoreTest, SavesUnderTheCleanNameAndReadsBackEveryByte) {
  PresetStore store(folder_ / "deeper" / "still");  // missing folders are made on first write
  const std::string binary = "kit-state 1\r\nwidth=50\r\n\0\xFF"s;
  ASSERT_TRUE(store.writeUserPreset(" My Bass. ", binary));
  EXPECT_EQ(store.userPresetNames(), std::vector<std::string>{"My Bass"});
  EXPECT_EQ(fileBytes(folder_ / "deeper" / "still" / "My Bass.txt"), binary);
  EXPECT_EQ(store.readUserPreset("My Bass"), binary);
  EXPECT_EQ(store.readUserPreset(" My Bass. "), binary);  // read through the clean name

  ASSERT_TRUE(store.writeUserPreset("My Bass", kPreset));  // overwritten without asking
  EXPECT_EQ(store.readUserPreset("My Bass"), std::string(kPreset));
  EXPECT_EQ(folderNames(store.presetFolder()), std::set<std::string>{"My Bass.txt"});
}

TEST_F(PresetStoreTest, NameThatCleansToNothingWritesNothing) {
  PresetStore store(folder_);
  for (std::string_view name : {"??", "...", "", " . ", "\xC3\xA9"}) {
    SCOPED_TRACE(std::string(name));
    EXPECT_FALSE(store.writeUserPreset(name, kPreset));
    EXPECT_FALSE(store.readUserPreset(name));
  }
  EXPECT_FALSE(fs::exists(folder_));
}

// Hand-made entries that are listed but have no readable file behind the
// listed name: the read fails rather than returning something else.
TEST_F(PresetStoreTest, ListedEntriesThatDoNotRead) {
  fs::create_directories(folder_ / "Folder.txt");
  writeFile(folder_ / ".txt", kPreset);  // never listed, never read
#if !defined(_WIN32)
  ASSERT_EQ(::mkfifo((folder_ / "Pipe.txt").c_str(), 0600), 0);  // must not block the read
  constexpr std::size_t kListed = 2;
#else
  constexpr std::size_t kListed = 1;  // Windows keeps no pipes in folders
#endif
  PresetStore store(folder_);
  for (const std::string& name : store.userPresetNames()) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(store.readUserPreset(name));
  }
  EXPECT_EQ(store.userPresetNames().size(), kListed);
  EXPECT_FALSE(store.readUserPreset("..."));
}

// A listed preset loads exactly the file it names. Hand-made files whose
// names the loader would clean into another name are not listed, so none
// of them can load a neighbour under its own name or fail after being
// offered; the files themselves stay untouched.
TEST_F(PresetStoreTest, EveryListedPresetReadsTheFileItNames) {
  struct File {
    std::string name;  // without ".txt", UTF-8
    bool listed;
  };
  std::vector<File> files = {
      {"Caf\xC3\xA9", false}, {"Caf", true},    // "Caf\xC3\xA9" would load "Caf"
      {".Dot", false},        {"Dot", true},    // ".Dot" would load "Dot"
      {" sp ", false},                          // " sp " would load the missing "sp"
      {"Warm ", false},       {"Warm. ", false}, {"Warm", true},
      {"ab", true},           {"..", false},
      {"x.txt", true},        {"In side. dots", true}, {"~!@#$%^&()", true},
  };
#if !defined(_WIN32)
  // Windows refuses colons (they name a file's streams) and control
  // characters in file names: no such file can be there.
  files.push_back({"a:b", false});
  files.push_back({"tab\t", false});
#endif
  fs::create_directories(folder_);
  std::vector<std::string> expected;
  for (const File& f : files) {
    writeFile(folder_ / kit::pathFromUtf8(f.name + ".txt"), "kit-state 1\nfile=" + f.name + "\n");
    if (f.listed) expected.push_back(f.name);
  }
  EXPECT_TRUE(folderNames(folder_).contains("Caf\xC3\xA9.txt")) << "the UTF-8 name is kept as it is";
  std::sort(expected.begin(), expected.end());
  PresetStore store(folder_);
  EXPECT_EQ(store.userPresetNames(), expected);
  for (const std::string& name : store.userPresetNames()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(store.readUserPreset(name), "kit-state 1\nfile=" + name + "\n");
  }
  std::vector<std::string> entries;
  for (const PresetEntry& e : store.presetEntries({})) entries.push_back(e.name);
  EXPECT_EQ(entries, expected) << "the browser lists the same";
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(store.userPresetNameOf(folder_ / (f.name + ".txt")),
              f.listed ? std::optional<std::string>(f.name) : std::nullopt)
        << "a path names what the listing shows for it";
  }
  EXPECT_EQ(folderNames(folder_).size(), files.size());
}

TEST_F(PresetStoreTest, APathNamesAListedPresetOnlyInsideTheFolder) {
  fs::create_directories(folder_ / "sub");
  for (const fs::path& file : {folder_ / "Bass.txt", folder_ / "sub" / "Deep.txt", root_ / "Out.txt"})
    writeFile(file, kPreset);
  const PresetStore store(folder_);
  struct Case {
    fs::path path;
    std::optional<std::string> name;
  };
  std::vector<Case> cases = {
      {folder_ / "Bass.txt", "Bass"},
      {folder_ / "sub" / ".." / "Bass.txt", "Bass"},
      {folder_ / "Missing.txt", std::nullopt},
      {folder_ / "Bass.TXT", std::nullopt},
      {folder_ / "sub" / "Deep.txt", std::nullopt},
      {root_ / "Out.txt", std::nullopt},
      {folder_, std::nullopt},
      {"Bass.txt", std::nullopt},
      {"", std::nullopt},
  };
#if !defined(_WIN32)
  // Wine makes no links to folders.
  fs::create_directory_symlink(folder_, root_ / "link");
  cases.push_back({root_ / "link" / "Bass.txt", "Bass"});
#endif
  for (const Case& c : cases) EXPECT_EQ(store.userPresetNameOf(c.path), c.name) << c.path;
  EXPECT_EQ(PresetStore(fs::path()).userPresetNameOf(folder_ / "Bass.txt"), std::nullopt)
      << "without a folder nothing is a user preset";
}

TEST_F(PresetStoreTest, SaveOntoAFolderFailsAndKeepsIt) {
  PresetStore store(folder_);
  ASSERT_TRUE(store.writeUserPreset("Lead", kPreset));
  fs::create_directories(folder_ / "Pad.txt");
  EXPECT_FALSE(store.writeUserPreset("Pad", kPreset));
  EXPECT_TRUE(fs::is_directory(folder_ / "Pad.txt"));
  EXPECT_EQ(folderNames(folder_), (std::set<std::string>{"Lead.txt", "Pad.txt"}));
}

TEST_F(PresetStoreTest, SaveIntoAReadOnlyFolderKeepsTheOldPreset) {
  test_support::PermissionsBind binding;
  if (!binding.ok()) GTEST_SKIP() << test_support::PermissionsBind::refusal();
  PresetStore store(folder_);
  ASSERT_TRUE(store.writeUserPreset("Lead", kPreset));
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(store.writeUserPreset("Lead", "kit-state 1\nwidth=0\n"));
  EXPECT_EQ(store.readUserPreset("Lead"), std::string(kPreset));
  EXPECT_EQ(folderNames(folder_), std::set<std::string>{"Lead.txt"});
}

TEST_F(PresetStoreTest, EntriesListFactoryThenUserWithSharedMarks) {
  const FactoryPreset factory[] = {
      {"Init", "Basic", kPreset}, {"Shine", "Bright", kPreset}, {"Init", "Other", kPreset}};
  PresetStore store(folder_);
  ASSERT_TRUE(store.writeUserPreset("Shine", kPreset));
  ASSERT_TRUE(store.writeUserPreset("Alpha", kPreset));
  store.setFavourite("Shine", true);

  const std::vector<PresetEntry> entries = store.presetEntries(factory);
  struct Row {
    std::string name, category;
    bool favourite;
  };
  const Row expected[] = {{"Init", "Basic", false},  {"Shine", "Bright", true},
                          {"Init", "Other", false},  {"Alpha", "User", false},
                          {"Shine", "User", true}};
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].category, expected[i].category);
    EXPECT_EQ(entries[i].favourite, expected[i].favourite);
  }
}

}  // namespace
}  // namespace kit
