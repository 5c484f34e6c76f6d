// The editor's colours: the accent family of each product theme, the
// process-wide theme the drawing helpers use, and the neutral palette that
// every theme shares.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/vg/color.h"

namespace kit::ui {

// Colours are 0xRRGGBB words (top byte 0).
struct Theme {
  std::string_view name;
  std::uint32_t accent;      // value arcs, lit lamps, active buttons, entry outline, the mark
  std::uint32_t accentHot;   // hovered or held value arcs, the pointed help outline
  std::uint32_t accentDim;   // unlit lamps, entry selection, highlighted menu row
  std::uint32_t accentText;  // value texts, caption numbers, the product name
  std::uint32_t onAccent;    // labels on an active button
};

// Every theme, in their fixed order.
std::span<const Theme> themes();

// The theme with exactly this name, or null.
const Theme* themeNamed(std::string_view name);
// The theme with exactly this name, else "grevin": a plug-in always draws in
// some theme, whatever name its state carries.
const Theme& findTheme(std::string_view name);

// The theme the helpers draw with. Starts at "grevin"; the window sets it to
// its plug-in's theme at the start of every frame, so instances in one
// process each draw in their own accent. Main thread only.
extern const Theme* currentTheme;

// The colour word as an opaque colour.
inline vg::Color colour(std::uint32_t rrggbb) { return vg::hex(rrggbb); }
inline vg::Color colour(std::uint32_t rrggbb, float alpha) {
  return vg::withAlpha(vg::hex(rrggbb), alpha);
}

// The neutral palette, the same in every theme.
namespace palette {
inline constexpr std::uint32_t kBackground = 0x121110;  // editor background
inline constexpr std::uint32_t kWell = 0x050505;        // wells, value boxes, panels, help dimmer
inline constexpr std::uint32_t kLine = 0x2F2B28;        // rules, borders, knob track, separators
inline constexpr std::uint32_t kFace = 0x2A2724;        // keys and buttons, knob cap
inline constexpr std::uint32_t kFaceHover = 0x34302C;   // a hovered key or button
inline constexpr std::uint32_t kCaption = 0x1B1917;     // face of a section caption
inline constexpr std::uint32_t kBright = 0xECE7E1;      // bright text, knob pointer, lit labels
inline constexpr std::uint32_t kDim = 0x9B948B;         // labels, secondary texts
inline constexpr std::uint32_t kMuted = 0x7A736B;       // disabled menu text, size grip
inline constexpr float kDimmerAlpha = 0.62f;            // the help dimmer's alpha over kWell
}  // namespace palette

}  // namespace kit::ui
