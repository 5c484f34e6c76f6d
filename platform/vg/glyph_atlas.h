#pragma once
// The glyph atlas: one 8-bit coverage image that glyph bitmaps are packed
// into on shelves (rows of similar height). It starts small, doubles when
// full up to its maximum, and only then reports that it must be emptied.
// The pixels are kept here; the renderer uploads the rows that changed.

#include <cstdint>
#include <vector>

namespace vg::detail {

class GlyphAtlas {
 public:
  GlyphAtlas(int width, int height, int maxWidth, int maxHeight);

  // Room for a w x h bitmap (plus a blank border); false when even the
  // largest atlas is full.
  bool allocate(int w, int h, int& x, int& y);
  void write(int x, int y, int w, int h, const unsigned char* src, int stride);
  void clear();  // forgets every glyph; size stays

  int width() const { return width_; }
  int height() const { return height_; }
  const unsigned char* pixels() const { return pixels_.data(); }

  // Rows [dirtyTop, dirtyBottom) changed since the last markClean (empty
  // when equal); resized() says the whole image must be sent again.
  int dirtyTop() const { return dirtyTop_; }
  int dirtyBottom() const { return dirtyBottom_; }
  bool resized() const { return resized_; }
  void markClean();

 private:
  struct Shelf {
    int y, height, used;
  };
  bool grow();

  int width_, height_, maxWidth_, maxHeight_;
  std::vector<unsigned char> pixels_;
  std::vector<Shelf> shelves_;
  int nextShelfY_ = 0;
  int dirtyTop_ = 0, dirtyBottom_ = 0;
  bool resized_ = true;
};

}  // namespace vg::detail
