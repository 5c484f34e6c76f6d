#include "tools/session/module_location.h"

#include <filesystem>
#include <system_error>

namespace session {

namespace {

namespace fs = std::filesystem;

bool isFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool inside(const fs::path& path, const fs::path& folder) {
  const fs::path relative = path.lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::optional<std::string> findVexaModule() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && isFile(self.parent_path() / "velmo-vexa.clap"))
    return (self.parent_path() / "velmo-vexa.clap").string();
  const fs::path built = VEXA_BUILT_MODULE;
  // Relative to the folder of the installed programs, or absolute.
  const fs::path installed = fs::path(VEXA_INSTALLED_MODULE).is_absolute() || ec
                                 ? fs::path(VEXA_INSTALLED_MODULE)
                                 : (self.parent_path() / VEXA_INSTALLED_MODULE).lexically_normal();
  const bool fromBuildTree = !ec && inside(self, VEXA_BUILD_TREE);
  const fs::path first = fromBuildTree ? built : installed;
  const fs::path second = fromBuildTree ? installed : built;
  for (const fs::path* candidate : {&first, &second})
    if (isFile(*candidate)) return candidate->string();
  return std::nullopt;
}

}  // namespace session
