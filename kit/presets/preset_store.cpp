#include "kit/presets/preset_store.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include "kit/base/utf8_path.h"
#include "kit/presets/atomic_file.h"
#include "kit/presets/favourites_file.h"
#include "kit/presets/file_lock.h"
#include "kit/presets/file_read.h"
#include "kit/presets/preset_folder.h"
#include "kit/presets/preset_name.h"

namespace kit {
namespace fs = std::filesystem;

namespace {

void applyMark(std::set<std::string>& names, std::string_view name, bool on) {
  if (on) {
    names.emplace(name);
  } else if (auto found = names.find(std::string(name)); found != names.end()) {
    names.erase(found);
  }
}

// Failure is not reported: the write that follows fails on its own.
void createFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
}

// A folder entry's name as UTF-8 bytes; nothing when it has none.
std::optional<std::string> narrowFileName(const fs::directory_entry& entry) {
  try {
    return utf8FromPath(entry.path().filename());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

PresetStore::PresetStore(std::string_view brandFolder, std::string_view pluginId)
    : PresetStore(resolvePresetFolder(brandFolder, pluginId)) {}

PresetStore::PresetStore(fs::path folder) : folder_(std::move(folder)) {
  if (folder_.empty()) return;
  favourites_ = readFavouritesFile(favouritesPath()).value_or(std::set<std::string>{});
}

std::string PresetStore::cleanPresetName(std::string_view name) {
  return kit::cleanPresetName(name);
}

fs::path PresetStore::userPresetPath(std::string_view name) const {
  return folder_ / pathFromUtf8(kit::cleanPresetName(name) + ".txt");
}

std::vector<std::string> PresetStore::userPresetNames() const {
  std::vector<std::string> names;
  if (folder_.empty()) return names;
  std::error_code error;
  fs::directory_iterator entries(folder_, error);
  // An error while stepping ends the listing with what was read so far: the
  // iterator cannot step past a broken entry.
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    auto fileName = narrowFileName(*entries);
    if (!fileName) continue;
    if (auto name = userPresetNameFromFileName(*fileName)) names.push_back(std::move(*name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> PresetStore::userPresetNameOf(const fs::path& path) const {
  if (folder_.empty()) return std::nullopt;
  std::optional<std::string> fileName;
  try {
    fileName = path.filename().string();
  } catch (const std::exception&) {
    return std::nullopt;  // not representable in the narrow encoding: never listed
  }
  auto name = userPresetNameFromFileName(*fileName);
  if (!name) return std::nullopt;
  // The same folder however it is spelled (relative, with "..", through a
  // link); equivalent also needs both to exist.
  std::error_code error;
  if (!fs::equivalent(path.parent_path(), folder_, error) || error) return std::nullopt;
  if (!fs::exists(fs::symlink_status(folder_ / *fileName, error)) || error) return std::nullopt;
  return name;
}

std::optional<std::string> PresetStore::readUserPreset(std::string_view name) const {
  // A name that cleans to nothing has no file: ".txt" alone is never listed;
  // nor has a device's name where a file of that name is the device.
  if (folder_.empty() || presetFileStem(name).empty()) return std::nullopt;
  FileContent file = readWholeFile(userPresetPath(name));
  if (!file.read()) return std::nullopt;
  return std::move(file.bytes);
}

bool PresetStore::writeUserPreset(std::string_view name, std::string_view text) {
  const std::string clean = presetFileStem(name);
  if (clean.empty() || folder_.empty()) return false;
  createFolder(folder_);
  return writeFileAtomically(userPresetPath(clean), text);
}

std::vector<PresetEntry> PresetStore::presetEntries(std::span<const FactoryPreset> factory) const {
  std::vector<PresetEntry> entries;
  entries.reserve(factory.size());
  for (const FactoryPreset& preset : factory) {
    entries.push_back({std::string(preset.name), std::string(preset.category),
                       isFavourite(preset.name)});
  }
  for (std::string& name : userPresetNames()) {
    const bool favourite = isFavourite(name);
    entries.push_back({std::move(name), "User", favourite});
  }
  return entries;
}

bool PresetStore::isFavourite(std::string_view name) const {
  return favourites_.contains(std::string(name));
}

fs::path PresetStore::favouritesPath() const {
  if (folder_.empty()) return {};
  return folder_ / "favourites.list";
}

fs::path PresetStore::favouritesLockPath() const {
  if (folder_.empty()) return {};
  return folder_ / "favourites.list.lock";
}

void PresetStore::setFavourite(std::string_view name, bool on) {
  if (!folder_.empty()) {
    createFolder(folder_);
    // Another instance, perhaps in another process, may have changed the
    // file since this one read it, or be about to: under the lock the read,
    // the change and the replace are one step for all of them. An
    // unreadable file is left alone rather than replaced blindly, and so is
    // a file whose lock cannot be had in time.
    if (auto lock = FileLock::acquire(favouritesLockPath(), kFavouritesLockWait)) {
      if (auto onDisk = readFavouritesFile(favouritesPath())) {
        for (const auto& [unsavedName, unsavedOn] : unsaved_) applyMark(*onDisk, unsavedName, unsavedOn);
        applyMark(*onDisk, name, on);
        if (writeFileAtomically(favouritesPath(), formatFavourites(*onDisk))) {
          favourites_ = std::move(*onDisk);
          unsaved_.clear();
          return;
        }
      }
    }
  }
  applyMark(favourites_, name, on);
  unsaved_.insert_or_assign(std::string(name), on);
}

}  // namespace kit
