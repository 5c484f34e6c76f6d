#include "platform/vg/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace vg::detail {
namespace {
constexpr int kPad = 1;  // blank texels around every glyph against filtering bleed
}

GlyphAtlas::GlyphAtlas(int width, int height, int maxWidth, int maxHeight)
    : width_(width), height_(height), maxWidth_(std::max(width, maxWidth)),
      maxHeight_(std::max(height, maxHeight)),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

bool GlyphAtlas::allocate(int w, int h, int& x, int& y) {
  const int pw = w + 2 * kPad, ph = h + 2 * kPad;
  if (pw > maxWidth_ || ph > maxHeight_) return false;
  for (;;) {
    // The lowest shelf that fits without wasting much of its height.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
      if (s.height >= ph && s.height <= ph + ph / 3 + 2 && s.used + pw <= width_) {
        if (best == nullptr || s.height < best->height) best = &s;
      }
    }
    if (best == nullptr && nextShelfY_ + ph <= height_ && pw <= width_) {
      shelves_.push_back({nextShelfY_, ph, 0});
      nextShelfY_ += ph;
      best = &shelves_.back();
    }
    if (best != nullptr) {
      x = best->used + kPad;
      y = best->y + kPad;
      best->used += pw;
      return true;
    }
    if (!grow()) return false;
  }
}

bool GlyphAtlas::grow() {
  if (height_ < maxHeight_) {
    // Taller: rows keep their places, the new rows start blank.
    height_ = std::min(height_ * 2, maxHeight_);
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
  } else if (width_ < maxWidth_) {
    // Wider: copy row by row; every shelf gains room at its right.
    const int w = std::min(width_ * 2, maxWidth_);
    std::vector<unsigned char> wider(static_cast<std::size_t>(w) * static_cast<std::size_t>(height_), 0);
    for (int row = 0; row < height_; ++row) {
      std::memcpy(wider.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w),
                  pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_),
                  static_cast<std::size_t>(width_));
    }
    pixels_.swap(wider);
    width_ = w;
  } else {
    return false;
  }
  resized_ = true;
  return true;
}

void GlyphAtlas::write(int x, int y, int w, int h, const unsigned char* src, int stride) {
  for (int row = 0; row < h; ++row) {
    std::memcpy(pixels_.data() + static_cast<std::size_t>(y + row) * static_cast<std::size_t>(width_) +
                    static_cast<std::size_t>(x),
                src + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride),
                static_cast<std::size_t>(w));
  }
  if (dirtyTop_ == dirtyBottom_) {
    dirtyTop_ = y;
    dirtyBottom_ = y + h;
  } else {
    dirtyTop_ = std::min(dirtyTop_, y);
    dirtyBottom_ = std::max(dirtyBottom_, y + h);
  }
}

void GlyphAtlas::clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  shelves_.clear();
  nextShelfY_ = 0;
  resized_ = true;
}

void GlyphAtlas::markClean() {
  dirtyTop_ = dirtyBottom_ = 0;
  resized_ = false;
}

}  // namespace vg::detail
