// The widgets the framework places around every product's own: the header
// across the top, then the product's widgets from its buildView. Their list
// order is the drawing order.
#pragma once

#include <cstdint>

namespace kit {
class Plugin;
}

namespace kit::ui {

class View;

inline constexpr float kHeaderHeight = 48;

// Appends the framework's widgets and the product's to the (empty) view and
// returns the plug-in's layout revision they were built for; the window
// rebuilds when the revision changes.
std::int32_t buildChrome(Plugin& plugin, View& view);

}  // namespace kit::ui
