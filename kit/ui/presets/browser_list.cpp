#include "kit/ui/presets/browser_list.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {
namespace {

// Only the 26 ASCII capitals fold, whatever locale the host has set.
std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// How many whole cells of the size fit the span, at least one. Odd sizes
// (a window squeezed to nothing) still give a usable grid.
int cellsThatFit(float span, float cell) {
  const float n = std::floor(span / cell);
  if (!(n >= 1)) return 1;
  return n > 100000 ? 100000 : static_cast<int>(n);
}

}  // namespace

bool passesFilter(const PresetEntry& entry, const PresetFilter& filter) {
  if (!filter.search.empty()) {
    const std::string needle = lowerAscii(filter.search);
    if (lowerAscii(entry.name).find(needle) == std::string::npos &&
        lowerAscii(entry.category).find(needle) == std::string::npos)
      return false;
  }
  if (!filter.category.empty() && entry.category != filter.category) return false;
  if (filter.favouritesOnly && !entry.favourite) return false;
  return true;
}

std::vector<PresetEntry> filterEntries(std::span<const PresetEntry> entries,
                                       const PresetFilter& filter) {
  std::vector<PresetEntry> passing;
  for (const PresetEntry& e : entries)
    if (passesFilter(e, filter)) passing.push_back(e);
  return passing;
}

std::vector<BrowserRow> buildRows(std::span<const PresetEntry> filtered, bool categoryChosen,
                                  int rowsPerColumn) {
  std::vector<BrowserRow> rows;
  const std::size_t r = static_cast<std::size_t>(std::max(rowsPerColumn, 1));
  for (std::size_t i = 0; i < filtered.size(); ++i) {
    const PresetEntry& e = filtered[i];
    if (!categoryChosen && (i == 0 || e.category != filtered[i - 1].category)) {
      // A heading never stands alone at the foot of a column.
      if (r > 1 && rows.size() % r == r - 1) rows.push_back({});
      rows.push_back({e.category, std::nullopt});
    }
    rows.push_back({e.name, e});
  }
  return rows;
}

Rect ListGrid::rowRect(std::size_t row, int scroll) const {
  const int column = columnOf(row) - scroll;
  const std::size_t inColumn = row % static_cast<std::size_t>(rowsPerColumn);
  return {left + columnWidth * static_cast<float>(column),
          top + static_cast<float>(inColumn) * kRowHeight, columnWidth - 8, kRowHeight};
}

bool ListGrid::columnVisible(std::size_t row, int scroll) const {
  const int column = columnOf(row) - scroll;
  return column >= 0 && column < columns;
}

ListGrid listGrid(Rect browser, float chipBottom) {
  ListGrid g;
  g.left = browser.x + kListMargin;
  g.right = browser.x + browser.width - kListMargin;
  g.top = chipBottom + 16;
  g.bottom = browser.y + browser.height - 16;
  g.rowsPerColumn = cellsThatFit(g.bottom - g.top, kRowHeight);
  const float listWidth = browser.width - 2 * kListMargin;
  g.columns = cellsThatFit(listWidth, kColumnWidth);
  g.columnWidth = listWidth / static_cast<float>(g.columns);
  return g;
}

int maxScroll(std::size_t rowCount, const ListGrid& grid) {
  const std::size_t r = static_cast<std::size_t>(grid.rowsPerColumn);
  const std::size_t needed = (rowCount + r - 1) / r;
  const std::size_t visible = static_cast<std::size_t>(grid.columns);
  return needed > visible ? static_cast<int>(needed - visible) : 0;
}

int wheelScroll(int scroll, float delta, std::size_t rowCount, const ListGrid& grid) {
  const int next = delta > 0 ? scroll - 1 : scroll + 1;
  return std::clamp(next, 0, maxScroll(rowCount, grid));
}

std::optional<std::size_t> stepRow(std::span<const BrowserRow> rows, std::string_view current,
                                   int d) {
  std::vector<std::size_t> presets;
  std::optional<std::size_t> at;  // position in presets
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].entry) continue;
    if (rows[i].entry->name == current) at = presets.size();
    presets.push_back(i);
  }
  if (presets.empty()) return std::nullopt;
  if (!at) return d < 0 ? presets.back() : presets.front();
  const std::size_t target = d < 0 ? (*at == 0 ? 0 : *at - 1)
                                   : std::min(*at + 1, presets.size() - 1);
  return presets[target];
}

int scrollToShow(int scroll, std::size_t row, const ListGrid& grid) {
  const int column = grid.columnOf(row);
  if (column < scroll) return column;
  if (column >= scroll + grid.columns) return column - grid.columns + 1;
  return scroll;
}

std::string countLabel(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " preset" : " presets");
}

}  // namespace kit::ui
