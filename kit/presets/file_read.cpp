#include "kit/presets/file_read.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace kit {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::FILE* openForReading(const std::filesystem::path& path) {
#ifdef _WIN32
  return ::_wfopen(path.c_str(), L"rb");
#else
  return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

FileContent readWholeFile(const std::filesystem::path& path) {
  FileContent result;
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(openForReading(path));
  if (!file) {
    // No such file, or a folder on the way is missing or is a file.
    const bool missing = errno == ENOENT || errno == ENOTDIR;
    result.status = missing ? FileContent::Status::Missing : FileContent::Status::Unreadable;
    return result;
  }
  char chunk[16384];
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    result.bytes.append(chunk, got);
    if (got < sizeof chunk) break;
  }
  if (std::ferror(file.get())) {
    result.bytes.clear();
    result.status = FileContent::Status::Unreadable;
    return result;
  }
  result.status = FileContent::Status::Read;
  return result;
}

}  // namespace kit
