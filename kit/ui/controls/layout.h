// Helpers for product layouts built from the framework's controls.
#pragma once

#include <cstdint>
#include <utility>

#include "kit/ui/widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

class View;
class Toggle;
class Knob;

// A switch over a small knob in one column: the toggle (32 high, at the
// top) goes into the view first, then the knob at the column's bottom. Both
// show their parameters' names.
std::pair<Toggle*, Knob*> addToggleKnob(View& view, Plugin& plugin, std::uint32_t knobParamId,
                                        std::uint32_t toggleParamId, Rect column);

}  // namespace kit::ui
