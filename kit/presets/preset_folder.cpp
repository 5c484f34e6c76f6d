#include "kit/presets/preset_folder.h"

#include <optional>
#include <string>
#include <system_error>

#include "kit/base/utf8_path.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace kit {
namespace fs = std::filesystem;

namespace {

std::optional<fs::path> environmentFolder(const char* name) {
  auto value = environmentUtf8(name);
  if (!value) return std::nullopt;
  return pathFromUtf8(*value);
}

#if !defined(_WIN32)
// A data folder named by the environment is only trusted when absolute: a
// relative one would scatter presets into whatever folder the host runs in.
std::optional<fs::path> absoluteFolder(const char* name) {
  auto folder = environmentFolder(name);
  if (!folder || folder->empty() || !folder->is_absolute()) return std::nullopt;
  return folder;
}
#endif

fs::path temporaryFolder() {
#if defined(_WIN32)
  // The documented answer fits in MAX_PATH + 1 characters and the trailing
  // separator; a longer one is asked for again at its size.
  std::wstring buffer(MAX_PATH + 2, L'\0');
  DWORD length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  if (length > buffer.size()) {
    buffer.assign(length, L'\0');
    length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
  }
  if (length == 0 || length > buffer.size()) return {};
  buffer.resize(length);
  return fs::path(buffer);
#else
  std::error_code error;
  fs::path temporary = fs::temp_directory_path(error);
  if (error) return {};
  return temporary;
#endif
}

}  // namespace

fs::path resolvePresetFolder(std::string_view brandFolder, std::string_view pluginId) {
  const fs::path id = pathFromUtf8(pluginId);
  const fs::path brand = pathFromUtf8(brandFolder);

  if (auto presets = environmentFolder("KIT_PRESETS")) return *presets / id;
  if (auto appData = environmentFolder("APPDATA")) return *appData / brand / id;
#if !defined(_WIN32)
  if (auto dataHome = absoluteFolder("XDG_DATA_HOME")) return *dataHome / brand / id;
  if (auto home = absoluteFolder("HOME")) return *home / ".local" / "share" / brand / id;
#endif
  const fs::path temporary = temporaryFolder();
  if (temporary.empty()) return {};
  return temporary / brand / id;
}

}  // namespace kit
