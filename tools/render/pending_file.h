// A temporary file beside a target, renamed over the target once it is
// complete. Until then it is removed on every way out: an error, a thrown
// exception, and Ctrl-C or a kill, so no half file is ever left behind.
#pragma once

#include <string>

namespace render {

class PendingFile {
 public:
  // Creates the temporary file (".NAME.XXXXXX.tmp" in the target's folder).
  // Throws RenderError when the target is a folder or nothing can be
  // created beside it; `what` names the file in messages ("the state file").
  explicit PendingFile(const std::string& target, const std::string& what = "");
  // Removes the temporary file unless commit succeeded.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  int fd() const { return fd_; }
  const std::string& target() const { return target_; }
  // Writes all the bytes; throws RenderError when the disk refuses.
  void write(const std::string& bytes);
  // "cannot write [what] "target": why", for every failure of this file.
  std::string failure(const std::string& why) const;
  // Flushes to the disk, gives the file the target's permissions (an
  // existing target's, else the usual ones for a new file), closes it and
  // renames it over the target. Throws RenderError on failure.
  void commit();

 private:
  void discard();
  // Stops the signal handler from removing the file.
  void release();

  std::string target_;
  std::string what_;
  std::string temp_;
  int fd_ = -1;
  int slot_ = -1;  // of the signal handler's list
  bool committed_ = false;
};

}  // namespace render
