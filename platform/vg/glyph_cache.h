#pragma once
// Rasterised glyphs in the atlas, keyed by font, glyph, pixel size (in
// quarter pixels) and horizontal sub-pixel position (quarters). A glyph is
// rasterised once and then reused every frame until the atlas is emptied.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/vg/font_set.h"
#include "platform/vg/glyph_atlas.h"

namespace vg::detail {

struct GlyphSlot {
  int x = 0, y = 0, w = 0, h = 0;  // texels in the atlas; w = 0 for blank glyphs
  int left = 0, top = 0;           // bitmap offset from the pen, pixels (top < 0 above)
};

class GlyphCache {
 public:
  static constexpr int kSubpixelSteps = 4;
  // Glyphs larger than this many pixels are not drawn.
  static constexpr float kMaxPixelSize = 512;

  GlyphCache();

  // The glyph at a pixel size and sub-pixel step, rasterised on first use.
  // Null when the atlas is full: the caller draws what it has, calls clear()
  // and asks again.
  const GlyphSlot* get(FontSet& fonts, int font, int glyph, float pixelSize, int subpixel);
  void clear();

  GlyphAtlas& atlas() { return atlas_; }
  int rasterised() const { return rasterised_; }  // since creation
  int clears() const { return clears_; }

 private:
  GlyphAtlas atlas_;
  std::unordered_map<std::uint64_t, GlyphSlot> slots_;
  std::vector<unsigned char> scratch_;
  int rasterised_ = 0;
  int clears_ = 0;
};

// Quarter-pixel size used for rasterising and as the cache key.
int sizeKey(float pixelSize);

}  // namespace vg::detail
