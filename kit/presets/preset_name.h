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
// no preset.
std::optional<std::string> userPresetNameFromFileName(std::string_view fileName);

}  // namespace kit
