#include "tools/render/pending_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "tools/render/write_target.h"
#include "tools/session/tool_error.h"

namespace render {

using session::ToolError;
using session::quoted;

namespace {

// The temporary files being written, for the signal handler: fixed
// buffers, since the handler may only call async-signal-safe functions.
constexpr int kSlots = 8;
constexpr std::size_t kPathBytes = 4096;
char gPendingPaths[kSlots][kPathBytes];
std::atomic<bool> gPending[kSlots];

extern "C" void removePendingAndDie(int signal) {
  for (int i = 0; i < kSlots; ++i)
    if (gPending[i].load()) ::unlink(gPendingPaths[i]);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

int freeSlot() {
  for (int i = 0; i < kSlots; ++i)
    if (!gPending[i].load()) return i;
  return -1;
}

constexpr int kWatchedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void watchSignals() {
  static const bool installed = [] {
    for (int s : kWatchedSignals) std::signal(s, removePendingAndDie);
    return true;
  }();
  (void)installed;
}

// Holds the watched signals back while a file comes into being and is
// written down for the handler, so that no signal finds a file the handler
// does not know yet; a signal that came meanwhile arrives at the end.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int s : kWatchedSignals) sigaddset(&held, s);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_;
};

constexpr std::string_view kTag = ".vexa-render-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomChars = 6;  // the XXXXXX of mkstemps
// A whole temporary name stays within the 255 bytes a file name may have.
constexpr std::size_t kMostNameBytes = 255 - 1 - kTag.size() - kRandomChars - kSuffix.size();

// The target's name as far as it fits into a temporary name, cut between
// two UTF-8 characters.
std::string nameStem(const std::string& name) {
  if (name.size() <= kMostNameBytes) return name;
  std::size_t cut = kMostNameBytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

// Removes the temporary files of ours in the folder that nobody writes any
// more: a writer holds its file locked from a moment after making it until
// it is renamed or removed, so an unlocked one that is not brand new was
// left by a run that died. Anything that goes wrong leaves the file alone.
void removeStaleTemporaries(const std::string& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* listing = ::fdopendir(dir);
  if (listing == nullptr) {
    ::close(dir);
    return;
  }
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (!PendingFile::isTemporaryName(name)) continue;
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    struct stat named {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_mtim.tv_sec + PendingFile::kStaleSeconds < now.tv_sec &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino)
      ::unlinkat(dir, name.c_str(), 0);
    ::close(fd);
  }
  ::closedir(listing);
}

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool PendingFile::isTemporaryName(const std::string& name) {
  const std::size_t tail = kTag.size() + kRandomChars + kSuffix.size();
  return name.size() > 1 + tail && name[0] == '.' &&
         name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0 &&
         name.compare(name.size() - tail, kTag.size(), kTag) == 0;
}

PendingFile::PendingFile(const std::string& target, const std::string& what)
    : target_(target), written_(writeTarget(target, what)), what_(what) {
  namespace fs = std::filesystem;
  const fs::path path(written_);
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  removeStaleTemporaries(folder.string());
  const std::string name =
      "." + nameStem(path.filename().string()) + std::string(kTag) + "XXXXXX" + std::string(kSuffix);
  std::string pattern = (folder / name).string();
  if (pattern.size() >= kPathBytes) throw ToolError(failure(std::strerror(ENAMETOOLONG)));
  watchSignals();
  SignalsHeld held;
  fd_ = ::mkstemps(pattern.data(), static_cast<int>(kSuffix.size()));
  if (fd_ < 0) throw ToolError(failure(std::strerror(errno)));
  // Held until the file is renamed or removed: the mark of a live writer.
  ::flock(fd_, LOCK_EX | LOCK_NB);
  temp_ = pattern;
  slot_ = freeSlot();
  if (slot_ >= 0) {
    std::memcpy(gPendingPaths[slot_], temp_.c_str(), temp_.size() + 1);
    gPending[slot_].store(true);
  }
}

void PendingFile::release() {
  if (slot_ >= 0) gPending[slot_].store(false);
  slot_ = -1;
}

PendingFile::~PendingFile() {
  if (!committed_) discard();
}

std::string PendingFile::failure(const std::string& why) const {
  return "cannot write " + (what_.empty() ? "" : what_ + " ") + quoted(target_) + ": " + why;
}

void PendingFile::write(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ToolError(failure(std::strerror(n < 0 ? errno : EIO)));
    done += static_cast<std::size_t>(n);
  }
}

void PendingFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // The handler keeps knowing the file until it is gone.
  if (!temp_.empty()) ::unlink(temp_.c_str());
  release();
  temp_.clear();
}

void PendingFile::commit() {
  struct stat existing {};
  const mode_t mode =
      ::stat(written_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
  int error = 0;
  if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) error = errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && ::rename(temp_.c_str(), written_.c_str()) != 0) error = errno;
  if (error != 0) {
    discard();
    throw ToolError(failure(std::strerror(error)));
  }
  release();
  committed_ = true;
}

}  // namespace render
