// The Windows side of reading a small file whole. Every kind of sharing is
// allowed, so that another process may replace the file while it is read
// (the reader keeps the old content). While a replace is under way Windows
// refuses new opens for a moment; such an open is tried again briefly.
#include "kit/presets/file_read.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kit {
namespace {

constexpr std::chrono::milliseconds kBusyRetryTime{500};

bool isFolder(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A file being replaced or deleted answers "sharing violation" or "access
// denied" (delete pending); a folder answers "access denied" for good.
bool busy(const std::filesystem::path& path, DWORD error) {
  return error == ERROR_SHARING_VIOLATION || (error == ERROR_ACCESS_DENIED && !isFolder(path));
}

HANDLE open(const std::filesystem::path& path, FileContent::Status& status) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + kBusyRetryTime;
  std::chrono::milliseconds pause{1};
  for (;;) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      status = FileContent::Status::Missing;
      return INVALID_HANDLE_VALUE;
    }
    status = FileContent::Status::Unreadable;
    if (!busy(path, error) || Clock::now() >= deadline) return INVALID_HANDLE_VALUE;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds{16});
  }
}

}  // namespace

FileContent readWholeFile(const std::filesystem::path& path) {
  FileContent result;
  HANDLE file = open(path, result.status);
  if (file == INVALID_HANDLE_VALUE) return result;
  // Only files on a disk: a device's name (CON) would wait for input.
  bool ok = ::GetFileType(file) == FILE_TYPE_DISK;
  char chunk[16384];
  while (ok) {
    DWORD got = 0;
    if (!::ReadFile(file, chunk, sizeof chunk, &got, nullptr)) ok = false;
    if (!ok || got == 0) break;
    result.bytes.append(chunk, got);
  }
  ::CloseHandle(file);
  if (!ok) {
    result.bytes.clear();
    result.status = FileContent::Status::Unreadable;
    return result;
  }
  result.status = FileContent::Status::Read;
  return result;
}

}  // namespace kit
