// The stroke layers of an exported mark image: sixteen wide translucent
// strokes narrowing towards the core, then the core stroke itself. Sized for
// the 192-unit box of the 256-pixel image (15.36 is 8 % and 57.6 is 30 % of
// 192).
#pragma once

#include <array>
#include <cstddef>

namespace kit::glyph {

struct GlowLayer {
  float width = 0;
  float opacity = 0;
};

inline constexpr std::size_t kGlowLayerCount = 17;

constexpr std::array<GlowLayer, kGlowLayerCount> markGlowLayers() {
  constexpr float kCore = 15.36f;
  constexpr float kSpread = 57.6f;
  std::array<GlowLayer, kGlowLayerCount> layers{};
  for (std::size_t i = 0; i < 16; ++i)
    layers[i] = {(1.0f - static_cast<float>(i) / 16.0f) * kSpread + kCore, 0.05f};
  layers[16] = {kCore, 1.0f};
  return layers;
}

}  // namespace kit::glyph
