// The shared drawing helpers every widget uses: capital-letter labels, plain
// text, rounded boxes, wells, buttons, lamps and glowing strokes. Colours of
// the accent family come from currentTheme.
#pragma once

#include <string>
#include <string_view>

#include "kit/draw/geometry.h"
#include "platform/vg/vg.h"

namespace kit::ui {

// Font, size and letter spacing of capital-letter labels.
inline constexpr std::string_view kCapsFont = "mono-medium";
inline constexpr float kCapsSize = 11;
inline constexpr float kCapsSpacing = 1;

// The text with every ASCII lower-case letter turned to upper case; every
// other byte (digits, punctuation, UTF-8 sequences) stays as it is, so
// measuring and drawing a label always agree.
std::string toCaps(std::string_view text);

// The label in capitals, "mono-medium" 11 with letter spacing 1.
void drawCaps(vg::Context& context, float x, float y, std::string_view text, vg::Color colour,
              int align);
// Its width as drawCaps would draw it.
float measureCaps(vg::Context& context, std::string_view text);

// The text as given, in the font, size and letter spacing given. Letter
// spacing is set for this one text and is 0 again afterwards.
void drawText(vg::Context& context, float x, float y, std::string_view text, std::string_view font,
              float size, vg::Color colour, int align, float letterSpacing = 0);
float measureText(vg::Context& context, std::string_view text, std::string_view font, float size,
                  float letterSpacing = 0);

// Begins a new path holding a rounded rectangle; the radius never exceeds
// half the width or half the height.
void roundedBox(vg::Context& context, Rect box, float radius);

// A recessed face: a darker box with the face above it, 2 units shorter, so
// the strip at the bottom reads as a shadow.
void drawWell(vg::Context& context, Rect box, vg::Color face);

// A text button: a well with the label in capitals centred on its face.
void drawButton(vg::Context& context, Rect box, std::string_view label, bool active,
                bool hovered);

// The indicator lamp at centre: lit with a halo of radius 10, or a dim dot of
// radius 4.
void drawLamp(vg::Context& context, Point centre, bool on);

// Strokes the current path; with glow > 0, two wider translucent strokes go
// underneath first.
void glowStroke(vg::Context& context, vg::Color colour, float width, float glow);

}  // namespace kit::ui
