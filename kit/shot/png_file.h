// The pixel work of screenshot mode, and the project's one PNG encoder: GL
// hands rows bottom-up and, from an offscreen image, with premultiplied
// colours; a PNG wants the top row first and straight colours.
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

// The bytes of a PNG file of width x height pixels, top row first, of
// `channels` bytes each (4: RGBA, 3: RGB). Empty when the size is not
// positive, the channels are neither, or the pixels do not fill the size.
std::string encodePng(std::span<const std::uint8_t> pixels, int width, int height, int channels = 4);

// Writes them as a PNG file. False when encodePng refuses the pixels or the
// file cannot be written.
bool writePng(const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
              int channels = 4);

}  // namespace kit::shot
