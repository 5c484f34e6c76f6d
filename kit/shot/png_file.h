// The pixel work of screenshot mode: GL hands rows bottom-up and, from an
// offscreen image, with premultiplied colours; a PNG wants the top row first
// and straight colours.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kit::shot {

// Reverses the order of the rows of an RGBA image in place.
void flipRows(std::span<std::uint8_t> rgba, int width, int height);

// Turns premultiplied colours back into straight ones: each colour byte c of
// a pixel whose alpha a is neither 0 nor 255 becomes min(255, c * 255 / a).
void unpremultiply(std::span<std::uint8_t> rgba);

// Writes width x height RGBA pixels, top row first, as a 4-channel PNG.
// False when the file cannot be written (or the size is not positive).
bool writePng(const std::string& path, std::span<const std::uint8_t> rgba, int width, int height);

}  // namespace kit::shot
