// The pens and the path walker: SVG path text, number formatting, mapping
// records onto a box, and the glow layers of exported marks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kit/glyph/mark_glow.h"
#include "kit/glyph/sample_mark.h"
#include "kit/glyph/svg_pen.h"
#include "kit/glyph/trace_path.h"
#include "vexa/tables/mark.h"

namespace {

using kit::glyph::Box;
using kit::glyph::PathOp;
using kit::glyph::Point;

TEST(SvgPen, WritesCommandsWithControlPointsFirstAndSingleSpaces) {
  kit::glyph::SvgPen pen;
  EXPECT_EQ(pen.text(), "");
  pen.moveTo({0, 0});
  pen.lineTo({10, 0});
  pen.quadTo({10, 5}, {5, 10});
  pen.cubicTo({1, 2}, {3, 4}, {0.5f, 0.25f});
  EXPECT_EQ(pen.text(),
            "M 0.00 0.00 L 10.00 0.00 Q 10.00 5.00 5.00 10.00 C 1.00 2.00 3.00 4.00 0.50 0.25");
}

TEST(SvgPen, FormatsLikeTwoDecimalPrintf) {
  struct Case {
    double x;
    const char* text;
  };
  // The float values as a pen receives them; printf rounds their exact
  // binary value, so 0.125f (exact) rounds to even and 1.005f (just below)
  // rounds down.
  const Case cases[] = {
      {112.64f, "112.64"}, {78.08f, "78.08"}, {0.125f, "0.12"},  {0.375f, "0.38"},
      {1.005f, "1.00"},    {-2.5f, "-2.50"},  {-0.001f, "-0.00"}, {1e6f, "1000000.00"},
      {0, "0.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kit::glyph::formatFixed(c.x, 2), c.text) << c.x;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f", c.x);
    EXPECT_EQ(kit::glyph::formatFixed(c.x, 2), expected) << c.x;
  }
  EXPECT_EQ(kit::glyph::formatFixed(0.05f, 3), "0.050");
  EXPECT_EQ(kit::glyph::formatFixed(1, 3), "1.000");
}

// Remembers every call, for checking what tracePath hands on.
struct RecordingPen final : kit::glyph::Pen {
  std::vector<std::pair<char, std::vector<Point>>> calls;
  void moveTo(Point e) override { calls.push_back({'M', {e}}); }
  void lineTo(Point e) override { calls.push_back({'L', {e}}); }
  void quadTo(Point c, Point e) override { calls.push_back({'Q', {c, e}}); }
  void cubicTo(Point c1, Point c2, Point e) override { calls.push_back({'C', {c1, c2, e}}); }
};

TEST(TracePath, MapsEveryKindOntoTheBoxAndSkipsUnknownKinds) {
  const PathOp ops[] = {
      {0, 0, 0, 0, 0, 0, 0},
      {1, 1, 0, 0, 0, 0, 0},
      {7, 0.5f, 0.5f, 0, 0, 0, 0},  // no such kind
      {2, 1, 1, 0.5f, 0, 0, 0},
      {3, 0, 1, 0.25f, 0.5f, 0.75f, 0.5f},
  };
  RecordingPen pen;
  kit::glyph::tracePath(ops, Box{10, 20, 100, 50}, pen);
  ASSERT_EQ(pen.calls.size(), 4u);
  const auto expect = [&](std::size_t i, char command, std::vector<Point> points) {
    ASSERT_EQ(pen.calls[i].first, command);
    ASSERT_EQ(pen.calls[i].second.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
      EXPECT_FLOAT_EQ(pen.calls[i].second[k].x, points[k].x) << i << " point " << k;
      EXPECT_FLOAT_EQ(pen.calls[i].second[k].y, points[k].y) << i << " point " << k;
    }
  };
  expect(0, 'M', {{10, 20}});
  expect(1, 'L', {{110, 20}});
  expect(2, 'Q', {{60, 20}, {110, 70}});
  expect(3, 'C', {{35, 45}, {85, 45}, {10, 70}});
}

TEST(TracePath, VexasMarkStartsAtItsFirstSparkleTip) {
  kit::glyph::SvgPen pen;
  kit::glyph::tracePath(vexa::mark(), Box{32, 32, 192, 192}, pen);
  EXPECT_EQ(pen.text().substr(0, 15), "M 112.64 78.08 ");
  // Two sparkles: two moves and eight quadratic curves.
  std::size_t moves = 0, quads = 0;
  for (char c : pen.text()) {
    moves += c == 'M';
    quads += c == 'Q';
  }
  EXPECT_EQ(moves, 2u);
  EXPECT_EQ(quads, 8u);
}

// The framework's own mark is there to show the helpers at work on every
// kind of record, so it must hold each kind and stay inside its box.
TEST(TracePath, TheSampleMarkHoldsEveryKindInsideItsBox) {
  RecordingPen pen;
  kit::glyph::tracePath(kit::glyph::sampleMark(), Box{0, 0, 1, 1}, pen);
  std::string kinds;
  for (const auto& [command, points] : pen.calls) {
    if (kinds.find(command) == std::string::npos) kinds += command;
    for (const Point& p : points)
      EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1) << command << " " << p.x << ", "
                                                                  << p.y;
  }
  EXPECT_EQ(kinds, "MLCQ");
}

TEST(MarkGlowLayers, SixteenNarrowingHalosThenTheCore) {
  const auto layers = kit::glyph::markGlowLayers();
  ASSERT_EQ(layers.size(), 17u);
  EXPECT_NEAR(layers[0].width, 72.96f, 1e-4);
  EXPECT_NEAR(layers[15].width, 18.96f, 1e-4);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_NEAR(layers[i].width, (1 - i / 16.0) * 57.6 + 15.36, 1e-4) << i;
    EXPECT_FLOAT_EQ(layers[i].opacity, 0.05f) << i;
    if (i > 0) {
      EXPECT_LT(layers[i].width, layers[i - 1].width) << i;
    }
  }
  EXPECT_FLOAT_EQ(layers[16].width, 15.36f);
  EXPECT_FLOAT_EQ(layers[16].opacity, 1.0f);
}

}  // namespace
