#pragma once
// Colours as four floats 0..1, straight (not premultiplied) alpha.

#include <cstdint>

namespace vg {

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};

Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b);
Color rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
Color rgbf(float r, float g, float b);
Color rgbaf(float r, float g, float b, float a);
// 0xRRGGBB in the low 24 bits; alpha 1.
Color hex(std::uint32_t rrggbb);
// The same colour with its alpha replaced.
Color withAlpha(Color c, float a);
// The same colour with its alpha as a byte.
Color withAlphaByte(Color c, std::uint8_t a);
// Linear mix of every channel: t = 0 gives a, t = 1 gives b.
Color lerp(Color a, Color b, float t);

}  // namespace vg
