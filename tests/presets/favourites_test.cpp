#include "kit/presets/favourites_file.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kit/presets/file_lock.h"
#include "kit/presets/preset_store.h"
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
using Names = std::set<std::string>;

TEST(ParseFavourites, ReadsLinesWhateverTheirEnds) {
  struct Case {
    std::string bytes;
    Names names;
  };
  const Case cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"b\na\na\n\n", {"a", "b"}},
      {"\n\r\n\n", {}},
      {"last line without end", {"last line without end"}},
      {" spaced \n", {" spaced "}},
      {"two\r\r\n", {"two\r"}},  // only one carriage return belongs to the line end;
                                // such a name cannot be written back as itself
      {"in\rside\n", {"in\rside"}},
      {"nul\0byte\n\xFF\n"s, {"nul\0byte"s, "\xFF"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(parseFavourites(c.bytes), c.names);
    Names storable;
    for (const std::string& name : c.names) {
      if (storableFavourite(name)) storable.insert(name);
    }
    EXPECT_EQ(parseFavourites(formatFavourites(c.names)), storable) << "survives a rewrite";
  }
}

TEST(FormatFavourites, WritesByteOrderOneNamePerLine) {
  EXPECT_EQ(formatFavourites({}), "");
  EXPECT_EQ(formatFavourites({"b", "a", "B", "\xC3\xA9", " a"}), " a\nB\na\nb\n\xC3\xA9\n");
  // Names that would read back as other names stay out of the file.
  EXPECT_EQ(formatFavourites({"x\ny", "cr\r", "", "kept"}), "kept\n");
}

class FavouritesTest : public ::testing::Test {
 protected:
  fs::path listPath() const { return folder_ / "favourites.list"; }
  void writeList(std::string_view bytes) {
    fs::create_directories(folder_);
    writeFile(listPath(), bytes);
  }

  TempFolder root_;
  fs::path folder_ = root_.path() / "io.vmo.vexa";
};

TEST_F(FavouritesTest, ReadsOnceAndRewritesSortedOnEveryChange) {
  writeList("b\r\na\r\na\r\n\r\n");
  PresetStore store(folder_);
  EXPECT_EQ(store.favourites(), (Names{"a", "b"}));
  EXPECT_TRUE(store.isFavourite("a"));
  EXPECT_FALSE(store.isFavourite("A"));
  EXPECT_FALSE(store.isFavourite("a "));

  store.setFavourite("zz", false);  // no change, but the file is rewritten
  EXPECT_EQ(fileBytes(listPath()), "a\nb\n");
  store.setFavourite("B", true);
  EXPECT_EQ(fileBytes(listPath()), "B\na\nb\n");
  store.setFavourite("a", false);
  EXPECT_EQ(fileBytes(listPath()), "B\nb\n");
  EXPECT_EQ(store.favourites(), (Names{"B", "b"}));
  EXPECT_EQ(folderNames(folder_), (Names{"favourites.list", "favourites.list.lock"}));
}

TEST_F(FavouritesTest, FirstMarkCreatesTheFolderAndFile) {
  PresetStore store(folder_ / "nested");
  EXPECT_TRUE(store.favourites().empty());
  store.setFavourite("Warm", true);
  EXPECT_EQ(fileBytes(folder_ / "nested" / "favourites.list"), "Warm\n");
  EXPECT_TRUE(store.isFavourite("Warm"));
}

// Each instance re-reads the file before it writes, so neither drops the
// other's marks, whatever order they were created and changed in.
TEST_F(FavouritesTest, TwoStoresKeepEachOthersMarks) {
  writeList("shared\n");
  PresetStore first(folder_);
  PresetStore second(folder_);
  first.setFavourite("one", true);
  second.setFavourite("two", true);
  EXPECT_EQ(fileBytes(listPath()), "one\nshared\ntwo\n");
  EXPECT_EQ(second.favourites(), (Names{"one", "shared", "two"}));

  first.setFavourite("shared", false);  // removes only what it was asked to
  EXPECT_EQ(fileBytes(listPath()), "one\ntwo\n");
  EXPECT_EQ(first.favourites(), (Names{"one", "two"}));
  EXPECT_TRUE(second.isFavourite("shared")) << "the other instance learns at its next change";
  second.setFavourite("three", true);
  EXPECT_EQ(second.favourites(), (Names{"one", "three", "two"}));
  EXPECT_EQ(PresetStore(folder_).favourites(), second.favourites());
}

// Every name is marked, and each even one unmarked again right after the
// next is marked.
void markAndUnmark(PresetStore& store, const std::string& tag, int marks) {
  for (int i = 0; i < marks; ++i) {
    store.setFavourite(tag + std::to_string(i), true);
    if (i % 2 == 1) store.setFavourite(tag + std::to_string(i - 1), false);
  }
}

