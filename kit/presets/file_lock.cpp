#include "kit/presets/file_lock.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The POSIX side, with flock; Windows has file_lock_win32.cpp.
namespace kit {

namespace {

// Read-only is enough to lock, and lets an existing lock file be used in a
// folder that is no longer writable. The non-blocking open keeps a
// hand-made pipe of that name from waiting for a writer.
int openLockFile(const std::filesystem::path& lockFile) {
  const int descriptor = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (descriptor < 0) return -1;
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

}  // namespace

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& lockFile,
                                          std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  const int descriptor = openLockFile(lockFile);
  if (descriptor < 0) return std::nullopt;
  // Polled rather than a blocking wait, which could not be bounded; the
  // pause grows so that a long hold costs few wake-ups.
  const Clock::time_point deadline = Clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return FileLock(descriptor);
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds{16});
  }
  ::close(descriptor);
  return std::nullopt;
}

FileLock::~FileLock() {
  // Closing the only descriptor of the open file releases its lock.
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

}  // namespace kit
