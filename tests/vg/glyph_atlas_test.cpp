// The glyph atlas packs without overlap, grows, and says when it is full.

#include <gtest/gtest.h>

#include <vector>

#include "platform/vg/glyph_atlas.h"

namespace {

using vg::detail::GlyphAtlas;

struct Box {
  int x, y, w, h;
};

bool overlaps(const Box& a, const Box& b) {
  // Every glyph keeps a blank texel on each side.
  return a.x - 1 < b.x + b.w + 1 && b.x - 1 < a.x + a.w + 1 && a.y - 1 < b.y + b.h + 1 &&
         b.y - 1 < a.y + a.h + 1;
}

TEST(GlyphAtlas, AllocationsKeepApartAndInside) {
  GlyphAtlas atlas(64, 64, 256, 256);
  std::vector<Box> boxes;
  for (int i = 0; i < 200; ++i) {
    const int w = 3 + (i * 7) % 13, h = 4 + (i * 5) % 11;
    int x = 0, y = 0;
    ASSERT_TRUE(atlas.allocate(w, h, x, y)) << i;
    const Box b{x, y, w, h};
    EXPECT_GE(b.x, 1);
    EXPECT_GE(b.y, 1);
    EXPECT_LE(b.x + b.w + 1, atlas.width());
    EXPECT_LE(b.y + b.h + 1, atlas.height());
    for (const Box& o : boxes) ASSERT_FALSE(overlaps(b, o)) << i;
    boxes.push_back(b);
  }
  EXPECT_GT(atlas.height(), 64) << "it grew";
}

TEST(GlyphAtlas, GrowingKeepsWhatWasWritten) {
  GlyphAtlas atlas(16, 16, 64, 64);
  int x = 0, y = 0;
  ASSERT_TRUE(atlas.allocate(4, 4, x, y));
  const std::vector<unsigned char> glyph(16, 200);
  atlas.write(x, y, 4, 4, glyph.data(), 4);
  EXPECT_EQ(atlas.dirtyTop(), y);
  EXPECT_EQ(atlas.dirtyBottom(), y + 4);
  for (int i = 0; i < 40; ++i) {
    int gx = 0, gy = 0;
    ASSERT_TRUE(atlas.allocate(6, 6, gx, gy));
  }
  EXPECT_TRUE(atlas.resized());
  EXPECT_EQ(atlas.pixels()[static_cast<std::size_t>((y + 1) * atlas.width() + x + 1)], 200);
  atlas.markClean();
  EXPECT_FALSE(atlas.resized());
  EXPECT_EQ(atlas.dirtyTop(), atlas.dirtyBottom());
}

TEST(GlyphAtlas, FullAtItsLargestSizeThenClearedForReuse) {
  GlyphAtlas atlas(16, 16, 32, 32);
  int x = 0, y = 0, placed = 0;
  while (atlas.allocate(8, 8, x, y)) ++placed;
  EXPECT_EQ(placed, 9) << "three rows of three 10-texel cells";
  EXPECT_FALSE(atlas.allocate(40, 2, x, y)) << "wider than the largest atlas";
  atlas.clear();
  EXPECT_TRUE(atlas.allocate(8, 8, x, y));
  EXPECT_EQ(atlas.width(), 32) << "clearing keeps the grown size";
}

}  // namespace
