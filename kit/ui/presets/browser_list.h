// The preset browser's list without any drawing: which presets pass the
// filter, how they become rows with category headings, how the rows fill
// columns, and where the keys and the wheel move. Pure functions, so the
// browser widget and its tests share one reading of the rules.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/presets/factory_preset.h"
#include "kit/ui/widget.h"

namespace kit::ui {

struct PresetFilter {
  std::string search;     // matched in names and categories, A-Z folded
  std::string category;   // empty = every category
  bool favouritesOnly = false;
};

// A row with an entry is a preset row; without one it is a category heading
// (label = the category) or a blank spacer (empty label).
struct BrowserRow {
  std::string label;
  std::optional<PresetEntry> entry;
};

bool passesFilter(const PresetEntry& entry, const PresetFilter& filter);
// The passing entries in their listed order.
std::vector<PresetEntry> filterEntries(std::span<const PresetEntry> entries,
                                       const PresetFilter& filter);

// Preset rows only when a category is chosen; otherwise a heading before
// each new category, moved to the next column by a spacer when it would be
// the last row of a column.
std::vector<BrowserRow> buildRows(std::span<const PresetEntry> filtered, bool categoryChosen,
                                  int rowsPerColumn);

inline constexpr float kRowHeight = 24;
inline constexpr float kColumnWidth = 184;
inline constexpr float kListMargin = 16;

// How rows fill the list area of a browser whose chips end at chipBottom.
struct ListGrid {
  float left = 0;          // x of column 0 at scroll 0
  float right = 0;         // end of the list area
  float top = 0;
  float bottom = 0;
  int rowsPerColumn = 1;
  int columns = 1;         // columns that fit the width
  float columnWidth = 0;

  int columnOf(std::size_t row) const { return static_cast<int>(row / static_cast<std::size_t>(rowsPerColumn)); }
  Rect rowRect(std::size_t row, int scroll) const;
  // The row's column lies in the visible window of columns.
  bool columnVisible(std::size_t row, int scroll) const;
};

ListGrid listGrid(Rect browser, float chipBottom);

// The largest first visible column that still leaves no visible column
// unused beyond the last needed one; 0 when everything fits.
int maxScroll(std::size_t rowCount, const ListGrid& grid);

// One wheel notch: up (positive) scrolls back a column, anything else on.
int wheelScroll(int scroll, float delta, std::size_t rowCount, const ListGrid& grid);

// The row Up (d = -1) or Down (d = +1) moves to: from the last preset row
// named current, held within the first and last preset rows; from none, the
// last (Up) or first (Down). Nothing when there are no preset rows.
std::optional<std::size_t> stepRow(std::span<const BrowserRow> rows, std::string_view current,
                                   int d);

// The scroll that brings the row's column into view, changing as little as
// possible.
int scrollToShow(int scroll, std::size_t row, const ListGrid& grid);

// "1 preset", "0 presets", "12 presets".
std::string countLabel(std::size_t count);

}  // namespace kit::ui
