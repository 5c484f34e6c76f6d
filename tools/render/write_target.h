// Where writing to a path really lands, and whether two paths name the same
// file. Outputs are written through symbolic links to the file they point
// at; anything that is not a regular file (a folder, a pipe, a device, a
// socket) is never replaced by one.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace render {

// The path at the end of the chain of symbolic links `path` starts (the
// path itself when it is none), whether or not a file is there yet.
// Throws ToolError("cannot write [what] "path": ...") for a folder, any
// other file that is not a regular file, and links that go round in a loop.
// `what` names the file in messages ("the state file"); an empty one is
// the audio output, whose message also offers standard output.
std::string writeTarget(const std::string& path, const std::string& what);

// What a path names, as far as telling two files apart goes: the device and
// inode of an existing file (through links), else the absolute path where
// it would be made, with every link on the way resolved.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;

  bool operator==(const FileIdentity& other) const;
};

std::optional<FileIdentity> identityOf(const std::string& path);
// The file behind an open descriptor (standard output, say), if it is one.
std::optional<FileIdentity> identityOfDescriptor(int fd);

}  // namespace render
