#include "kit/ui/controls/header.h"

#include <cstdio>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/glyph/draw_mark.h"
#include "kit/plugin/plugin.h"
#include "kit/ui/view.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {

constexpr float kMarkSize = 24;
constexpr float kMarkGlow = 0.5f;
constexpr std::string_view kTitleFont = "mono-medium";
constexpr float kTitleSize = 14;
constexpr float kTitleSpacing = 2;
constexpr float kButtonSize = 32;

}  // namespace

double nextZoom(double current) {
  for (double level : ZoomLevels)
    if (level > current + 0.01) return level;
  return ZoomLevels.front();
}

std::string zoomText(double zoom) {
  // Whole numbers only, so the decimal point of a foreign locale never shows.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.0f %%", zoom * 100);
  return buffer;
}

Header::Header(Plugin& owner, View& root, Rect rect)
    : Widget(rect), plugin(owner), view(root), name(owner.descriptor().name ? owner.descriptor().name : "") {}

Rect Header::helpButton() const {
  return {x + width - 112, y + (height - kButtonSize) / 2, kButtonSize, kButtonSize};
}

Rect Header::zoomButton() const {
  return {x + width - 72, y + (height - kButtonSize) / 2, 56, kButtonSize};
}

void Header::draw(vg::Context& ctx) {
  const Theme& theme = *currentTheme;
  const float m = y + height / 2;

  ctx.beginPath();
  ctx.moveTo(x, y + height - 0.5f);
  ctx.lineTo(x + width, y + height - 0.5f);
  ctx.strokeColor(colour(palette::kLine));
  ctx.strokeWidth(1);
  ctx.stroke();

  // With a credit line the wordmark and the name move up to make room.
  const Brand& brand = plugin.brand();
  const bool personal = &brand == &kPersonalBrand;
  const float b = personal ? m : m - 6;

  // A product without a mark leaves its place empty.
  glyph::drawMark(ctx, plugin.mark(), {x + 16, m - kMarkSize / 2, kMarkSize, kMarkSize},
                  colour(theme.accent), kMarkGlow);

  const float t = x + 16 + kMarkSize + 10;
  const int align = vg::kAlignLeft | vg::kAlignMiddle;
  drawText(ctx, t, b, brand.wordmark, kTitleFont, kTitleSize, colour(palette::kDim), align,
           kTitleSpacing);
  const float nameX = t + measureText(ctx, brand.wordmark, kTitleFont, kTitleSize, kTitleSpacing) + 10;
  drawText(ctx, nameX, b, toCaps(name), kTitleFont, kTitleSize, colour(theme.accentText), align,
           kTitleSpacing);
  if (!personal) {
    drawText(ctx, t, m + 9, toCaps(brand.credit), "mono", 9, colour(palette::kDim), align, 1);
  }

  const Rect help = helpButton();
  const Rect zoom = zoomButton();
  drawButton(ctx, help, "?", view.helpMode(), hovered && help.contains(hoverPosition));
  drawButton(ctx, zoom, zoomText(plugin.zoom()), false, hovered && zoom.contains(hoverPosition));
}

void Header::mouseDown(Point p, bool /*fine*/) {
  if (helpButton().contains(p)) {
    view.setHelpMode(!view.helpMode());
    view.setPointed(nullptr);
    view.closeMenu();
  } else if (zoomButton().contains(p)) {
    plugin.setZoom(nextZoom(plugin.zoom()));
  }
}

void Header::hover(Point p) { hoverPosition = p; }

}  // namespace kit::ui
