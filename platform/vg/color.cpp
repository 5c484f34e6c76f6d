#include "platform/vg/color.h"

#include <algorithm>

namespace vg {

Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return rgba(r, g, b, 255); }

Color rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Color rgbf(float r, float g, float b) { return {r, g, b, 1.0f}; }

Color rgbaf(float r, float g, float b, float a) { return {r, g, b, a}; }

Color hex(std::uint32_t rrggbb) {
  return rgb(static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
             static_cast<std::uint8_t>(rrggbb));
}

Color withAlpha(Color c, float a) {
  c.a = a;
  return c;
}

Color withAlphaByte(Color c, std::uint8_t a) { return withAlpha(c, a / 255.0f); }

Color lerp(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace vg
