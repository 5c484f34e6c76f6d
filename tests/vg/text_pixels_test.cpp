// Text read back: where glyphs land against the measured advance and the
// alignment rules, fallback glyphs, wrapped text boxes, glyph caching.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/vg/gl_canvas.h"

namespace {

using vgtest::Canvas;

struct Ink {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;  // inclusive pixel bounds
  int peak = 0;
  bool any() const { return right >= 0; }
};

class TextPixels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!canvas.open(320, 160)) GTEST_SKIP() << "no OpenGL 3.3 context here";
    vgtest::loadEmbeddedFonts(canvas.ctx());
  }
  Ink ink(int threshold = 24) const {
    Ink k;
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        const int v = canvas.at(x, y).r;
        k.peak = std::max(k.peak, v);
        if (v < threshold) continue;
        k.left = std::min(k.left, x);
        k.right = std::max(k.right, x);
        k.top = std::min(k.top, y);
        k.bottom = std::max(k.bottom, y);
      }
    }
    return k;
  }
  std::vector<int> snapshot() const {
    std::vector<int> v;
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x) v.push_back(canvas.at(x, y).r);
    return v;
  }
  Canvas canvas;
};

void setFont(vg::Context& vg, const char* face, float size, int align) {
  vg.fontFace(face);
  vg.fontSize(size);
  vg.textAlign(align);
  vg.fillColor({1, 1, 1, 1});
}

// Text drawn where the advance of the text before it says it ends looks
// exactly like the whole text drawn at once.
TEST_F(TextPixels, AdvanceOfTextBoundsIsWhereTheTextEnds) {
  for (const char* face : {"mono", "text", "mono-medium"}) {
    for (float ratio : {1.0f, 2.0f}) {
      SCOPED_TRACE(testing::Message() << face << " ratio " << ratio);
      float returned = 0;
      canvas.frame(ratio, [&](vg::Context& vg) {
        setFont(vg, face, 14, vg::kAlignLeft | vg::kAlignBaseline);
        const float advance = vg.textBounds(20, 40, "Level ");
        returned = vg.text(20, 40, "Level ");
        EXPECT_FLOAT_EQ(returned, 20 + advance);
        vg.text(20 + advance, 40, "meter");
      });
      const std::vector<int> pieces = snapshot();
      canvas.frame(ratio, [&](vg::Context& vg) {
        setFont(vg, face, 14, vg::kAlignLeft | vg::kAlignBaseline);
        vg.text(20, 40, "Level meter");
      });
      // Kerning across the cut may shift the second half by a pixel part;
      // allow a little difference at glyph edges only.
      const std::vector<int> whole = snapshot();
      int differing = 0;
      for (std::size_t i = 0; i < whole.size(); ++i) differing += std::abs(whole[i] - pieces[i]) > 64;
      EXPECT_LE(differing, 6);
    }
  }
}

TEST_F(TextPixels, DrawnExtentMatchesTheMeasuredBox) {
  for (float ratio : {1.0f, 2.0f}) {
    SCOPED_TRACE(ratio);
    vg::Bounds box;
    float advance = 0;
    canvas.frame(ratio, [&](vg::Context& vg) {
      setFont(vg, "mono-medium", 20, vg::kAlignLeft | vg::kAlignBaseline);
      advance = vg.textBounds(10, 50, "HOLD", &box);
      vg.text(10, 50, "HOLD");
    });
    const Ink k = ink();
    ASSERT_TRUE(k.any());
    // Capitals sit on the baseline and inside the box; side bearings leave
    // at most a few pixels between the ink and the advance.
    const float px = ratio;
    EXPECT_NEAR(k.bottom + 1, 50 * px, 1.0f) << "baseline";
    EXPECT_GE(k.left, static_cast<int>(10 * px) - 1);
    EXPECT_LE(k.left, static_cast<int>((10 + 3) * px));
    EXPECT_LE(k.right + 1, static_cast<int>((10 + advance) * px) + 1);
    EXPECT_GE(k.right + 1, static_cast<int>((10 + advance - 3) * px));
    EXPECT_GE(k.top, static_cast<int>(box.minY * px));
    EXPECT_FLOAT_EQ(box.width(), advance);
    EXPECT_NEAR(box.height(), 20, 0.01f) << "the line box is the font size tall";
    // Sharp: stems reach full coverage.
    EXPECT_GE(k.peak, 250);
  }
}

TEST_F(TextPixels, AlignmentPlacesTheLineAroundThePoint) {
  struct Case {
    int align;
    const char* name;
  };
  const Case cases[] = {
      {vg::kAlignLeft | vg::kAlignTop, "left top"},
      {vg::kAlignCenter | vg::kAlignMiddle, "centre middle"},
      {vg::kAlignRight | vg::kAlignBottom, "right bottom"},
      {vg::kAlignCenter | vg::kAlignBaseline, "centre baseline"},
      {vg::kAlignRight | vg::kAlignMiddle, "right middle"},
  };
  const float x = 160, y = 80, size = 24;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float asc = 0, desc = 0, advance = 0;
    canvas.frame(1, [&](vg::Context& vg) {
      setFont(vg, "mono", size, c.align);
      vg.textMetrics(&asc, &desc, nullptr);
      advance = vg.textBounds(x, y, "HHH");
      vg.text(x, y, "HHH");
    });
    const Ink k = ink();
    ASSERT_TRUE(k.any());
    const float inkMid = (static_cast<float>(k.left) + static_cast<float>(k.right) + 1) / 2;
    float expectedAnchor = static_cast<float>(k.left);  // left: the ink starts at x
    if ((c.align & vg::kAlignCenter) != 0) expectedAnchor = inkMid;
    if ((c.align & vg::kAlignRight) != 0) expectedAnchor = static_cast<float>(k.right + 1);
    EXPECT_NEAR(expectedAnchor, x, (c.align & vg::kAlignCenter) != 0 ? 1.5f : 3.0f);
    EXPECT_NEAR(static_cast<float>(k.right + 1 - k.left), advance, 6);
    // Where the baseline went: capitals stand on it.
    const float baseline = static_cast<float>(k.bottom + 1);
    float expected = y;
    if ((c.align & vg::kAlignTop) != 0) expected = y + asc;
    if ((c.align & vg::kAlignMiddle) != 0) expected = y + (asc + desc) / 2;
    if ((c.align & vg::kAlignBottom) != 0) expected = y + desc;
    EXPECT_NEAR(baseline, expected, 1.0f);
    if ((c.align & vg::kAlignTop) != 0) {
      EXPECT_GE(k.top, static_cast<int>(y)) << "all below the top";
    }
    if ((c.align & vg::kAlignBottom) != 0) {
      EXPECT_LT(k.bottom, static_cast<int>(y)) << "all above the bottom";
    }
  }
}

