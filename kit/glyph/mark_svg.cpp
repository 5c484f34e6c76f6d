#include "kit/glyph/mark_svg.h"

#include "kit/glyph/mark_glow.h"
#include "kit/glyph/svg_pen.h"
#include "kit/glyph/trace_path.h"

namespace kit::glyph {
namespace {

constexpr int kCanvas = 256;
constexpr Box kMarkBox{32, 32, 192, 192};

std::string hex6(std::uint32_t colour) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string out(6, '0');
  for (int i = 5; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = kDigits[colour & 0xF];
    colour >>= 4;
  }
  return out;
}

}  // namespace

std::string markSvg(Mark mark, std::uint32_t colour) {
  SvgPen pen;
  tracePath(mark, kMarkBox, pen);
  const std::string canvas = std::to_string(kCanvas);

  std::string svg;
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + canvas + "\" height=\"" + canvas +
         "\" viewBox=\"0 0 " + canvas + " " + canvas + "\">\n";
  svg += "<g fill=\"none\" stroke=\"#" + hex6(colour & 0xFFFFFF) +
         "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  for (const GlowLayer& layer : markGlowLayers()) {
    svg += "<path stroke-width=\"" + formatFixed(layer.width, 2) + "\" stroke-opacity=\"" +
           formatFixed(layer.opacity, 3) + "\" d=\"" + pen.text() + "\"/>\n";
  }
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace kit::glyph
