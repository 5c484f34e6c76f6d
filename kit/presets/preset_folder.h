// Where a plug-in's user presets and favourites live on this machine.
#pragma once

#include <filesystem>
#include <string_view>

namespace kit {

// Resolves the folder from the process environment, in this order:
//   KIT_PRESETS / pluginId             (set, even when empty; no brand folder)
//   APPDATA / brandFolder / pluginId
//   XDG_DATA_HOME / brandFolder / pluginId     (not Windows; absolute only)
//   HOME/.local/share / brandFolder / pluginId (not Windows; absolute only)
//   temporary folder / brandFolder / pluginId
// The temporary folder comes last because it is emptied at reboot. When not
// even that exists the result is an empty path, which the store treats as
// "nowhere": nothing is listed and every write fails. Nothing is created.
std::filesystem::path resolvePresetFolder(std::string_view brandFolder,
                                          std::string_view pluginId);

}  // namespace kit
