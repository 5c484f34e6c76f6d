// GL first: the project's GL header refuses to follow another one.
#include "platform/gl/gl.h"

#include "kit/shot/mark_export.h"

#include <fstream>
#include <memory>
#include <vector>

#include "kit/glyph/mark_image.h"
#include "kit/glyph/mark_svg.h"
#include "kit/shot/frame_shot.h"
#include "kit/shot/png_file.h"
#include "platform/vg/vg.h"

namespace kit::shot {
namespace {

void writeSvg(const std::string& path, glyph::Mark mark, std::uint32_t accent) {
  // Text mode: the file gets the platform's own line ends.
  std::ofstream out(path);
  out << glyph::markSvg(mark, accent);
}

// Draws one variant into the bound framebuffer and writes it. The pixels
// come out premultiplied, as GL blended them; a PNG holds straight colours,
// or every soft edge of the glow would darken.
void writeImage(vg::Context& context, vg::Framebuffer& target, glyph::Mark mark,
                std::uint32_t accent, bool dark, const std::string& path) {
  constexpr int kSize = glyph::kMarkImageSize;
  target.bind();
  glyph::drawMarkImage(context, mark, vg::hex(accent), dark);
  std::vector<std::uint8_t> rgba = readPixels(kSize, kSize);
  flipRows(rgba, kSize, kSize);
  unpremultiply(rgba);
  writePng(path, rgba, kSize, kSize);
}

}  // namespace

void exportMark(vg::Context& context, glyph::Mark mark, std::uint32_t accent, const std::string& prefix) {
  if (mark.empty()) return;
  writeSvg(prefix + ".svg", mark, accent);

  const unsigned previous = vg::Framebuffer::currentBinding();
  std::unique_ptr<vg::Framebuffer> target =
      vg::Framebuffer::create(context, glyph::kMarkImageSize, glyph::kMarkImageSize, vg::kImageFlipY);
  if (!target) return;
  writeImage(context, *target, mark, accent, false, prefix + ".png");
  writeImage(context, *target, mark, accent, true, prefix + "-dark.png");
  vg::Framebuffer::bindFramebuffer(previous);
  target.reset();
}

}  // namespace kit::shot
