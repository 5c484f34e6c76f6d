// The Windows side of the favourites lock: LockFileEx on a handle of the
// lock file, polled so that the wait stays bounded.
#include "kit/presets/file_lock.h"

#include <windows.h>

#include <algorithm>
#include <thread>

namespace kit {
namespace {

// Read access is enough to lock, and lets an existing lock file be used in
// a folder that is no longer writable (the creation then fails on its own).
// Sharing everything keeps other holders' opens from failing: the lock,
// not the open, is what they wait for.
HANDLE openLockFile(const std::filesystem::path& lockFile) {
  HANDLE file = ::CreateFileW(lockFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED)
    file = ::CreateFileW(lockFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return file;
  // A device's or a pipe's name opens something that is no file (folders do
  // not open without a flag asking for them).
  if (::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

bool tryLock(HANDLE file) {
  OVERLAPPED where{};
  return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &where) != 0;
}

}  // namespace

std::optional<FileLock> FileLock::acquire(const std::filesystem::path& lockFile,
                                          std::chrono::milliseconds wait) {
  using Clock = std::chrono::steady_clock;
  HANDLE file = openLockFile(lockFile);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const Clock::time_point deadline = Clock::now() + wait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (tryLock(file)) return FileLock(reinterpret_cast<std::intptr_t>(file));
    if (::GetLastError() != ERROR_LOCK_VIOLATION) break;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds{16});
  }
  ::CloseHandle(file);
  return std::nullopt;
}

FileLock::~FileLock() {
  // Closing the only handle of the file releases its lock.
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

}  // namespace kit
