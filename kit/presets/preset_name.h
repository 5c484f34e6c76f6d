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

// Whether Windows keeps the name for a device: CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9 (and the console's CONIN$ and CONOUT$), in any letter
// case, alone or before an extension ("nul.txt", "Com1.tar.gz"), also with
// spaces before the extension. A file of that name opens the device there:
// reading a preset "CON" would wait for the console.
bool isWindowsDeviceName(std::string_view name);

// The name a preset's file is saved and read under (without ".txt"): the
// clean name, or empty when there is none on this system, that is when it
// cleans to nothing or, on Windows, names a device.
std::string presetFileStem(std::string_view name);

// The preset name a folder entry stands for: the file name without ".txt"
// (compared case-sensitively). A bare ".txt" or any other name stands for
// no preset, and so does a name that cleanPresetName would change (a
// hand-made file with an accented letter, a leading dot or spaces at its
// ends): loading goes through the clean name, so such an entry would load
// another file or none. Every file the plug-in saves has a clean name. A
// device's name on Windows stands for no preset either.
std::optional<std::string> userPresetNameFromFileName(std::string_view fileName);

}  // namespace kit
