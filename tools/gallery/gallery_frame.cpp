#include "tools/gallery/gallery_frame.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "fonts/fonts.h"
#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/glyph/draw_mark.h"
#include "kit/ui/controls/field.h"
#include "kit/ui/controls/header.h"
#include "platform/vg/vg.h"

namespace gallery {
namespace {

using kit::ui::colour;
using kit::ui::Rect;
namespace palette = kit::ui::palette;

constexpr float kMargin = 24;
constexpr float kGutter = 16;
constexpr float kColumn = 312;
constexpr float kHeaderHeight = 56;
constexpr int kLeftMiddle = vg::kAlignLeft | vg::kAlignMiddle;
constexpr int kCentreMiddle = vg::kAlignCenter | vg::kAlignMiddle;
constexpr int kCentreTop = vg::kAlignCenter | vg::kAlignTop;

const kit::ui::Theme& theme() { return *kit::ui::currentTheme; }

float column(int index) { return kMargin + static_cast<float>(index) * (kColumn + kGutter); }

// A numbered caption with its contents' area.
Rect card(vg::Context& ctx, Rect box, std::string title, int number) {
  kit::ui::Field field(box, std::move(title), number);
  ctx.save();
  field.draw(ctx);
  ctx.restore();
  return field.contentArea();
}

void caption(vg::Context& ctx, float x, float y, std::string_view text) {
  kit::ui::drawCaps(ctx, x, y, text, colour(palette::kDim), kCentreTop);
}

void drawHeader(vg::Context& ctx, kit::glyph::Mark mark, double zoom) {
  const float m = kHeaderHeight / 2;
  ctx.beginPath();
  ctx.moveTo(0, kHeaderHeight - 0.5f);
  ctx.lineTo(kWidth, kHeaderHeight - 0.5f);
  ctx.strokeColor(colour(palette::kLine));
  ctx.strokeWidth(1);
  ctx.stroke();

  kit::glyph::drawMark(ctx, mark, {kMargin, m - 12, 24, 24}, colour(theme().accent), 0.5f);
  const float t = kMargin + 24 + 10;
  kit::ui::drawText(ctx, t, m - 6, "VELMO", "mono-medium", 14, colour(palette::kDim), kLeftMiddle, 2);
  const float nameX = t + kit::ui::measureText(ctx, "VELMO", "mono-medium", 14, 2) + 10;
  kit::ui::drawText(ctx, nameX, m - 6, "DRAWING GALLERY", "mono-medium", 14,
                    colour(theme().accentText), kLeftMiddle, 2);
  kit::ui::drawText(ctx, t, m + 9, kit::ui::toCaps("theme " + std::string(theme().name)), "mono", 9,
                    colour(palette::kDim), kLeftMiddle, 1);
  kit::ui::drawButton(ctx, {kWidth - kMargin - 96, m - 16, 32, 32}, "?", false, false);
  kit::ui::drawButton(ctx, {kWidth - kMargin - 56, m - 16, 56, 32}, kit::ui::zoomText(zoom), false,
                      true);
}

void drawButtons(vg::Context& ctx, Rect area) {
  const std::array<std::string_view, 3> labels{"active", "hovered", "plain"};
  const float w = 88;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const float x = area.x + static_cast<float>(i) * (w + 8);
    kit::ui::drawButton(ctx, {x, area.y + 6, w, 32}, labels[i], i == 0, i == 1);
  }
  // The shapes the header and the preset bar use.
  float x = area.x;
  const float y = area.y + 54;
  kit::ui::drawButton(ctx, {x, y, 32, 32}, "?", true, false);
  x += 40;
  kit::ui::drawButton(ctx, {x, y, 56, 32}, "150 %", false, false);
  x += 64;
  kit::ui::drawButton(ctx, {x, y, 64, 32}, "dice", false, true);
  x += 72;
  kit::ui::drawButton(ctx, {x, y, 64, 32}, "A/B", true, true);
}

void drawWells(vg::Context& ctx, Rect area) {
  struct Face {
    std::uint32_t colour;
    std::string_view name;
  };
  const std::array<Face, 4> faces{{{palette::kFace, "face"},
                                   {palette::kFaceHover, "hover"},
                                   {theme().accent, "accent"},
                                   {theme().accentDim, "dim"}}};
  const float w = 60;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const float x = area.x + static_cast<float>(i) * (w + 12);
    kit::ui::drawWell(ctx, {x, area.y + 4, w, 36}, colour(faces[i].colour));
    caption(ctx, x + w / 2, area.y + 46, faces[i].name);
  }

