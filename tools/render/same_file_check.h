// No output may be a file that another argument names: the input, a state
// file, the module, or another output. The files themselves are compared,
// not their spelling, so a link, a hard link or a "./" finds no way round.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/render/write_target.h"

namespace render {

struct ArgumentFile {
  std::string path;  // as typed, for messages
  std::string role;  // "the input", "the state file", ... for messages
  // For written files: how PendingFile names it in its messages ("" for
  // the audio output, "the state file" for --save-state).
  std::string writtenAs;
  bool written = false;
  // Given when the file is known by other means than its path (standard output).
  std::optional<FileIdentity> identity;
};

// Throws ToolError ("cannot write [what] "b": it is the same file as the
// input "a"") for the first written file that names the same file as an
// earlier one in the list; list what is read first.
void refuseSameFiles(const std::vector<ArgumentFile>& files);

}  // namespace render
