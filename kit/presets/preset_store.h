// The user presets and favourites of one plug-in: a folder shared by every
// instance of the plug-in on the machine. Main thread only.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/presets/factory_preset.h"

namespace kit {

class PresetStore {
 public:
  // Resolves the folder from the environment (see resolvePresetFolder) and
  // reads the favourites once. Creates nothing.
  PresetStore(std::string_view brandFolder, std::string_view pluginId);
  // Works in the given folder; an empty path means no folder at all.
  explicit PresetStore(std::filesystem::path folder);

  const std::filesystem::path& presetFolder() const { return folder_; }

  static std::string cleanPresetName(std::string_view name);
  // presetFolder / (clean name + ".txt").
  std::filesystem::path userPresetPath(std::string_view name) const;

  // Names of the ".txt" files in the folder, ascending by byte value. Read
  // from the disk on every call; a missing folder lists nothing.
  std::vector<std::string> userPresetNames() const;
  // The name userPresetNames lists for a path, when the path names an entry
  // of the preset folder (spelled any way that reaches it); nothing for a
  // path elsewhere, a missing entry or a file name the listing leaves out.
  std::optional<std::string> userPresetNameOf(const std::filesystem::path& path) const;
  // The whole file of the clean name, unchanged; nothing when it cannot be read.
  std::optional<std::string> readUserPreset(std::string_view name) const;
  // Replaces the file of the clean name as a whole, creating the folder when
  // needed. False, with any old file untouched, when the name cleans to
  // nothing, names a device (on Windows), or the file cannot be written.
  bool writeUserPreset(std::string_view name, std::string_view text);

  // Factory presets in their order, then the user presets as category
  // "User"; marks are matched by name alone.
  std::vector<PresetEntry> presetEntries(std::span<const FactoryPreset> factory) const;

  bool isFavourite(std::string_view name) const;
  // Changes one mark. Holding the favourites lock, the file is read again,
  // only this one change is applied to it and it is replaced, so marks that
  // other instances and processes made meanwhile or make at the same time
  // are kept; this instance then holds the file's set. When the file cannot
  // be read or written, or the lock is not had within kFavouritesLockWait,
  // the mark changes in memory only, and reaches the file with the next
  // change that does.
  void setFavourite(std::string_view name, bool on);
  const std::set<std::string>& favourites() const { return favourites_; }
  // presetFolder / "favourites.list"; empty when there is no folder.
  std::filesystem::path favouritesPath() const;
  // presetFolder / "favourites.list.lock", made by the first change and left
  // in place; empty when there is no folder.
  std::filesystem::path favouritesLockPath() const;
  // Another process holds the lock only while it reads and replaces the
  // small file; far longer means it hangs, and the editor must not.
  static constexpr std::chrono::milliseconds kFavouritesLockWait{1000};

 private:
  std::filesystem::path folder_;
  std::set<std::string> favourites_;
  // Marks changed in memory only, by name, with their last state.
  std::map<std::string, bool> unsaved_;
};

}  // namespace kit