// Two processes (two hosts, or a host and its plug-in scanner) mark and
// unmark names of their own as fast as they can, starting together: every
// change of both is in the file at the end.
TEST_F(FavouritesTest, TwoProcessesMarkingAtOnceLoseNothing) {
  writeList("shared\n");
  constexpr int kMarks = 60;
  const std::string tags[] = {"first ", "second "};
#if defined(_WIN32)
  // Without fork, two stores on two threads: each opens the lock file on
  // a handle of its own, and LockFileEx keeps two handles apart exactly as
  // it keeps two processes apart.
  {
    std::vector<std::thread> markers;
    for (const std::string& tag : tags)
      markers.emplace_back([&, tag] {
        PresetStore store(folder_);
        markAndUnmark(store, tag, kMarks);
      });
    for (std::thread& marker : markers) marker.join();
  }
#else
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (const std::string& tag : tags) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(start[1]);
      char go;
      const bool started = ::read(start[0], &go, 1) == 0;  // the parent closed the pipe
      PresetStore store(folder_);
      markAndUnmark(store, tag, kMarks);
      ::_exit(started ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
#endif

  Names expected{"shared"};
  for (const std::string& tag : tags)
    for (int i = 1; i < kMarks; i += 2) expected.insert(tag + std::to_string(i));
  const Names onDisk = PresetStore(folder_).favourites();
  EXPECT_EQ(onDisk.size(), expected.size());
  EXPECT_EQ(onDisk, expected);
  EXPECT_EQ(folderNames(folder_), (Names{"favourites.list", "favourites.list.lock"}))
      << "no temporary file left behind";
}

// A lock that another process keeps (it hangs) is waited for only so long:
// the mark then changes in memory and the file stays as it was, until the
// next change that reaches the file takes it along.
TEST_F(FavouritesTest, ALockHeldTooLongLeavesTheFileAlone) {
  writeList("old\n");
  PresetStore store(folder_);
  std::optional<FileLock> elsewhere = FileLock::acquire(store.favouritesLockPath(), {});
  ASSERT_TRUE(elsewhere);
  const auto start = std::chrono::steady_clock::now();
  store.setFavourite("new", true);
  EXPECT_GE(std::chrono::steady_clock::now() - start, PresetStore::kFavouritesLockWait);
  EXPECT_TRUE(store.isFavourite("new"));
  EXPECT_EQ(fileBytes(listPath()), "old\n");

  elsewhere.reset();
  store.setFavourite("newer", true);
  EXPECT_EQ(fileBytes(listPath()), "new\nnewer\nold\n");
  EXPECT_EQ(store.favourites(), (Names{"new", "newer", "old"}));
}

// When the file cannot be replaced or even read, the mark changes for this
// instance only and whatever is on disk stays as it was.
TEST_F(FavouritesTest, UnwritableListChangesTheMarkInMemoryOnly) {
  writeList("old\n");
  PresetStore store(folder_);
  fs::remove(listPath());
  fs::create_directories(listPath() / "inside");  // neither readable nor replaceable
  store.setFavourite("new", true);
  store.setFavourite("old", false);
  EXPECT_EQ(store.favourites(), Names{"new"});
  EXPECT_TRUE(fs::is_directory(listPath() / "inside"));
  EXPECT_EQ(folderNames(folder_), (Names{"favourites.list", "favourites.list.lock"}));

  // Once the file can be written again, the next change takes the earlier
  // ones along.
  fs::remove_all(listPath());
  writeList("old\nother\n");
  store.setFavourite("third", true);
  EXPECT_EQ(fileBytes(listPath()), "new\nother\nthird\n");
  EXPECT_EQ(store.favourites(), (Names{"new", "other", "third"}));
}

TEST_F(FavouritesTest, ReadOnlyFolderKeepsTheOldList) {
  test_support::PermissionsBind binding;
  if (!binding.ok()) GTEST_SKIP() << test_support::PermissionsBind::refusal();
  writeList("old\n");
  PresetStore store(folder_);
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  store.setFavourite("new", true);
  EXPECT_TRUE(store.isFavourite("new"));
  EXPECT_EQ(fileBytes(listPath()), "old\n");
  EXPECT_EQ(folderNames(folder_), Names{"favourites.list"});
}

TEST_F(FavouritesTest, UnstorableNameIsMarkedButNotWritten) {
  writeList("a\n");
  PresetStore store(folder_);
  store.setFavourite("x\ny", true);
  EXPECT_TRUE(store.isFavourite("x\ny"));
  EXPECT_EQ(fileBytes(listPath()), "a\n");
  EXPECT_FALSE(PresetStore(folder_).isFavourite("x")) << "never split into other marks";
}

TEST_F(FavouritesTest, MissingOrUnreadableListAtCreationMeansNoMarks) {
  PresetStore missing(folder_);
  EXPECT_TRUE(missing.favourites().empty());
  fs::create_directories(listPath());
  PresetStore folderInstead(folder_);
  EXPECT_TRUE(folderInstead.favourites().empty());
  fs::remove(listPath());
#if defined(_WIN32)
  GTEST_SKIP() << "Windows keeps no pipes in folders";
#else
  ASSERT_EQ(::mkfifo(listPath().c_str(), 0600), 0);  // must not wait for a writer
  PresetStore pipeInstead(folder_);
  EXPECT_TRUE(pipeInstead.favourites().empty());
  pipeInstead.setFavourite("kept in memory", true);
  EXPECT_TRUE(pipeInstead.isFavourite("kept in memory"));
  EXPECT_EQ(fs::status(listPath()).type(), fs::file_type::fifo);
#endif
}

}  // namespace
}  // namespace kit
