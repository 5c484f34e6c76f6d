#include "platform/vg/glyph_cache.h"

#include <stb/stb_truetype.h>

#include <cmath>

namespace vg::detail {

int sizeKey(float pixelSize) {
  if (!(pixelSize > 0) || !(pixelSize <= GlyphCache::kMaxPixelSize)) return 0;
  return static_cast<int>(std::lround(pixelSize * 4.0f));
}

GlyphCache::GlyphCache() : atlas_(512, 512, 2048, 2048) {}

const GlyphSlot* GlyphCache::get(FontSet& fonts, int font, int glyph, float pixelSize, int subpixel) {
  const int sk = sizeKey(pixelSize);
  static const GlyphSlot blank;
  if (sk <= 0 || pixelSize > kMaxPixelSize) return &blank;
  const std::uint64_t key = (static_cast<std::uint64_t>(font & 0xFF) << 56) |
                            (static_cast<std::uint64_t>(glyph & 0xFFFFFF) << 32) |
                            (static_cast<std::uint64_t>(sk & 0xFFFF) << 8) |
                            static_cast<std::uint64_t>(subpixel & 0xFF);
  if (auto it = slots_.find(key); it != slots_.end()) return &it->second;

  const stbtt_fontinfo& info = fonts.info(font);
  const float scale = fonts.unitScale(font) * (static_cast<float>(sk) / 4.0f);
  const float shift = static_cast<float>(subpixel) / kSubpixelSteps;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
  GlyphSlot slot;
  slot.left = x0;
  slot.top = y0;
  const int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    int ax = 0, ay = 0;
    if (!atlas_.allocate(w, h, ax, ay)) return nullptr;
    scratch_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    stbtt_MakeGlyphBitmapSubpixel(&info, scratch_.data(), w, h, w, scale, scale, shift, 0, glyph);
    atlas_.write(ax, ay, w, h, scratch_.data(), w);
    slot.x = ax;
    slot.y = ay;
    slot.w = w;
    slot.h = h;
    ++rasterised_;
  }
  return &slots_.emplace(key, slot).first->second;
}

void GlyphCache::clear() {
  slots_.clear();
  atlas_.clear();
  ++clears_;
}

}  // namespace vg::detail
