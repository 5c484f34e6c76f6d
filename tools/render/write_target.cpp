#include "tools/render/write_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/session/tool_error.h"

namespace render {

using session::ToolError;
using session::quoted;

namespace {

namespace fs = std::filesystem;

// As the kernel allows when it follows links itself.
constexpr int kMostLinks = 40;

const char* kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe (FIFO)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string failure(const std::string& path, const std::string& what, const std::string& why) {
  return "cannot write " + (what.empty() ? "" : what + " ") + quoted(path) + ": " + why;
}

// The end of the link chain; throws for a loop.
std::string followLinks(const std::string& path, const std::string& what) {
  fs::path at(path);
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at.string();
    std::error_code ec;
    const fs::path next = fs::read_symlink(at, ec);
    if (ec) throw ToolError(failure(path, what, ec.message()));
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  throw ToolError(failure(path, what, std::strerror(ELOOP)));
}

}  // namespace

std::string writeTarget(const std::string& path, const std::string& what) {
  // Asked of the path itself first: the kernel follows even the links that
  // name no path (/dev/stdout to a pipe), and so sees what is really there.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) throw ToolError(failure(path, what, "it is a folder"));
    throw ToolError(failure(path, what,
                            std::string("it is ") + kindOf(st.st_mode) +
                                ", and vexa-render only writes regular files" +
                                (what.empty() ? " (- writes the audio to standard output)" : "")));
  }
  return followLinks(path, what);
}

bool FileIdentity::operator==(const FileIdentity& other) const {
  if (exists != other.exists) return false;
  return exists ? device == other.device && inode == other.inode : path == other.path;
}

std::optional<FileIdentity> identityOf(const std::string& path) {
  FileIdentity id;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    return id;
  }
  // Not there yet: where it would be made, through every link.
  std::string end;
  try {
    end = followLinks(path, "");
  } catch (const ToolError&) {
    return std::nullopt;
  }
  std::error_code ec;
  const fs::path absolute = fs::absolute(end, ec);
  if (ec) return std::nullopt;
  id.path = fs::weakly_canonical(absolute, ec).string();
  if (ec) return std::nullopt;
  return id;
}

std::optional<FileIdentity> identityOfDescriptor(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileIdentity id;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  return id;
}

}  // namespace render
