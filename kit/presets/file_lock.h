// An advisory lock, exclusive across processes, on a lock file beside a
// file that several processes read, change and replace: while one holds it
// the others wait, so no change is lost between a read and a write.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace kit {

class FileLock {
 public:
  // Opens the lock file (creating it when missing; it stays, removing it
  // would let two processes lock different files) and waits at most wait
  // for the lock. Nothing when the file cannot be opened or made, is not a
  // regular file, cannot be locked, or another holder keeps it past the
  // wait. It may sleep, so main thread only, never the audio thread.
  static std::optional<FileLock> acquire(const std::filesystem::path& lockFile,
                                         std::chrono::milliseconds wait);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Releases the lock.
  ~FileLock();

 private:
  explicit FileLock(std::intptr_t handle) : handle_(handle) {}
  std::intptr_t handle_ = -1;  // the lock file's descriptor (or handle); -1 for none
};

}  // namespace kit
