// vg-gallery OUT.png [--zoom Z]: draws the gallery of the editor's drawing
// helpers offscreen in the "caldo" theme and writes it as a PNG of
// round(1016 Z) x round(632 Z) pixels.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kit/draw/fonts_load.h"
#include "kit/draw/theme.h"
#include "kit/glyph/sample_mark.h"
#include "kit/presets/atomic_file.h"
#include "kit/shot/png_file.h"
#include "platform/gl/gl.h"
#include "platform/vg/vg.h"
#include "platform/window/offscreen_gl.h"
#include "tools/gallery/gallery_frame.h"

namespace {

constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4;

int usage(const char* message) {
  std::fprintf(stderr, "vg-gallery: %s\nusage: vg-gallery OUT.png [--zoom Z]  (Z from %g to %g)\n",
               message, kMinZoom, kMaxZoom);
  return 2;
}

bool parseZoom(std::string_view text, double& zoom) {
  double z = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), z);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (!(z >= kMinZoom && z <= kMaxZoom)) return false;
  zoom = z;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  double zoom = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--zoom") {
      if (i + 1 >= argc) return usage("--zoom needs a value");
      if (!parseZoom(argv[++i], zoom)) return usage("the zoom is not a number in range");
    } else if (!arg.empty() && arg[0] == '-') {
      return usage("unknown option");
    } else if (out.empty()) {
      out = arg;
    } else {
      return usage("only one output file");
    }
  }
  if (out.empty()) return usage("no output file");

  auto gl = native::OffscreenGl::create();
  if (!gl) {
    std::fprintf(stderr, "vg-gallery: no OpenGL 3.3 context (is a display there?)\n");
    return 1;
  }
  auto ctx = vg::Context::create(vg::kAntialias | vg::kStencilStrokes);
  if (!ctx) {
    std::fprintf(stderr, "vg-gallery: the drawing context could not be made\n");
    return 1;
  }
  if (!kit::ui::loadFonts(*ctx)) {
    std::fprintf(stderr, "vg-gallery: the fonts could not be registered\n");
    return 1;
  }
  const int width = static_cast<int>(std::lround(gallery::kWidth * zoom));
  const int height = static_cast<int>(std::lround(gallery::kHeight * zoom));
  auto target = vg::Framebuffer::create(*ctx, width, height, 0);
  if (!target) {
    std::fprintf(stderr, "vg-gallery: no %d x %d framebuffer\n", width, height);
    return 1;
  }

  kit::ui::currentTheme = &kit::ui::findTheme("caldo");
  target->bind();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  ctx->beginFrame(gallery::kWidth, gallery::kHeight, static_cast<float>(zoom));
  gallery::drawGallery(*ctx, kit::glyph::sampleMark(), zoom);
  ctx->endFrame();

  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL's first row is the bottom one; the picture's is the top.
  std::vector<std::uint8_t> rows(pixels.size());
  for (int y = 0; y < height; ++y) {
    const auto* from = pixels.data() + static_cast<std::size_t>(height - 1 - y) * stride;
    std::copy(from, from + stride, rows.data() + static_cast<std::size_t>(y) * stride);
  }
  vg::Framebuffer::unbind();
  target.reset();
  ctx.reset();

  // Replaced only when the whole picture could be written.
  const std::string png = kit::shot::encodePng(rows, width, height);
  if (png.empty() || !kit::writeFileAtomically(out, png)) {
    std::fprintf(stderr, "vg-gallery: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
