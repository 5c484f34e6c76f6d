// The POSIX side; Windows has atomic_file_win32.cpp.
#include "kit/presets/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace kit {
namespace fs = std::filesystem;

namespace {

unsigned long processId() { return static_cast<unsigned long>(::getpid()); }

// Only a short prefix of the target's name goes into the temporary name, so
// that a target whose name is near the file-name length limit still gets a
// temporary name that fits.
std::string temporaryName(const fs::path& target, unsigned long serial) {
  std::string base = target.filename().string().substr(0, 40);
  return "." + base + "." + std::to_string(processId()) + "-" + std::to_string(serial) + ".tmp";
}

// Opens a temporary file that did not exist before: the exclusive mode makes
// two writers that picked the same name notice it, and the later one moves on
// to the next serial number.
std::FILE* createTemporary(const fs::path& target, fs::path& temporary) {
  static std::atomic<unsigned long> nextSerial{0};
  for (int attempt = 0; attempt < 64; ++attempt) {
    temporary = target.parent_path() / temporaryName(target, nextSerial.fetch_add(1));
    errno = 0;
    std::FILE* file = std::fopen(temporary.c_str(), "wbx");
    if (file != nullptr) return file;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

bool flushToDisk(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  return ::fsync(::fileno(file)) == 0;
}

// Makes the rename itself survive a power cut; a folder that cannot be synced
// still holds the new file, so a failure here is not a failed write.
void syncFolder(const fs::path& folder) {
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  ::fsync(descriptor);
  ::close(descriptor);
}

}  // namespace

bool writeFileAtomically(const fs::path& target, std::string_view bytes) {
  if (target.filename().empty()) return false;
  fs::path temporary;
  std::FILE* file = createTemporary(target, temporary);
  if (file == nullptr) return false;

  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = flushToDisk(file) && ok;
  ok = std::fclose(file) == 0 && ok;

  std::error_code error;
  if (ok) {
    fs::rename(temporary, target, error);
    ok = !error;
  }
  if (!ok) {
    fs::remove(temporary, error);
    return false;
  }
  syncFolder(target.parent_path());
  return true;
}

}  // namespace kit
