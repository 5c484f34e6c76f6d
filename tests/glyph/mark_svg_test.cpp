// The mark as an SVG document, byte for byte.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kit/glyph/mark_glow.h"
#include "kit/glyph/mark_svg.h"
#include "kit/glyph/svg_pen.h"
#include "kit/glyph/trace_path.h"
#include "vexa/tables/mark.h"

namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start) + "<no line feed>");
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

const std::string kOpen =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">";

TEST(MarkSvg, AnEmptyMarkGivesSeventeenEmptyPaths) {
  const std::string svg = kit::glyph::markSvg({}, 0xEDB793);
  const auto l = lines(svg);
  ASSERT_EQ(l.size(), 21u) << svg;
  EXPECT_EQ(l[0], kOpen);
  EXPECT_EQ(l[1], "<g fill=\"none\" stroke=\"#edb793\" stroke-linecap=\"round\" stroke-linejoin=\"round\">");
  EXPECT_EQ(l[2], "<path stroke-width=\"72.96\" stroke-opacity=\"0.050\" d=\"\"/>");
  EXPECT_EQ(l[3], "<path stroke-width=\"69.36\" stroke-opacity=\"0.050\" d=\"\"/>");
  EXPECT_EQ(l[17], "<path stroke-width=\"18.96\" stroke-opacity=\"0.050\" d=\"\"/>");
  EXPECT_EQ(l[18], "<path stroke-width=\"15.36\" stroke-opacity=\"1.000\" d=\"\"/>");
  EXPECT_EQ(l[19], "</g>");
  EXPECT_EQ(l[20], "</svg>");
}

TEST(MarkSvg, EveryLayerCarriesTheMarksPathInTheExportBox) {
  kit::glyph::SvgPen pen;
  kit::glyph::tracePath(vexa::mark(), {32, 32, 192, 192}, pen);
  const std::string svg = kit::glyph::markSvg(vexa::mark(), 0xEDB793);
  const auto l = lines(svg);
  ASSERT_EQ(l.size(), 21u);
  const auto layers = kit::glyph::markGlowLayers();
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const std::string expected = "<path stroke-width=\"" + kit::glyph::formatFixed(layers[i].width, 2) +
                                 "\" stroke-opacity=\"" + kit::glyph::formatFixed(layers[i].opacity, 3) +
                                 "\" d=\"" + pen.text() + "\"/>";
    EXPECT_EQ(l[2 + i], expected) << i;
  }
  EXPECT_NE(l[2].find("d=\"M 112.64 78.08 Q "), std::string::npos) << l[2];
}

TEST(MarkSvg, TheColourIsSixLowerCaseDigitsOfTheLow24Bits) {
  struct Case {
    std::uint32_t colour;
    const char* hex;
  };
  const Case cases[] = {{0x000000, "000000"}, {0x0000AB, "0000ab"}, {0xFFFFFF, "ffffff"},
                        {0xFF123456, "123456"}};
  for (const Case& c : cases) {
    const std::string svg = kit::glyph::markSvg(vexa::mark(), c.colour);
    EXPECT_NE(svg.find(std::string("stroke=\"#") + c.hex + "\" "), std::string::npos) << c.hex;
  }
}

}  // namespace
