// kit::ui::Header: the band across the top of the editor with the product's
// mark, the vendor's wordmark, the product name, the credit line, and the
// help and zoom buttons.
#pragma once

#include <array>
#include <string>

#include "kit/ui/widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

class View;

// The zoom button steps through these and wraps around.
inline constexpr std::array<double, 4> ZoomLevels{0.75, 1.0, 1.5, 2.0};

// The first level above current (by more than 0.01), else the smallest: a
// zoom set elsewhere to 1.2 steps to 1.5, and 2 wraps to 0.75.
double nextZoom(double current);

// The zoom button's text: "100 %" at zoom 1.
std::string zoomText(double zoom);

class Header : public Widget {
 public:
  Header(Plugin& plugin, View& view, Rect rect);

  void draw(vg::Context& ctx) override;
  void mouseDown(Point p, bool fine) override;
  void hover(Point p) override;

  Rect helpButton() const;
  Rect zoomButton() const;

  Plugin& plugin;
  View& view;
  std::string name;
  Point hoverPosition;
};

}  // namespace kit::ui