  // A value box at rest and one with its text entry running.
  const float y = area.y + 70;
  Rect box{area.x, y, 84, 20};
  kit::ui::roundedBox(ctx, box, 3);
  ctx.fillColor(colour(palette::kWell));
  ctx.fill();
  kit::ui::drawText(ctx, box.x + box.width / 2, box.y + 10, "1.20 kHz", "mono", 12,
                    colour(theme().accentText), kCentreMiddle);

  box.x += 100;
  kit::ui::roundedBox(ctx, box, 3);
  ctx.fillColor(colour(palette::kWell));
  ctx.fill();
  kit::ui::roundedBox(ctx, {box.x + 0.5f, box.y + 0.5f, box.width - 1, box.height - 1}, 3);
  ctx.strokeColor(colour(theme().accent));
  ctx.strokeWidth(1);
  ctx.stroke();
  const float tw = kit::ui::measureText(ctx, "-3.5", "mono", 12);
  const float tx = std::round(box.x + box.width / 2 - tw / 2);
  const float ty = std::round(box.y + box.height / 2 - 7);
  ctx.beginPath();
  ctx.rect(tx - 1, ty, tw + 2, 14);
  ctx.fillColor(colour(theme().accentDim));
  ctx.fill();
  kit::ui::drawText(ctx, tx, box.y + 10, "-3.5", "mono", 12, colour(palette::kBright), kLeftMiddle);
  ctx.beginPath();
  ctx.rect(tx + tw + 1, ty, 1, 14);
  ctx.fillColor(colour(theme().accent));
  ctx.fill();
  kit::ui::drawCaps(ctx, box.x + box.width + 12, y + 10, "value / entry", colour(palette::kDim),
                    kLeftMiddle);
}

void drawLamps(vg::Context& ctx, Rect area) {
  for (int i = 0; i < 6; ++i) {
    const float x = area.x + 14 + static_cast<float>(i) * 28;
    kit::ui::drawLamp(ctx, {x, area.y + 14}, i % 2 == 0);
  }
  caption(ctx, area.x + 14 + 2.5f * 28, area.y + 30, "on / off");

  // Lamps inside keys: two full keys and a compact one.
  const float y = area.y + 54;
  struct KeyFace {
    Rect box;
    std::string_view label;
    bool on;
    bool hot;
    bool compact;
  };
  const std::array<KeyFace, 3> keys{{{{area.x, y, 96, 32}, "freeze", true, false, false},
                                     {{area.x + 104, y, 96, 32}, "hq", false, true, false},
                                     {{area.x + 208, y - 8, 56, 40}, "solo", true, false, true}}};
  for (const KeyFace& k : keys) {
    kit::ui::drawWell(ctx, k.box, colour(k.hot ? palette::kFaceHover : palette::kFace));
    const Rect face{k.box.x, k.box.y, k.box.width, k.box.height - 2};
    const vg::Color ink = colour(k.on || k.hot ? palette::kBright : palette::kDim);
    if (k.compact) {
      kit::ui::drawLamp(ctx, {face.x + face.width / 2, face.y + 0.3f * face.height}, k.on);
      kit::ui::drawCaps(ctx, face.x + face.width / 2, face.y + 0.7f * face.height, k.label, ink,
                        kCentreMiddle);
    } else {
      kit::ui::drawLamp(ctx, {face.x + 12, face.y + face.height / 2}, k.on);
      kit::ui::drawCaps(ctx, face.x + (face.width + 14) / 2, face.y + face.height / 2, k.label, ink,
                        kCentreMiddle);
    }
  }
}

