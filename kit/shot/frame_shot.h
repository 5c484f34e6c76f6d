// A frame shot: the pixels of the framebuffer bound now, read back from GL
// and written as a PNG with the top row first. Called after a frame has
// been drawn and before it is presented.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kit::shot {

// width x height RGBA pixels of the bound framebuffer as GL hands them:
// rows bottom-up, packed without padding.
std::vector<std::uint8_t> readPixels(int width, int height);

// False when the size is empty or the file cannot be written; the editor
// carries on either way.
bool writeFrameShot(const std::string& path, int width, int height);

}  // namespace kit::shot
