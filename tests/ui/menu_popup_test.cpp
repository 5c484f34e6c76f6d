// The popup's geometry and its hit testing: level sizes and places, rows,
// hover with cascading submenus, and what a click closes or runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/ui/menu_popup.h"

namespace {

using kit::ui::MenuItem;
using kit::ui::MenuLevel;
using kit::ui::MenuPopup;
using kit::ui::Point;
using kit::ui::Rect;

// Capital labels 8 units a character, "mono" 12 rows 7: different, so a
// title measured the wrong way shows.
const kit::ui::MenuTextWidths kWidths{
    [](std::string_view s) { return 8.0f * static_cast<float>(s.size()); },
    [](std::string_view s) { return 7.0f * static_cast<float>(s.size()); }};

constexpr float kViewW = 400, kViewH = 300;

MenuItem act(std::string label, int* runs = nullptr) {
  return MenuItem::Action(std::move(label), [runs] {
    if (runs) ++*runs;
  });
}

std::vector<MenuItem> rows(int n) {
  std::vector<MenuItem> items;
  for (int i = 0; i < n; ++i) items.push_back(act("Row " + std::to_string(i)));
  return items;
}

struct Popup {
  MenuPopup menu;
  Popup(std::vector<MenuItem> items, Point at) : menu(std::move(items), at, kViewW, kViewH) {
    menu.layout(kWidths);
  }
  void hover(Point p) {
    menu.hover(p);
    menu.layout(kWidths);  // as the next frame does
  }
  const MenuLevel& level(std::size_t i) const { return menu.levels().at(i); }
  std::size_t depth() const { return menu.levels().size(); }
};

void expectRect(const Rect& r, Rect e) {
  EXPECT_FLOAT_EQ(r.x, e.x);
  EXPECT_FLOAT_EQ(r.y, e.y);
  EXPECT_FLOAT_EQ(r.width, e.width);
  EXPECT_FLOAT_EQ(r.height, e.height);
}

TEST(MenuLayout, LevelSizeFollowsTheRows) {
  const struct {
    const char* what;
    std::vector<MenuItem> items;
    float width, height;
  } cases[] = {
      {"never narrower than 150", {act("Reset")}, 150, 36},
      {"a long row: text + 16 + 32", {act("Reset to 1.00 kHz")}, 17 * 7 + 48, 36},
      {"a check row indents every row by 32",
       {MenuItem::Check("Learn", true, {}), act("Twenty characters ok")}, 20 * 7 + 64, 62},
      {"a title is measured as capitals", {MenuItem::Title("Twenty characters ok")}, 20 * 8 + 48,
       34},
      {"separator 9, title 24, others 26",
       {MenuItem::Title("T"), act("a"), MenuItem::Separator(), MenuItem::Check("c", false, {}),
        MenuItem::Submenu("s", {})},
       150, 10 + 24 + 26 + 9 + 26 + 26},
      {"an empty menu keeps its margins", {}, 150, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Popup p(c.items, {20, 30});
    expectRect(p.level(0).rect, {20, 30, c.width, c.height});
  }
}

TEST(MenuLayout, RowsStackFiveInsideTheLevel) {
  Popup p({MenuItem::Title("T"), act("a"), MenuItem::Separator(), act("b")}, {20, 30});
  const std::vector<Rect>& r = p.level(0).itemRects;
  ASSERT_EQ(r.size(), 4u);
  expectRect(r[0], {25, 35, 140, 24});
  expectRect(r[1], {25, 59, 140, 26});
  expectRect(r[2], {25, 85, 140, 9});
  expectRect(r[3], {25, 94, 140, 26});
}

TEST(MenuLayout, TheFirstLevelStaysInsideTheView) {
  const struct {
    const char* what;
    int rowCount;
    const char* wide;
    Point at;
    Point expected;
  } cases[] = {
      {"room everywhere", 1, nullptr, {100, 100}, {100, 100}},
      {"past the right edge: ends 4 before it", 1, nullptr, {300, 100}, {246, 100}},
      {"past the bottom: ends 4 above it", 1, nullptr, {100, 290}, {100, 260}},
      {"both", 1, nullptr, {395, 295}, {246, 260}},
      {"never closer than 4 to the top left", 1, nullptr, {1, 2}, {4, 4}},
      {"taller than the view: at the top, running past the bottom", 20, nullptr, {50, 200}, {50, 4}},
      {"wider than the view: at the left", 0, "A row far too wide for this little view at all"
                                              " really, truly, honestly too wide",
       {10, 10}, {4, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<MenuItem> items = rows(c.rowCount);
    if (c.wide) items.push_back(act(c.wide));
    Popup p(std::move(items), c.at);
    EXPECT_FLOAT_EQ(p.level(0).rect.x, c.expected.x);
    EXPECT_FLOAT_EQ(p.level(0).rect.y, c.expected.y);
  }
}

std::vector<MenuItem> withSubmenu() {
  std::vector<MenuItem> items;
  items.push_back(act("Reset"));
  items.push_back(MenuItem::Submenu("More", {act("One"), act("Two"), act("Three")}));
  items.push_back(act("After"));
  return items;
}

TEST(MenuHover, ASubmenuOpensBesideItsRow) {
  Popup p(withSubmenu(), {10, 10});
  // Root (10, 10, 150, 88); "More" is the row at y 41.
  p.hover({50, 50});
  ASSERT_EQ(p.depth(), 2u);
  EXPECT_EQ(p.level(0).hovered, 1);
  EXPECT_FLOAT_EQ(p.level(1).anchor.x, 158);
  EXPECT_FLOAT_EQ(p.level(1).anchor.y, 36);
  expectRect(p.level(1).rect, {158, 36, 150, 88});
  EXPECT_EQ(p.level(1).hovered, -1);
}

TEST(MenuHover, ASubmenuAtTheRightEdgeOpensToTheLeft) {
  Popup p(withSubmenu(), {390, 10});
  const Rect root = p.level(0).rect;
  ASSERT_FLOAT_EQ(root.x, 246);
  p.hover({root.x + 20, 50});
  ASSERT_EQ(p.depth(), 2u);
  const Rect sub = p.level(1).rect;
  EXPECT_FLOAT_EQ(sub.x + sub.width, root.x + 2);  // overlaps its parent by 2
  EXPECT_FLOAT_EQ(sub.x, 98);
}

TEST(MenuHover, MovingBetweenLevels) {
  Popup p(withSubmenu(), {10, 10});
  p.hover({50, 50});       // onto "More"
  p.hover({200, 50});      // into the submenu, row "One" (y 41..67)
  ASSERT_EQ(p.depth(), 2u);
  EXPECT_EQ(p.level(1).hovered, 0);

  p.hover({12, 50});       // the parent's margin: the submenu stays open
  EXPECT_EQ(p.depth(), 2u);
  EXPECT_EQ(p.level(0).hovered, 1);
  EXPECT_EQ(p.level(1).hovered, -1);

  p.hover({200, 75});      // back in, row "Two"
  EXPECT_EQ(p.level(1).hovered, 1);
  p.hover({390, 290});     // outside everything: nothing highlighted, still open
  EXPECT_EQ(p.depth(), 2u);
  EXPECT_EQ(p.level(1).hovered, -1);

  p.hover({50, 80});       // another parent row closes the submenu
  EXPECT_EQ(p.depth(), 1u);
  EXPECT_EQ(p.level(0).hovered, 2);
}

TEST(MenuHover, SubmenusThatOpenNoLevel) {
  std::vector<MenuItem> items;
  items.push_back(MenuItem::Submenu("Empty", {}));
  items.push_back(MenuItem::Submenu("Off", {act("x")}, false));
  Popup p(std::move(items), {10, 10});
  p.hover({50, 20});
  EXPECT_EQ(p.level(0).hovered, 0);  // highlighted
  EXPECT_EQ(p.depth(), 1u);          // but nothing opens
  EXPECT_FALSE(p.menu.click({50, 20}));
  p.hover({50, 50});
  EXPECT_EQ(p.level(0).hovered, 1);
  EXPECT_EQ(p.depth(), 1u);
}

TEST(MenuHover, ADeeperLevelClosesWhenItsParentRowChanges) {
  std::vector<MenuItem> inner{act("Deep")};
  std::vector<MenuItem> middle;
  middle.push_back(MenuItem::Submenu("Inner", inner));
  middle.push_back(act("Plain"));
  std::vector<MenuItem> items;
  items.push_back(MenuItem::Submenu("Middle", middle));
  Popup p(std::move(items), {10, 10});
  p.hover({50, 20});                       // opens the middle level at x 158
  p.hover({200, 20});                      // "Inner" opens the third level
  ASSERT_EQ(p.depth(), 3u);
  EXPECT_FLOAT_EQ(p.level(2).rect.x, 10);  // no room right of x 306: ends at 158 + 2
  p.hover({200, 50});                      // "Plain" closes it
  EXPECT_EQ(p.depth(), 2u);
  EXPECT_EQ(p.level(1).hovered, 1);
  p.hover({50, 20});                       // the root row again keeps one level open
  EXPECT_EQ(p.depth(), 2u);
}

TEST(MenuClick, WhatClosesTheMenuAndWhatRuns) {
  int reset = 0, off = 0, learn = 0, deep = 0;
  std::vector<MenuItem> items;
  items.push_back(MenuItem::Title("Host"));                          // y 15..39
  items.push_back(act("Reset", &reset));                            // 39..65
  items.push_back(MenuItem::Separator());                           // 65..74
  items.push_back(MenuItem::Action("Off", [&] { ++off; }, false));  // 74..100
  items.push_back(MenuItem::Check("Learn", true, [&] { ++learn; })); // 100..126
  items.push_back(MenuItem::Submenu("More", {act("Deep", &deep)}));  // 126..152
  items.push_back(MenuItem::Action("Nothing", {}));                 // 152..178

  const struct {
    const char* what;
    Point p;
    bool closes;
    int reset, off, learn;
  } cases[] = {
      {"outside every level", {300, 250}, true, 0, 0, 0},
      {"the margin", {12, 50}, false, 0, 0, 0},
      {"a title", {50, 25}, false, 0, 0, 0},
      {"an action", {50, 50}, true, 1, 0, 0},
      {"a separator", {50, 70}, false, 0, 0, 0},
      {"a disabled action", {50, 85}, false, 0, 0, 0},
      {"a check row", {50, 110}, true, 0, 0, 1},
      {"a submenu row", {50, 140}, false, 0, 0, 0},
      {"an action without a callable", {50, 160}, true, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset = off = learn = 0;
    Popup p(items, {10, 10});
    EXPECT_EQ(p.menu.click(c.p), c.closes);
    EXPECT_EQ(reset, c.reset);
    EXPECT_EQ(off, c.off);
    EXPECT_EQ(learn, c.learn);
  }

  // A row of a submenu runs as well.
  Popup p(items, {10, 10});
  p.hover({50, 140});
  ASSERT_EQ(p.depth(), 2u);
  const Rect deepRow = p.level(1).itemRects.at(0);
  EXPECT_TRUE(p.menu.click({deepRow.x + 10, deepRow.y + 10}));
  EXPECT_EQ(deep, 1);
}

}  // namespace
