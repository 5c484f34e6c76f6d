#include "tools/render/pending_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/render/render_error.h"

namespace render {

namespace {

// The temporary files being written, for the signal handler: fixed
// buffers, since the handler may only call async-signal-safe functions.
constexpr int kSlots = 4;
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


mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

PendingFile::PendingFile(const std::string& target, const std::string& what)
    : target_(target), what_(what) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path path(target);
  if (fs::is_directory(path, ec)) throw RenderError(failure("it is a folder"));
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string name = path.filename().string();
  name.insert(0, 1, '.');
  name.append(".XXXXXX.tmp");
  std::string pattern = (folder / name).string();
  if (pattern.size() >= kPathBytes) throw RenderError(failure(std::strerror(ENAMETOOLONG)));
  watchSignals();
  SignalsHeld held;
  fd_ = ::mkstemps(pattern.data(), 4);
  if (fd_ < 0) throw RenderError(failure(std::strerror(errno)));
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
    if (n <= 0) throw RenderError(failure(std::strerror(n < 0 ? errno : EIO)));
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
      ::stat(target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
  int error = 0;
  if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) error = errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    discard();
    throw RenderError(failure(std::strerror(error)));
  }
  release();
  committed_ = true;
}

}  // namespace render
