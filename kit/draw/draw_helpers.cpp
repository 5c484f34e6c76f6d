#include "kit/draw/draw_helpers.h"

#include <algorithm>

#include "kit/draw/theme.h"

namespace kit::ui {

std::string toCaps(std::string_view text) {
  std::string caps(text);
  // The C library's rule in its classic locale, written out so that a
  // locale the host set cannot change it: only the 26 ASCII letters change,
  // and bytes of UTF-8 sequences pass untouched.
  for (char& c : caps) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') c = static_cast<char>(b - 'a' + 'A');
  }
  return caps;
}

namespace {

void setFont(vg::Context& context, std::string_view font, float size, float letterSpacing) {
  context.fontFace(font);
  context.fontSize(size);
  context.letterSpacing(letterSpacing);
}

}  // namespace

void drawText(vg::Context& context, float x, float y, std::string_view text, std::string_view font,
              float size, vg::Color colour, int align, float letterSpacing) {
  setFont(context, font, size, letterSpacing);
  context.fillColor(colour);
  context.textAlign(align);
  context.text(x, y, text);
  context.letterSpacing(0);
}

float measureText(vg::Context& context, std::string_view text, std::string_view font, float size,
                  float letterSpacing) {
  setFont(context, font, size, letterSpacing);
  const float width = context.textBounds(0, 0, text);
  context.letterSpacing(0);
  return width;
}

void drawCaps(vg::Context& context, float x, float y, std::string_view text, vg::Color colour,
              int align) {
  drawText(context, x, y, toCaps(text), kCapsFont, kCapsSize, colour, align, kCapsSpacing);
}

float measureCaps(vg::Context& context, std::string_view text) {
  return measureText(context, toCaps(text), kCapsFont, kCapsSize, kCapsSpacing);
}

void roundedBox(vg::Context& context, Rect box, float radius) {
  const float r = std::min({radius, box.width / 2, box.height / 2});
  context.beginPath();
  context.roundedRect(box.x, box.y, box.width, box.height, r);
}

void drawWell(vg::Context& context, Rect box, vg::Color face) {
  roundedBox(context, box, 3);
  context.fillColor(vg::lerp(colour(palette::kFace), colour(palette::kWell), 0.5f));
  context.fill();
  roundedBox(context, {box.x, box.y, box.width, box.height - 2}, 3);
  context.fillColor(face);
  context.fill();
}

void drawButton(vg::Context& context, Rect box, std::string_view label, bool active,
                bool hovered) {
  const Theme& t = *currentTheme;
  const std::uint32_t face = active ? t.accent : hovered ? palette::kFaceHover : palette::kFace;
  const std::uint32_t ink = active ? t.onAccent : hovered ? palette::kBright : palette::kDim;
  drawWell(context, box, colour(face));
  drawCaps(context, box.x + box.width / 2, box.y + (box.height - 2) / 2, label, colour(ink),
           vg::kAlignCenter | vg::kAlignMiddle);
}

void drawLamp(vg::Context& context, Point centre, bool on) {
  const Theme& t = *currentTheme;
  const float cx = centre.x;
  const float cy = centre.y;
  if (on) {
    const vg::Color accent = colour(t.accent);
    context.beginPath();
    context.circle(cx, cy, 10);
    context.fillPaint(context.radialGradient(cx, cy, 4, 10, vg::withAlpha(accent, 0.45f),
                                             vg::withAlpha(accent, 0)));
    context.fill();
    context.beginPath();
    context.circle(cx, cy, 4);
    context.fillColor(accent);
    context.fill();
  } else {
    context.beginPath();
    context.circle(cx, cy, 4);
    context.fillColor(colour(t.accentDim));
    context.fill();
  }
}

void glowStroke(vg::Context& context, vg::Color ink, float width, float glow) {
  if (glow > 0) {
    context.strokeWidth((8 * glow + 1) * width);
    context.strokeColor(vg::withAlpha(ink, 0.07f * glow));
    context.stroke();
    context.strokeWidth((3 * glow + 1) * width);
    context.strokeColor(vg::withAlpha(ink, 0.2f * glow));
    context.stroke();
  }
  context.strokeWidth(width);
  context.strokeColor(ink);
  context.stroke();
}

}  // namespace kit::ui
