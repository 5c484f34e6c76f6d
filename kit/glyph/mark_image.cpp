#include "kit/glyph/mark_image.h"

#include "kit/draw/theme.h"
#include "kit/glyph/mark_glow.h"
#include "kit/glyph/trace_path.h"
#include "kit/glyph/vg_pen.h"
#include "platform/gl/gl.h"
#include "platform/vg/vg.h"

namespace kit::glyph {

void drawMarkImage(vg::Context& context, Mark mark, vg::Color accent, bool dark) {
  constexpr float kSize = static_cast<float>(kMarkImageSize);
  glViewport(0, 0, kMarkImageSize, kMarkImageSize);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  context.beginFrame(kSize, kSize, 1);
  if (dark) {
    context.beginPath();
    context.rect(0, 0, kSize, kSize);
    context.fillColor(ui::colour(ui::palette::kWell));
    context.fill();
  }
  context.beginPath();
  VgPen pen(context);
  tracePath(mark, Box{32, 32, 192, 192}, pen);
  context.lineCap(vg::LineCap::Round);
  context.lineJoin(vg::LineJoin::Round);
  for (const GlowLayer& layer : markGlowLayers()) {
    context.strokeWidth(layer.width);
    context.strokeColor(vg::withAlpha(accent, layer.opacity));
    context.stroke();
  }
  context.endFrame();
}

}  // namespace kit::glyph