void drawLabels(vg::Context& ctx, Rect area) {
  struct Line {
    std::string_view text;
    std::uint32_t colour;
  };
  const std::array<Line, 4> lines{{{"band 1 / low", palette::kDim},
                                   {"amount 2x", palette::kBright},
                                   {"character", theme().accentText},
                                   {"glow, trails & freeze", palette::kMuted}}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float y = area.y + 8 + static_cast<float>(i) * 22;
    kit::ui::drawCaps(ctx, area.x, y, lines[i].text, colour(lines[i].colour), kLeftMiddle);
    // The measured width underlined: layouts trust that it matches the ink.
    const float w = kit::ui::measureCaps(ctx, lines[i].text);
    ctx.beginPath();
    ctx.moveTo(area.x, y + 9.5f);
    ctx.lineTo(area.x + w, y + 9.5f);
    ctx.strokeColor(colour(palette::kLine));
    ctx.strokeWidth(1);
    ctx.stroke();
  }
  kit::ui::drawCaps(ctx, area.x + area.width, area.y + 8, "right", colour(palette::kDim),
                    vg::kAlignRight | vg::kAlignMiddle);
  kit::ui::drawCaps(ctx, area.x + area.width, area.y + 30, "aligned", colour(palette::kDim),
                    vg::kAlignRight | vg::kAlignMiddle);
}

void drawGlows(vg::Context& ctx, Rect area) {
  const std::array<float, 3> glows{0, 0.5f, 1};
  const std::array<std::string_view, 3> names{"glow 0", "glow 0.5", "glow 1"};
  const float w = (area.width - 16) / 3;
  for (std::size_t i = 0; i < glows.size(); ++i) {
    const float x = area.x + static_cast<float>(i) * (w + 8);
    const float base = area.y + 70;
    // A spectrum-like hump: a rise, a peak and a tail.
    ctx.beginPath();
    ctx.moveTo(x + 6, base);
    ctx.bezierTo(x + 24, base, x + 30, area.y + 14, x + w / 2, area.y + 14);
    ctx.bezierTo(x + w - 30, area.y + 14, x + w - 34, base - 18, x + w - 6, base - 22);
    ctx.lineCap(vg::LineCap::Round);
    ctx.lineJoin(vg::LineJoin::Round);
    kit::ui::glowStroke(ctx, colour(theme().accent), 2, glows[i]);
    caption(ctx, x + w / 2, area.y + 88, names[i]);
  }
}

void drawMarks(vg::Context& ctx, Rect area, kit::glyph::Mark mark) {
  struct Size {
    float box;
    float glow;
    std::string_view name;
  };
  // The glow reaches about a third of the box beyond the strokes, so each
  // size gets a third of the width.
  const std::array<Size, 3> sizes{{{56, 1, "glow 1"}, {40, 0.5f, "glow 0.5"}, {24, 0, "glow 0"}}};
  const float bottom = area.y + 74;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const Size& s = sizes[i];
    const float cx = area.x + area.width * (1 + 2 * static_cast<float>(i)) / 6;
    kit::glyph::drawMark(ctx, mark, {cx - s.box / 2, bottom - s.box, s.box, s.box},
                         colour(theme().accent), s.glow);
    caption(ctx, cx, area.y + 88, s.name);
  }
}

void drawFontRoles(vg::Context& ctx, Rect area) {
  constexpr std::string_view kSample = "Adds harmonics: 1.20 kHz, -3.5 dB, 45 %";
  const std::array<std::string_view, fonts::kRoleCount> faces{
      "IBM Plex Sans Regular", "IBM Plex Sans Medium", "Space Grotesk Regular",
      "Space Grotesk Medium",  "Space Grotesk Bold",   "JetBrains Mono Regular",
      "JetBrains Mono Medium"};
  for (std::size_t i = 0; i < fonts::kRoleCount; ++i) {
    const auto role = static_cast<fonts::Role>(i);
    const float y = area.y + 10 + static_cast<float>(i) * 22;
    kit::ui::drawText(ctx, area.x, y, fonts::name(role), "mono", 11, colour(theme().accentText),
                      kLeftMiddle);
    kit::ui::drawText(ctx, area.x + 128, y, kSample, fonts::name(role), 15, colour(palette::kBright),
                      kLeftMiddle);
    kit::ui::drawText(ctx, area.x + area.width, y, faces[i], "mono", 10, colour(palette::kDim),
                      vg::kAlignRight | vg::kAlignMiddle);
  }
}

