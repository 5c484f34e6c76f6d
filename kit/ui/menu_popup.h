// kit::ui::MenuPopup: an open context menu drawn inside the editor, with
// cascading levels for submenus. The View owns it while it is open and hands
// it every pointer move and press.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "kit/ui/menu_item.h"
#include "kit/ui/widget.h"

namespace vg {
class Context;
}

namespace kit::ui {

// Text widths for the layout: titles are measured as capital labels, every
// other row in "mono" 12. Drawing measures through the drawing context;
// tests supply their own.
struct MenuTextWidths {
  std::function<float(std::string_view)> caps;
  std::function<float(std::string_view)> mono;
};

// One level of the cascade: the first shows the root rows, each further one
// the children of a submenu row of the level before.
struct MenuLevel {
  const std::vector<MenuItem>* items = nullptr;
  Point anchor;
  float alternativeX = 0;  // where a submenu that does not fit on the right ends
  Rect rect;               // width <= 0 until laid out
  std::vector<Rect> itemRects;
  int hovered = -1;        // -1: none

  bool laidOut() const { return rect.width > 0; }
};

class MenuPopup {
 public:
  // Opens the first level at position, in a view of the given size.
  MenuPopup(std::vector<MenuItem> items, Point position, float viewWidth, float viewHeight);
  MenuPopup(const MenuPopup&) = delete;
  MenuPopup& operator=(const MenuPopup&) = delete;

  // Lays out every level that has not been laid out yet; draw does this
  // first, so a level gets its place when it is first drawn.
  void layout(const MenuTextWidths& widths);
  void draw(vg::Context& ctx);
  // Highlights the row under the pointer and opens or closes submenus.
  void hover(Point p);
  // True when the menu should close: a click outside every level, or on an
  // enabled action or check row, whose action has run by then.
  bool click(Point p);

  const std::vector<MenuItem>& items() const { return items_; }
  const std::vector<MenuLevel>& levels() const { return levels_; }

 private:
  struct Hit {
    int level = -1;  // -1: outside every level
    int item = -1;   // -1: on the level's margin
  };
  Hit find(Point p) const;
  void openLevel(const std::vector<MenuItem>& items, Point anchor, float alternativeX);
  void layoutLevel(MenuLevel& level, bool first, const MenuTextWidths& widths) const;

  std::vector<MenuItem> items_;
  std::vector<MenuLevel> levels_;
  float viewWidth_;
  float viewHeight_;
};

}  // namespace kit::ui
