// Writes 8-bit RGBA pixels as a PNG file, replacing the target only when the
// whole file could be written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace gallery {

// rows are top first, stride = width x 4. False when the pixels do not fit
// the size or the file cannot be written; the target then keeps its old
// content.
bool writePng(const std::filesystem::path& target, int width, int height,
              std::span<const std::uint8_t> rgba);

}  // namespace gallery
