// The Windows side of replacing a file whole: the new content goes to a
// fresh file beside the target, through to the disk, and is moved over the
// target with MoveFileExW. Windows refuses that move while another process
// has the target open without sharing its deletion (a reader, a virus
// scanner, another instance replacing it at the same moment), so the move
// is tried again for a short while before the write counts as failed.
#include "kit/presets/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace kit {
namespace fs = std::filesystem;

namespace {

constexpr std::chrono::milliseconds kMoveRetryTime{500};

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool close() {
    if (!valid()) return true;
    const bool closed = ::CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// Only a short prefix of the target's name goes into the temporary name,
// so that a target near the length limit still gets one that fits.
fs::path temporaryPath(const fs::path& target, unsigned long serial) {
  const std::wstring base = target.filename().native().substr(0, 40);
  const std::wstring name = L"." + base + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                            std::to_wstring(serial) + L".tmp";
  return target.parent_path() / name;
}

// CREATE_NEW makes two writers that picked the same name notice it; the
// later one moves on to the next serial number.
HANDLE createTemporary(const fs::path& target, fs::path& temporary) {
  static std::atomic<unsigned long> nextSerial{0};
  for (int attempt = 0; attempt < 64; ++attempt) {
    temporary = temporaryPath(target, nextSerial.fetch_add(1));
    HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    if (::GetLastError() != ERROR_FILE_EXISTS) return INVALID_HANDLE_VALUE;
  }
  return INVALID_HANDLE_VALUE;
}

bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// Errors that mean "someone holds the target just now", worth a retry.
bool heldByAnother(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

bool moveOver(const fs::path& temporary, const fs::path& target) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + kMoveRetryTime;
  std::chrono::milliseconds pause{1};
  for (;;) {
    if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return true;
    if (!heldByAnother(::GetLastError()) || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds{16});
  }
}

}  // namespace

bool writeFileAtomically(const fs::path& target, std::string_view bytes) {
  if (target.filename().empty()) return false;
  fs::path temporary;
  Handle file(createTemporary(target, temporary));
  if (!file.valid()) return false;

  bool ok = writeAll(file.get(), bytes);
  ok = ::FlushFileBuffers(file.get()) != 0 && ok;
  ok = file.close() && ok;
  ok = ok && moveOver(temporary, target);
  if (!ok) {
    ::DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace kit
