#include "kit/ui/help_overlay.h"

#include <algorithm>
#include <string>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/ui/chrome.h"
#include "kit/ui/view.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {

constexpr float kInset = 12;        // text inside the panel
constexpr float kBodyTop = 31;      // body text below the panel's top
constexpr float kTextWidth = 246;   // wrapping width of the body
constexpr float kEdge = 8;          // the panel keeps this far from the view's edges

// The body's text setting; measuring and drawing must use the same one.
void bodySetting(vg::Context& ctx) {
  ctx.fontFace("text");
  ctx.fontSize(13);
  ctx.letterSpacing(0);
  ctx.lineHeight(1.4f);
  ctx.textAlign(vg::kAlignLeft | vg::kAlignTop);
}

float boxHeight(vg::Context& ctx, std::string_view text) {
  return ctx.textBoxBounds(0, 0, kTextWidth, text).height();
}

}  // namespace

Point placeHelpPanel(const std::optional<Rect>& pointed, float viewWidth, float viewHeight,
                     float panelHeight) {
  float x0 = (viewWidth - kHelpPanelWidth) / 2;
  float y0 = 64;
  if (pointed) {
    x0 = pointed->x + pointed->width / 2 - kHelpPanelWidth / 2;
    y0 = pointed->y + pointed->height + 10;
    if (y0 + panelHeight > viewHeight - kEdge) y0 = pointed->y - 10 - panelHeight;
  }
  const float maxX = viewWidth - kHelpPanelWidth - kEdge;
  const float maxY = viewHeight - kEdge - panelHeight;
  const float x = x0 > maxX ? maxX : std::max(x0, kEdge);
  const float y = y0 > maxY ? maxY : std::max(y0, kHeaderHeight + kEdge);
  return {x, y};
}

void drawHelpOverlay(vg::Context& ctx, const View& view) {
  const Theme& theme = *currentTheme;
  const float W = view.width(), H = view.height();

  // The header stays undimmed, so its help button reads as the way out.
  ctx.beginPath();
  ctx.rect(0, kHeaderHeight, W, H - kHeaderHeight);
  ctx.fillColor(colour(palette::kWell, palette::kDimmerAlpha));
  ctx.fill();

  const Widget* pointed = view.pointed();
  std::optional<Help> pointedHelp = pointed ? pointed->describe() : std::nullopt;
  if (!pointedHelp) pointed = nullptr;

  for (const auto& widget : view.widgets()) {
    if (!widget->describe()) continue;
    const bool isPointed = widget.get() == pointed;
    const float m = isPointed ? 2.0f : 1.0f;
    const float g = 3 + m / 2;
    roundedBox(ctx, {widget->x - g, widget->y - g, widget->width + 2 * g, widget->height + 2 * g},
               4);
    ctx.strokeColor(isPointed ? colour(theme.accentHot) : colour(theme.accent, 0.55f));
    ctx.strokeWidth(m);
    ctx.stroke();
  }

  const ViewTexts& texts = view.texts();
  const std::string& title = pointedHelp ? pointedHelp->title : texts.name;
  const std::string& body = pointedHelp ? pointedHelp->text : texts.description;

  bodySetting(ctx);
  const float b = boxHeight(ctx, body);
  const float h = pointed ? 0 : boxHeight(ctx, kHelpHint) + 10;
  const float P = b + 43 + h;
  const Point at = placeHelpPanel(pointed ? std::optional<Rect>(pointed->rect()) : std::nullopt,
                                  W, H, P);
  const float x = at.x, y = at.y;

  roundedBox(ctx, {x, y, kHelpPanelWidth, P}, 4);
  ctx.fillColor(colour(palette::kWell));
  ctx.fill();
  roundedBox(ctx, {x + 0.5f, y + 0.5f, kHelpPanelWidth - 1, P - 1}, 4);
  ctx.strokeColor(colour(palette::kLine));
  ctx.strokeWidth(1);
  ctx.stroke();

  const int topLeft = vg::kAlignLeft | vg::kAlignTop;
  drawCaps(ctx, x + kInset, y + kInset, title, colour(theme.accentText), topLeft);
  if (!pointed) {
    if (!texts.version.empty())
      drawCaps(ctx, x + kInset + measureCaps(ctx, title) + 8, y + kInset, texts.version,
               colour(palette::kDim), topLeft);
    if (!texts.brand.empty())
      drawCaps(ctx, x + kHelpPanelWidth - kInset, y + kInset, texts.brand, colour(palette::kDim),
               vg::kAlignRight | vg::kAlignTop);
  }

  bodySetting(ctx);
  ctx.fillColor(colour(palette::kBright));
  ctx.textBox(x + kInset, y + kBodyTop, kTextWidth, body);
  if (!pointed) {
    ctx.fillColor(colour(palette::kDim));
    ctx.textBox(x + kInset, y + kBodyTop + b + 10, kTextWidth, kHelpHint);
  }
}

}  // namespace kit::ui
