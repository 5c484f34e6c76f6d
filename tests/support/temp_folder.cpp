#include "tests/support/temp_folder.h"

#include <stdlib.h>  // mkdtemp

#include <random>
#include <system_error>

namespace test_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view prefix) {
#if defined(_WIN32)
  // No mkdtemp: a random name, and create_directory says whether it was new.
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::error_code error;
  const fs::path root = fs::temp_directory_path(error);
  if (error) return;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = root / (std::string(prefix) + "-" + std::to_string(random() % 1000000000));
    if (fs::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
  }
#else
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
#endif
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  std::error_code error;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto it = fs::recursive_directory_iterator(path_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
  }
  fs::remove_all(path_, error);
}

}  // namespace test_support
