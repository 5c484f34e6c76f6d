// The preset browser's list rules on their own: filtering, rows with their
// headings, the column grid, chips, key stepping and the wheel.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/ui/presets/browser_chips.h"
#include "kit/ui/presets/browser_list.h"

namespace presetbar_test {
namespace {

using kit::PresetEntry;
using kit::ui::BrowserRow;
using kit::ui::PresetFilter;
using kit::ui::Rect;

std::vector<std::string> names(const std::vector<PresetEntry>& entries) {
  std::vector<std::string> out;
  for (const PresetEntry& e : entries) out.push_back(e.name);
  return out;
}

// "#Category" for a heading, "_" for a spacer, the name for a preset row.
std::string describe(const std::vector<BrowserRow>& rows) {
  std::string out;
  for (const BrowserRow& r : rows) {
    if (!out.empty()) out += ' ';
    out += r.entry ? r.label : r.label.empty() ? "_" : "#" + r.label;
  }
  return out;
}

TEST(BrowserFilter, SearchFoldsOnlyAsciiAndMatchesNamesOrCategories) {
  const std::vector<PresetEntry> entries{
      {"Warm Body", "Warmth", false}, {"Glass", "Shine", false},
      {"WARM Edge", "Bite", true},    {"Lukewarm", "Air", false},
      {"\xC3\x84rger", "Bite", false}, {"Mine", "User", true},
  };
  const struct {
    PresetFilter filter;
    std::vector<std::string> expected;
  } cases[] = {
      {{}, {"Warm Body", "Glass", "WARM Edge", "Lukewarm", "\xC3\x84rger", "Mine"}},
      {{"warm", "", false}, {"Warm Body", "WARM Edge", "Lukewarm"}},
      {{"WaRm", "", false}, {"Warm Body", "WARM Edge", "Lukewarm"}},
      {{"SHINE", "", false}, {"Glass"}},  // by its category
      {{"user", "", false}, {"Mine"}},
      {{"\xC3\xA4", "", false}, {}},  // non-ASCII letters do not fold
      {{"\xC3\x84", "", false}, {"\xC3\x84rger"}},
      {{"", "Bite", false}, {"WARM Edge", "\xC3\x84rger"}},
      {{"", "bite", false}, {}},  // categories compare byte for byte
      {{"", "", true}, {"WARM Edge", "Mine"}},
      {{"warm", "Bite", true}, {"WARM Edge"}},
      {{"warm", "User", false}, {}},
      {{"m E", "", false}, {"WARM Edge"}},  // one substring, blanks included
      {{"M B", "", false}, {"Warm Body"}},
      {{"warmb", "", false}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("search '" + c.filter.search + "' category '" + c.filter.category + "'" +
                 (c.filter.favouritesOnly ? " favourites" : ""));
    EXPECT_EQ(names(kit::ui::filterEntries(entries, c.filter)), c.expected);
  }
}

TEST(BrowserRows, HeadingsStartCategoriesAndNeverStandAtAColumnsFoot) {
  const std::vector<PresetEntry> twoByTwo{
      {"a1", "A", false}, {"a2", "A", false}, {"b1", "B", false}, {"b2", "B", false}};
  const std::vector<PresetEntry> threeThenOne{
      {"a1", "A", false}, {"a2", "A", false}, {"a3", "A", false}, {"b1", "B", false}};
  const std::vector<PresetEntry> oneEach{{"a1", "A", false}, {"b1", "B", false}};
  const std::vector<PresetEntry> back{{"a1", "A", false}, {"b1", "B", false}, {"a2", "A", false}};
  const struct {
    const char* what;
    const std::vector<PresetEntry>* entries;
    bool categoryChosen;
    int rowsPerColumn;
    std::string expected;
  } cases[] = {
      {"heading on a column's last row moves down", &twoByTwo, false, 4, "#A a1 a2 _ #B b1 b2"},
      {"heading on a column's first row stays", &threeThenOne, false, 4, "#A a1 a2 a3 #B b1"},
      {"the same with three rows a column", &oneEach, false, 3, "#A a1 _ #B b1"},
      {"a heading may follow a spacer into the next column", &twoByTwo, false, 2,
       "#A a1 a2 _ #B b1 b2"},
      {"one row a column: no spacers", &twoByTwo, false, 1, "#A a1 a2 #B b1 b2"},
      {"plenty of room: headings only", &twoByTwo, false, 19, "#A a1 a2 #B b1 b2"},
      {"a category chosen: presets only", &twoByTwo, true, 4, "a1 a2 b1 b2"},
      {"a category coming back gets its heading again", &back, false, 19, "#A a1 #B b1 #A a2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(describe(kit::ui::buildRows(*c.entries, c.categoryChosen, c.rowsPerColumn)),
              c.expected);
  }
  EXPECT_TRUE(kit::ui::buildRows({}, false, 4).empty());
}

TEST(BrowserGrid, TheProductsBrowserHoldsSixColumnsOfNineteenRows) {
  const kit::ui::ListGrid g = kit::ui::listGrid({16, 48, 1168, 576}, 128);
  EXPECT_FLOAT_EQ(g.top, 144);
  EXPECT_FLOAT_EQ(g.bottom, 608);
  EXPECT_EQ(g.rowsPerColumn, 19);
  EXPECT_EQ(g.columns, 6);
  EXPECT_FLOAT_EQ(g.columnWidth, 1136.0f / 6);

  const struct {
    std::size_t row;
    int scroll;
    float x, y;
    bool visible;
  } cases[] = {
      {0, 0, 32, 144, true},
      {18, 0, 32, 144 + 18 * 24, true},
      {19, 0, 32 + 1136.0f / 6, 144, true},       // the list fills column after column
      {20, 1, 32, 168, true},                      // scrolled one column on
      {0, 1, 32 - 1136.0f / 6, 144, false},        // left of the list
      {6 * 19, 0, 32 + 1136.0f, 144, false},       // right of the list
      {6 * 19, 1, 32 + 5 * 1136.0f / 6, 144, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " scroll " + std::to_string(c.scroll));
    const Rect r = g.rowRect(c.row, c.scroll);
    EXPECT_NEAR(r.x, c.x, 1e-3);
    EXPECT_FLOAT_EQ(r.y, c.y);
    EXPECT_NEAR(r.width, 1136.0f / 6 - 8, 1e-3);
    EXPECT_FLOAT_EQ(r.height, 24);
    EXPECT_EQ(g.columnVisible(c.row, c.scroll), c.visible);
  }
}

TEST(BrowserGrid, ASmallOrSqueezedBrowserKeepsOneRowAndOneColumn) {
  for (const Rect browser : {Rect{0, 0, 100, 100}, Rect{0, 0, 0, 0}, Rect{0, 0, -50, -50}}) {
    const kit::ui::ListGrid g = kit::ui::listGrid(browser, browser.y + 80);
    EXPECT_EQ(g.rowsPerColumn, 1);
    EXPECT_EQ(g.columns, 1);
  }
}

TEST(BrowserScroll, TheWheelStaysWithinTheNeededColumns) {
  const kit::ui::ListGrid g = kit::ui::listGrid({16, 48, 1168, 576}, 128);  // 19 x 6
  const struct {
    std::size_t rows;
    int scroll;
    float delta;
    int expected;
  } cases[] = {
      {114, 0, -1, 0},   // six full columns fit: nothing to scroll
      {115, 0, -1, 1},   // a seventh column is needed
      {115, 1, -1, 1},   // not past the last needed column
      {115, 1, 0, 1},    // no movement counts as downwards
      {115, 1, 1, 0},    // upwards goes back
      {115, 0, 1, 0},    // not before the first column
      {0, 0, -1, 0},
      {300, 5, 2.5f, 4},
      {300, 4, -3, 5},   // one column a notch, whatever the delta
      {300, 40, 1, 10},  // a stale scroll is brought back within the list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows from " + std::to_string(c.scroll));
    EXPECT_EQ(kit::ui::wheelScroll(c.scroll, c.delta, c.rows, g), c.expected);
  }
  EXPECT_EQ(kit::ui::maxScroll(300, g), 10);
}

TEST(BrowserKeys, StepWithoutWrapFromTheLastMatch) {
  // A factory preset and a user preset of the same name.
  const std::vector<PresetEntry> entries{
      {"Glass", "Shine", false}, {"Bright", "Shine", false}, {"Glass", "User", false}};
  const std::vector<BrowserRow> rows = kit::ui::buildRows(entries, false, 19);
  ASSERT_EQ(describe(rows), "#Shine Glass Bright #User Glass");
  const struct {
    const char* current;
    int d;
    std::size_t expected;
  } cases[] = {
      {"", +1, 1},        // none current: Down gives the first
      {"", -1, 4},        // and Up the last
      {"Other", +1, 1},
      {"Bright", +1, 4},
      {"Bright", -1, 1},
      {"Glass", -1, 2},   // from the second Glass
      {"Glass", +1, 4},   // the last row stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.current) + (c.d > 0 ? " Down" : " Up"));
    EXPECT_EQ(kit::ui::stepRow(rows, c.current, c.d), c.expected);
  }
  const std::vector<PresetEntry> first{{"One", "A", false}, {"Two", "A", false}};
  EXPECT_EQ(kit::ui::stepRow(kit::ui::buildRows(first, true, 19), "One", -1), 0u)
      << "Up on the first stays";
  EXPECT_EQ(kit::ui::stepRow({}, "", +1), std::nullopt);
}

TEST(BrowserKeys, TheSteppedRowIsScrolledIntoView) {
  kit::ui::ListGrid g;
  g.rowsPerColumn = 3;
  g.columns = 2;
  const struct {
    int scroll;
    std::size_t row;
    int expected;
  } cases[] = {
      {0, 2, 0}, {0, 3, 0}, {0, 6, 1}, {0, 13, 3}, {2, 6, 2}, {2, 5, 1}, {3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " from scroll " + std::to_string(c.scroll));
    EXPECT_EQ(kit::ui::scrollToShow(c.scroll, c.row, g), c.expected);
  }
}

TEST(BrowserCount, OnePresetIsSingular) {
  EXPECT_EQ(kit::ui::countLabel(0), "0 presets");
  EXPECT_EQ(kit::ui::countLabel(1), "1 preset");
  EXPECT_EQ(kit::ui::countLabel(21), "21 presets");
}

TEST(BrowserChips, AllThenCategoriesInFirstOrderThenFavouritesWrappingAtTheWidth) {
  const std::map<std::string, float, std::less<>> widths{
      {"All", 30}, {"Warmth", 60}, {"Shine", 50}, {"User", 40}, {"Favourites", 100}};
  const auto measure = [&](std::string_view label) { return widths.find(label)->second; };
  const std::vector<PresetEntry> entries{{"a", "Warmth", false}, {"b", "Shine", false},
                                         {"c", "Warmth", false}, {"d", "User", false}};
  // Lines run from x 32 to 400.
  const Rect browser{16, 48, 400, 300};
  const auto chips = kit::ui::layoutChips(browser, entries, measure);
  const struct {
    const char* label;
    const char* value;
    bool favourites;
    Rect rect;
  } expected[] = {
      {"All", "", false, {32, 104, 54, 24}},
      {"Warmth", "Warmth", false, {94, 104, 84, 24}},
      {"Shine", "Shine", false, {186, 104, 74, 24}},
      {"User", "User", false, {268, 104, 64, 24}},
      // 100 + 24 + 17 from 340 would end at 481: a new line, 32 lower.
      {"Favourites", "", true, {32, 136, 141, 24}},
  };
  ASSERT_EQ(chips.size(), std::size(expected));
  for (std::size_t i = 0; i < chips.size(); ++i) {
    SCOPED_TRACE(expected[i].label);
    EXPECT_EQ(chips[i].label(), expected[i].label);
    EXPECT_EQ(chips[i].value, expected[i].value);
    EXPECT_EQ(chips[i].favourites, expected[i].favourites);
    EXPECT_FLOAT_EQ(chips[i].rect.x, expected[i].rect.x);
    EXPECT_FLOAT_EQ(chips[i].rect.y, expected[i].rect.y);
    EXPECT_FLOAT_EQ(chips[i].rect.width, expected[i].rect.width);
    EXPECT_FLOAT_EQ(chips[i].rect.height, expected[i].rect.height);
  }
  EXPECT_FLOAT_EQ(kit::ui::chipBottom(chips, browser), 160);
}

TEST(BrowserChips, AChipEndingAtTheEdgeStaysAndAnOverwideOneStartsItsOwnLine) {
  const std::map<std::string, float, std::less<>> widths{
      {"All", 30}, {"Exact", 282}, {"Huge", 500}, {"Favourites", 100}};
  const auto measure = [&](std::string_view label) { return widths.find(label)->second; };
  const std::vector<PresetEntry> entries{{"a", "Exact", false}, {"b", "Huge", false}};
  const Rect browser{16, 48, 400, 300};
  const auto chips = kit::ui::layoutChips(browser, entries, measure);
  ASSERT_EQ(chips.size(), 4u);
  EXPECT_FLOAT_EQ(chips[1].rect.x, 94);  // 94 + 306 = 400, the edge itself
  EXPECT_FLOAT_EQ(chips[1].rect.y, 104);
  EXPECT_FLOAT_EQ(chips[2].rect.x, 32);  // wider than a line: alone at the margin
  EXPECT_FLOAT_EQ(chips[2].rect.y, 136);
  EXPECT_FLOAT_EQ(chips[3].rect.x, 32);
  EXPECT_FLOAT_EQ(chips[3].rect.y, 168);
  EXPECT_FLOAT_EQ(kit::ui::chipBottom(chips, browser), 192);
  EXPECT_FLOAT_EQ(kit::ui::chipBottom({}, browser), 128) << "never above one line of chips";
}

}  // namespace
}  // namespace presetbar_test
