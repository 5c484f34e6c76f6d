// The favourite star of the preset browser: a five-pointed outline that,
// when filled, sits in a soft glow of its own colour.
#pragma once

#include "kit/ui/widget.h"
#include "platform/vg/vg.h"

namespace kit::ui {

inline constexpr float kStarOuterRadius = 5.5f;
inline constexpr float kStarInnerRadius = 2.475f;
inline constexpr float kStarGlowRadius = 11.5f;

// Begins a new path with the ten-point outline around the centre, its first
// point straight up.
void starPath(vg::Context& ctx, Point centre);

// Filled: the glow, then the star in the colour (whose alpha the glow
// follows). Empty: the star in the muted grey, whatever the colour.
void drawStar(vg::Context& ctx, Point centre, vg::Color colour, bool filled);

}  // namespace kit::ui
