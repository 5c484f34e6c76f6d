// The widgets the framework places around every product's own: the header
// across the top, the preset bar in it, the product's widgets from its
// buildView, and the preset browser over them all. Their list order is the
// drawing order.
#pragma once

#include <cstdint>

namespace kit {
class Plugin;
}

namespace kit::ui {

class View;
struct BrowserState;

inline constexpr float kHeaderHeight = 48;

// Appends the framework's widgets and the product's to the (empty) view and
// returns the plug-in's layout revision they were built for; the window
// rebuilds when the revision changes. The bar and the browser share the
// window's browser state, which outlives every rebuild.
std::int32_t buildChrome(Plugin& plugin, View& view, BrowserState& browser);

}  // namespace kit::ui
