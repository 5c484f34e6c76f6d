#include "kit/ui/presets/star.h"

#include <cmath>
#include <numbers>

#include "kit/draw/theme.h"

namespace kit::ui {

void starPath(vg::Context& ctx, Point centre) {
  ctx.beginPath();
  for (int k = 0; k < 10; ++k) {
    const float angle = static_cast<float>(k) * std::numbers::pi_v<float> / 5 -
                        std::numbers::pi_v<float> / 2;
    const float r = k % 2 == 0 ? kStarOuterRadius : kStarInnerRadius;
    const float px = centre.x + r * std::cos(angle);
    const float py = centre.y + r * std::sin(angle);
    if (k == 0)
      ctx.moveTo(px, py);
    else
      ctx.lineTo(px, py);
  }
  ctx.closePath();
}

void drawStar(vg::Context& ctx, Point centre, vg::Color c, bool filled) {
  if (!filled) {
    starPath(ctx, centre);
    ctx.fillColor(colour(palette::kMuted));
    ctx.fill();
    return;
  }
  ctx.beginPath();
  ctx.circle(centre.x, centre.y, kStarGlowRadius);
  ctx.fillPaint(ctx.radialGradient(centre.x, centre.y, kStarInnerRadius, kStarGlowRadius,
                                   vg::withAlpha(c, c.a * 0.45f), vg::withAlpha(c, 0)));
  ctx.fill();
  starPath(ctx, centre);
  ctx.fillColor(c);
  ctx.fill();
}

}  // namespace kit::ui
