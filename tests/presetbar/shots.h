// Pictures of the preset bar and the open preset browser as the product
// shows them, drawn offscreen and written as PNG files, to look at.
#pragma once

#include <filesystem>
#include <vector>

namespace presetbar_test {

// Draws every picture into the folder (its user presets and favourites go
// into a "presets" folder inside it) and returns the files written, or
// nothing when there is no display with OpenGL 3.3 or a file could not be
// written.
std::vector<std::filesystem::path> renderShots(const std::filesystem::path& folder);

}  // namespace presetbar_test
