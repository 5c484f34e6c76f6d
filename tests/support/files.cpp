#include "tests/support/files.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <fstream>
#include <iterator>
#include <system_error>

namespace test_support {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::optional<std::string> fileBytes(const fs::path& path) {
  if (fs::is_directory(path)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> folderNames(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (auto it = fs::directory_iterator(folder, error);
       !error && it != fs::directory_iterator(); it.increment(error)) {
#if defined(_WIN32)
    const std::u8string name = it->path().filename().u8string();
    names.insert(std::string(name.begin(), name.end()));
#else
    names.insert(it->path().filename().string());
#endif
  }
  return names;
}

#if defined(_WIN32)
// Windows has no root; an administrator's writes obey the folders' rights.
bool runningAsRoot() { return false; }
#else
bool runningAsRoot() { return ::geteuid() == 0; }
#endif

}  // namespace test_support
