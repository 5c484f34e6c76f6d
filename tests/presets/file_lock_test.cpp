#include "kit/presets/file_lock.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <chrono>
#include <optional>

#include "tests/support/temp_folder.h"

namespace kit {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using test_support::TempFolder;

// Two locks of one file exclude each other even within one process (each
// acquire opens the file anew), which is what lets these tests stand in for
// a second process.
TEST(FileLock, OneHolderAtATimeAndTheWaitIsBounded) {
  TempFolder folder;
  const fs::path path = folder / "shared.lock";
  std::optional<FileLock> first = FileLock::acquire(path, milliseconds{0});
  ASSERT_TRUE(first);
  EXPECT_TRUE(fs::is_regular_file(path)) << "the lock file is made";

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(FileLock::acquire(path, milliseconds{60})) << "held elsewhere";
  EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds{60}) << "it waited";

  first.reset();
  std::optional<FileLock> second = FileLock::acquire(path, milliseconds{0});
  EXPECT_TRUE(second) << "released with its holder";
  std::optional<FileLock> moved = std::move(second);
  second.reset();  // the moved-from lock releases nothing
  EXPECT_FALSE(FileLock::acquire(path, milliseconds{0}));
  moved.reset();
  EXPECT_TRUE(FileLock::acquire(path, milliseconds{0}));
  EXPECT_TRUE(fs::is_regular_file(path)) << "the lock file stays";
}

TEST(FileLock, WhatIsNoRegularFileCannotBeLocked) {
  TempFolder folder;
  fs::create_directories(folder / "a folder");
#if defined(_WIN32)
  // Windows keeps no pipes in folders; a device's name opens the device.
  for (const char* name : {"a folder", "NUL", "missing/inside"}) {
#else
  ASSERT_EQ(::mkfifo((folder / "a pipe").c_str(), 0600), 0);  // must not wait for a writer
  for (const char* name : {"a folder", "a pipe", "missing/inside"}) {
#endif
    SCOPED_TRACE(name);
    EXPECT_FALSE(FileLock::acquire(folder / name, milliseconds{0}));
  }
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

}  // namespace
}  // namespace kit