// "text" has no Cyrillic; its fallback does. The glyph drawn through the
// fallback is the fallback font's own, at the same place and advance.
TEST_F(TextPixels, MissingGlyphsComeFromTheFallbackFont) {
  const char* word = "\xD0\x96\xCE\xBB";  // Zhe, lambda
  float viaFallback = 0, direct = 0;
  canvas.frame(1, [&](vg::Context& vg) {
    setFont(vg, "text", 30, vg::kAlignLeft | vg::kAlignBaseline);
    viaFallback = vg.textBounds(40, 80, word);
    vg.text(40, 80, word);
  });
  const std::vector<int> a = snapshot();
  canvas.frame(1, [&](vg::Context& vg) {
    setFont(vg, "fallback-regular", 30, vg::kAlignLeft | vg::kAlignBaseline);
    direct = vg.textBounds(40, 80, word);
    vg.text(40, 80, word);
  });
  EXPECT_GT(ink().right, 40);
  EXPECT_NEAR(viaFallback, direct, 0.01f);
  EXPECT_EQ(a, snapshot());
}

TEST_F(TextPixels, TextBoxWrapsIntoRowsAndItsBoundsCoverThem) {
  const std::string body = "Adds harmonics to the parts of a sound you pick";
  vg::Bounds b;
  float lineStep = 0, asc = 0, desc = 0;
  canvas.frame(1, [&](vg::Context& vg) {
    setFont(vg, "text", 13, vg::kAlignLeft | vg::kAlignTop);
    vg.lineHeight(1.4f);
    vg.textMetrics(&asc, &desc, &lineStep);
    b = vg.textBoxBounds(20, 10, 120, body);
    vg.textBox(20, 10, 120, body);
  });
  canvas.dump("textbox");
  // Rows of ink separated by empty scan lines.
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < canvas.height(); ++y) {
    bool any = false;
    for (int x = 0; x < canvas.width(); ++x) any = any || canvas.at(x, y).r > 24;
    if (any && !inBand) ++bands;
    inBand = any;
  }
  ASSERT_GE(bands, 3);
  const float rows = static_cast<float>(bands);
  EXPECT_NEAR(b.height(), (rows - 1) * lineStep + (asc - desc), 0.01f);
  EXPECT_NEAR(lineStep, 13 * 1.4f, 0.01f);
  EXPECT_LE(b.maxX, 20 + 120);
  EXPECT_GE(b.minX, 20);
  const Ink k = ink();
  EXPECT_GE(k.top, static_cast<int>(b.minY));
  EXPECT_LE(k.bottom, static_cast<int>(b.maxY) + 1);
  EXPECT_LE(k.right, 20 + 120);
}

TEST_F(TextPixels, CachedGlyphsAreNotRasterisedAgain) {
  auto draw = [&](float ratio) {
    canvas.frame(ratio, [&](vg::Context& vg) {
      setFont(vg, "mono", 11, vg::kAlignLeft | vg::kAlignTop);
      vg.text(10, 10, "BAND 1 AMOUNT 42 %");
    });
    return canvas.ctx().stats().glyphsRasterised;
  };
  EXPECT_GT(draw(1), 0);
  EXPECT_EQ(draw(1), 0) << "second frame at the same size";
  const Ink small = ink();
  EXPECT_GT(draw(2), 0) << "twice the pixel size is rasterised anew";
  const Ink large = ink();
  EXPECT_NEAR(static_cast<float>(large.bottom - large.top + 1), 2.0f * static_cast<float>(small.bottom - small.top + 1), 2.0f);
  EXPECT_EQ(draw(2), 0);
}

// Enough distinct glyph sizes to overflow even the largest atlas: the atlas
// is emptied and refilled mid-frame, and every text still shows.
TEST_F(TextPixels, FullAtlasIsFlushedAndTextStillDraws) {
  canvas.frame(1, [&](vg::Context& vg) {
    setFont(vg, "text", 10, vg::kAlignLeft | vg::kAlignTop);
    for (int i = 0; i < 90; ++i) {
      vg.fontSize(40 + static_cast<float>(i) * 1.25f);
      vg.text(0, 200, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    }
    vg.fontSize(30);
    vg.text(10, 10, "VISIBLE");
  });
  EXPECT_GE(canvas.ctx().stats().atlasResets, 1);
  const Ink k = ink();
  ASSERT_TRUE(k.any());
  EXPECT_LE(k.top, 20);
  EXPECT_GE(k.peak, 250);
}

}  // namespace