void drawPanel(vg::Context& ctx, Rect area) {
  constexpr std::string_view kBody =
      "How strongly the band's harmonics are added. Turn it up until the band comes forward, "
      "then back it off a little.";
  constexpr std::string_view kHint = "Point at a control to see what it does.";
  constexpr float kPanelWidth = 270;
  constexpr float kTextWidth = 246;

  ctx.fontFace("text");
  ctx.fontSize(13);
  ctx.lineHeight(1.4f);
  ctx.textAlign(vg::kAlignLeft | vg::kAlignTop);
  const vg::Bounds body = ctx.textBoxBounds(0, 0, kTextWidth, kBody);
  const vg::Bounds hint = ctx.textBoxBounds(0, 0, kTextWidth, kHint);
  const float b = body.height();
  const float h = hint.height() + 10;
  const float panelHeight = b + 43 + h;
  const float x = area.x + (area.width - kPanelWidth) / 2;
  const float y = std::round(area.y + (area.height - panelHeight) / 2);

  kit::ui::roundedBox(ctx, {x, y, kPanelWidth, panelHeight}, 4);
  ctx.fillColor(colour(palette::kWell));
  ctx.fill();
  kit::ui::roundedBox(ctx, {x + 0.5f, y + 0.5f, kPanelWidth - 1, panelHeight - 1}, 4);
  ctx.strokeColor(colour(palette::kLine));
  ctx.strokeWidth(1);
  ctx.stroke();

  const int leftTop = vg::kAlignLeft | vg::kAlignTop;
  kit::ui::drawCaps(ctx, x + 12, y + 12, "amount", colour(theme().accentText), leftTop);
  kit::ui::drawCaps(ctx, x + kPanelWidth - 12, y + 12, "band 2", colour(palette::kDim),
                    vg::kAlignRight | vg::kAlignTop);
  ctx.fontFace("text");
  ctx.fontSize(13);
  ctx.lineHeight(1.4f);
  ctx.textAlign(leftTop);
  ctx.fillColor(colour(palette::kBright));
  ctx.textBox(x + 12, y + 31, kTextWidth, kBody);
  ctx.fillColor(colour(palette::kDim));
  ctx.textBox(x + 12, y + 31 + b + 10, kTextWidth, kHint);
}

}  // namespace

void drawGallery(vg::Context& ctx, kit::glyph::Mark mark, double zoom) {
  ctx.beginPath();
  ctx.rect(0, 0, kWidth, kHeight);
  ctx.fillColor(colour(palette::kBackground));
  ctx.fill();

  const auto section = [&ctx](auto&& draw) {
    ctx.save();
    draw();
    ctx.restore();
  };
  section([&] { drawHeader(ctx, mark, zoom); });

  const float row1 = kHeaderHeight + kGutter;
  const float row2 = row1 + 150 + kGutter;
  const float row3 = row2 + 150 + kGutter;
  const float wide = 2 * kColumn + kGutter;
  section([&] { drawButtons(ctx, card(ctx, {column(0), row1, kColumn, 150}, "buttons", 1)); });
  section([&] { drawWells(ctx, card(ctx, {column(1), row1, kColumn, 150}, "wells", 2)); });
  section([&] { drawLamps(ctx, card(ctx, {column(2), row1, kColumn, 150}, "lamps", 3)); });
  section([&] { drawLabels(ctx, card(ctx, {column(0), row2, kColumn, 150}, "capital labels", 4)); });
  section([&] { drawGlows(ctx, card(ctx, {column(1), row2, kColumn, 150}, "glow strokes", 5)); });
  section([&] { drawMarks(ctx, card(ctx, {column(2), row2, kColumn, 150}, "mark", 6), mark); });
  section([&] { drawFontRoles(ctx, card(ctx, {column(0), row3, wide, 204}, "font roles", 7)); });
  section([&] { drawPanel(ctx, card(ctx, {column(2), row3, kColumn, 204}, "panel", 8)); });
}

}  // namespace gallery
