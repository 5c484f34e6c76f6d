#include "kit/presets/file_read.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The POSIX side; Windows has file_read_win32.cpp.

namespace kit {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

FileContent::Status statusOfFailedOpen(int error) {
  const bool missing = error == ENOENT || error == ENOTDIR;
  return missing ? FileContent::Status::Missing : FileContent::Status::Unreadable;
}

// Opens only regular files. A hand-made pipe or device under a preset's name
// would otherwise block the host's main thread or never end, so it counts
// as unreadable; the non-blocking open keeps a pipe from waiting for a writer.
File openForReading(const std::filesystem::path& path, FileContent::Status& status) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    status = statusOfFailedOpen(errno);
    return nullptr;
  }
  struct stat info {};
  File file;
  if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode)) {
    file.reset(::fdopen(descriptor, "rb"));
  }
  if (!file) {
    ::close(descriptor);
    status = FileContent::Status::Unreadable;
  }
  return file;
}

}  // namespace

FileContent readWholeFile(const std::filesystem::path& path) {
  FileContent result;
  File file = openForReading(path, result.status);
  if (!file) return result;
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
