#include "kit/presets/preset_folder.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace kit {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// A data folder named by the environment is only trusted when absolute: a
// relative one would scatter presets into whatever folder the host runs in.
std::optional<fs::path> absoluteFolder(const char* name) {
  auto value = environmentValue(name);
  if (!value || value->empty()) return std::nullopt;
  fs::path folder(*value);
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

}  // namespace

fs::path resolvePresetFolder(std::string_view brandFolder, std::string_view pluginId) {
  const fs::path id{std::string(pluginId)};
  const fs::path brand{std::string(brandFolder)};

  if (auto presets = environmentValue("KIT_PRESETS")) return fs::path(*presets) / id;
  if (auto appData = environmentValue("APPDATA")) return fs::path(*appData) / brand / id;
#ifndef _WIN32
  if (auto dataHome = absoluteFolder("XDG_DATA_HOME")) return *dataHome / brand / id;
  if (auto home = absoluteFolder("HOME")) return *home / ".local" / "share" / brand / id;
#endif
  std::error_code error;
  fs::path temporary = fs::temp_directory_path(error);
  if (error || temporary.empty()) return {};
  return temporary / brand / id;
}

}  // namespace kit
