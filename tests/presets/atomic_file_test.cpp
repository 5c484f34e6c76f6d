#include "kit/presets/atomic_file.h"
#include "kit/presets/file_read.h"

#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>

#include "kit/presets/file_read.h"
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

TEST(WriteFileAtomically, CreatesAndReplacesWholeFilesLeavingNothingElse) {
  TempFolder folder;
  const fs::path target = folder.path() / "Bass.txt";
  const std::string binary = "kit-state 1\r\n\0\xFF tail"s;
  for (std::string_view text : {std::string_view("first, and longer than the second\n"),
                                std::string_view("second\n"), std::string_view(),
                                std::string_view(binary)}) {
    ASSERT_TRUE(writeFileAtomically(target, text));
    EXPECT_EQ(fileBytes(target), std::string(text));
    EXPECT_EQ(folderNames(folder.path()), std::set<std::string>{"Bass.txt"});
  }
}

#if !defined(_WIN32)
// Lowers the largest file this process may write, so that a write fails
// half-way even for root; the signal such a write raises is ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  void (*previous_)(int) = nullptr;
};
#endif

struct FailureCase {
  const char* name;
  bool permissionsMustBind;  // the case relies on a read-only folder
  // Prepares the folder and returns the target to write.
  std::function<fs::path(const fs::path&)> prepare;
  std::size_t textSize = 64;
  bool limitFileSize = false;
};

const FailureCase kFailureCases[] = {
    {"TargetIsAFolder", false,
     [](const fs::path& root) {
       fs::create_directory(root / "Bass.txt");
       test_support::writeFile(root / "Bass.txt" / "inside", "kept");
       return root / "Bass.txt";
     }},
    {"FolderDoesNotExist", false, [](const fs::path& root) { return root / "missing" / "Bass.txt"; }},
    {"FolderIsAFile", false,
     [](const fs::path& root) {
       test_support::writeFile(root / "plain", "kept");
       return root / "plain" / "Bass.txt";
     }},
    {"DiskRefusesTheBytesHalfWay", false,
     [](const fs::path& root) {
       test_support::writeFile(root / "Bass.txt", "old content\n");
       return root / "Bass.txt";
     },
     1 << 20, true},
    {"FolderIsReadOnly", true,
     [](const fs::path& root) {
       test_support::writeFile(root / "Bass.txt", "old content\n");
       fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
       return root / "Bass.txt";
     }},
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailedWrite : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedWrite, KeepsTheOldFileAndLeavesNoTemporary) {
  const FailureCase& c = GetParam();
  std::optional<test_support::PermissionsBind> binding;
  if (c.permissionsMustBind) {
    binding.emplace();
    if (!binding->ok()) GTEST_SKIP() << test_support::PermissionsBind::refusal();
  }
#if defined(_WIN32)
  if (c.limitFileSize) GTEST_SKIP() << "Windows has no file-size limit to make a write fail half-way";
#endif
  TempFolder folder;
  const fs::path target = c.prepare(folder.path());
  const std::set<std::string> before = folderNames(folder.path());
  const std::optional<std::string> oldContent = fileBytes(target);

  const std::string text(c.textSize, 'x');
  bool written = true;
  if (c.limitFileSize) {
#if !defined(_WIN32)
    FileSizeLimit limit(4096);
    written = writeFileAtomically(target, text);
#endif
  } else {
    written = writeFileAtomically(target, text);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(fileBytes(target), oldContent);
  EXPECT_EQ(folderNames(folder.path()), before);
  if (fs::is_directory(target)) {
    EXPECT_EQ(fileBytes(target / "inside"), "kept");
  }
}

INSTANTIATE_TEST_SUITE_P(WriteFileAtomically, FailedWrite, ::testing::ValuesIn(kFailureCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A reader must only ever see one whole version, while two writers replace
// the file in turn.
TEST(WriteFileAtomically, ConcurrentWritersNeverShowAPartialFile) {
  TempFolder folder;
  const fs::path target = folder.path() / "favourites.list";
  const std::string a(20000, 'a');
  const std::string b(30000, 'b');
  ASSERT_TRUE(writeFileAtomically(target, a));

  std::atomic<bool> done{false};
  std::atomic<int> failures{0};
  auto writer = [&](const std::string& text) {
    for (int i = 0; i < 40; ++i) {
      if (!writeFileAtomically(target, text)) ++failures;
    }
  };
  std::thread first(writer, std::cref(a));
  std::thread second(writer, std::cref(b));
  int torn = 0;
  std::thread reader([&] {
    while (!done) {
      // The store's own reader, as another instance reads the file.
      const FileContent seen = readWholeFile(target);
      if (!seen.read() || (seen.bytes != a && seen.bytes != b)) ++torn;
#if defined(_WIN32)
      // Windows replaces no file that is open, even for a reader that shares
      // its deletion: a reader that never pauses would hold the writers off
      // for good, as no real reader of a preset does.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
    }
  });
  first.join();
  second.join();
  done = true;
  reader.join();

  EXPECT_EQ(failures, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(folderNames(folder.path()), std::set<std::string>{"favourites.list"});
}

}  // namespace
}  // namespace kit
