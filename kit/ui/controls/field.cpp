#include "kit/ui/controls/field.h"

#include <cstdio>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {

std::string numberText(int number) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", number);
  return buffer;
}

}  // namespace

Field::Field(Rect rect, std::string fieldTitle, int fieldNumber)
    : Widget(rect), title(std::move(fieldTitle)), number(numberText(fieldNumber)) {}

void Field::draw(vg::Context& ctx) {
  roundedBox(ctx, rect(), 4);
  ctx.fillColor(colour(palette::kCaption));
  ctx.fill();
  const int align = vg::kAlignLeft | vg::kAlignMiddle;
  drawCaps(ctx, x + 8, y + 13, number, colour(currentTheme->accentText), align);
  drawCaps(ctx, x + 8 + measureCaps(ctx, number) + 8, y + 13, title, colour(palette::kDim), align);
}

}  // namespace kit::ui
