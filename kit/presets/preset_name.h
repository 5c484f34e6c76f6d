// How preset names become file names and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Keeps printable ASCII except <>:"/\|?* and trims spaces and full stops
// from both ends. The result is safe as one file-name component: it holds no
// separator and can be neither "." nor "..". It may be empty.
std::string cleanPresetName(std::string_view name);

// The preset name a folder entry stands for: the file name without ".txt"
// (compared case-sensitively). A bare ".txt" or any other name stands for
// no preset, and so does a name that cleanPresetName would change (a
// hand-made file with an accented letter, a leading dot or spaces at its
// ends): loading goes through the clean name, so such an entry would load
// another file or none. Every file the plug-in saves has a clean name.
std::optional<std::string> userPresetNameFromFileName(std::string_view fileName);

}  // namespace kit
