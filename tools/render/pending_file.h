// A temporary file beside a target, renamed over the target once it is
// complete. Until then it is removed on every way out: an error, a thrown
// exception, and Ctrl-C or a kill, so no half file is ever left behind. A
// target that is a symbolic link is written through: the file it points at
// is replaced, in its own folder, and the link stays.
//
// Only SIGKILL (or a crash) can leave a temporary file behind. Each one is
// locked while it is written, so the next run into the same folder knows
// the ones nobody writes any more and removes them.
#pragma once

#include <string>

namespace render {

class PendingFile {
 public:
  // Creates the temporary file (".NAME.vexa-render-XXXXXX.tmp" in the
  // folder of the file the target names), after removing the stale ones
  // there. Throws ToolError when the target is a folder or any other file
  // that is not a regular file, or nothing can be created beside it; `what`
  // names the file in messages ("the state file").
  explicit PendingFile(const std::string& target, const std::string& what = "");
  // Removes the temporary file unless commit succeeded.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  int fd() const { return fd_; }
  const std::string& target() const { return target_; }
  // Writes all the bytes; throws ToolError when the disk refuses.
  void write(const std::string& bytes);
  // "cannot write [what] "target": why", for every failure of this file.
  std::string failure(const std::string& why) const;
  // Flushes to the disk, gives the file the target's permissions (an
  // existing target's, else the usual ones for a new file), closes it and
  // renames it over the file the target names. Throws ToolError on failure.
  void commit();

  // Whether a file name is that of one of our temporary files.
  static bool isTemporaryName(const std::string& name);
  // A temporary file younger than this may still be about to be locked.
  static constexpr int kStaleSeconds = 10;

 private:
  void discard();
  // Stops the signal handler from removing the file.
  void release();

  std::string target_;
  std::string written_;  // the file the target names, through its links
  std::string what_;
  std::string temp_;
  int fd_ = -1;
  int slot_ = -1;  // of the signal handler's list
  bool committed_ = false;
};

}  // namespace render
