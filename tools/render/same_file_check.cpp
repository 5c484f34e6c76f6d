#include "tools/render/same_file_check.h"

#include "tools/session/tool_error.h"

namespace render {

using session::ToolError;
using session::quoted;

void refuseSameFiles(const std::vector<ArgumentFile>& files) {
  std::vector<std::optional<FileIdentity>> ids;
  for (const ArgumentFile& f : files) ids.push_back(f.identity ? f.identity : identityOf(f.path));
  for (std::size_t later = 0; later < files.size(); ++later) {
    if (!files[later].written || !ids[later]) continue;
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (!ids[earlier] || !(*ids[earlier] == *ids[later])) continue;
      const ArgumentFile& w = files[later];
      const ArgumentFile& other = files[earlier];
      throw ToolError("cannot write " + (w.writtenAs.empty() ? "" : w.writtenAs + " ") +
                      quoted(w.path) + ": it is the same file as " + other.role + " " +
                      quoted(other.path));
    }
  }
}

}  // namespace render
