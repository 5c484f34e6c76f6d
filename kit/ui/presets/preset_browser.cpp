#include "kit/ui/presets/preset_browser.h"

#include <algorithm>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/plugin/plugin.h"
#include "kit/ui/presets/star.h"
#include "kit/ui/view.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {

constexpr std::string_view kTextFont = "mono";
constexpr float kTextSize = 12;
constexpr float kStarColumn = 24;  // a press left of this, in a row, is on the star
constexpr float kCurrentAlpha = 0.16f;

constexpr std::string_view kHelpText =
    "A click loads a preset at once, the star beside it makes it a favourite. Search finds "
    "names and categories, the chips show one category or the favourites. The wheel scrolls, "
    "Up and Down step through, Escape closes.";

constexpr int kLeftMiddle = vg::kAlignLeft | vg::kAlignMiddle;

}  // namespace

PresetBrowser::PresetBrowser(Plugin& owner, View& root, BrowserState& shared, Rect rect)
    : Widget(rect), plugin(owner), view(root), state(shared) {}

// ---- the list ----------------------------------------------------------------

void PresetBrowser::refresh() {
  if (state.open && !wasOpen) reloadEntries();
  wasOpen = state.open;
}

void PresetBrowser::reloadEntries() {
  entries = plugin.presetStore().presetEntries(plugin.factoryPresets());
}

PresetFilter PresetBrowser::filter() const {
  return {entry ? entry->text : state.search, state.category, state.favouritesOnly};
}

std::vector<PresetEntry> PresetBrowser::filtered() const { return filterEntries(entries, filter()); }

ListGrid PresetBrowser::grid() const { return listGrid(rect(), chipBottom(chips, rect())); }

std::vector<BrowserRow> PresetBrowser::rows() const {
  return buildRows(filtered(), !state.category.empty(), grid().rowsPerColumn);
}

Rect PresetBrowser::searchBox() const {
  const float b = std::min((width - 32) / 2, 320.0f);
  return {x + 16, y + 16, b, 32};
}

Rect PresetBrowser::closeButton() const { return {x + width - 80, y + 16, 64, 32}; }

void PresetBrowser::step(int d) {
  const std::vector<BrowserRow> list = rows();
  const auto target = stepRow(list, plugin.currentPresetName(), d);
  if (!target) return;
  plugin.loadPreset(list[*target].entry->name);
  state.scroll = scrollToShow(state.scroll, *target, grid());
}

// ---- input ---------------------------------------------------------------------

void PresetBrowser::advance(double /*dt*/) { refresh(); }

void PresetBrowser::hover(Point p) { pointer = p; }

void PresetBrowser::mouseDown(Point p, bool /*fine*/) {
  refresh();
  if (searchBox().contains(p)) {
    view.startEntry(*this);
    return;
  }
  if (closeButton().contains(p)) {
    state.open = false;
    return;
  }
  for (const Chip& chip : chips) {
    if (!chip.rect.contains(p)) continue;
    if (chip.favourites)
      state.favouritesOnly = !state.favouritesOnly;
    else
      state.category = chip.value;
    state.scroll = 0;
    return;
  }
  const ListGrid g = grid();
  const std::vector<BrowserRow> list = rows();
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Headings and spacers take no clicks, nor do rows scrolled out of view.
    if (!list[i].entry || !g.columnVisible(i, state.scroll)) continue;
    const Rect r = g.rowRect(i, state.scroll);
    if (!r.contains(p)) continue;
    const PresetEntry& e = *list[i].entry;
    if (p.x < r.x + kStarColumn) {
      plugin.presetStore().setFavourite(e.name, !e.favourite);
      reloadEntries();
    } else {
      plugin.loadPreset(e.name);
    }
    return;
  }
}

void PresetBrowser::wheel(float delta, bool /*fine*/) {
  state.scroll = wheelScroll(state.scroll, delta, rows().size(), grid());
}

void PresetBrowser::keyDown(Key key) {
  refresh();
  switch (key) {
    case Key::Escape:
      state.open = false;
      break;
    case Key::Up:
      step(-1);
      break;
    case Key::Down:
      step(+1);
      break;
    default:
      break;
  }
}

void PresetBrowser::commitEntry(std::string_view text) {
  state.search = std::string(text);
  state.scroll = 0;
}

std::optional<Help> PresetBrowser::describe() const {
  if (!state.open) return std::nullopt;
  return Help{"Preset browser", std::string(kHelpText)};
}

// ---- drawing ---------------------------------------------------------------------

void PresetBrowser::draw(vg::Context& ctx) {
  if (!state.open) {
    chips.clear();
    return;
  }
  chips = layoutChips(rect(), entries, [&ctx](std::string_view label) { return measureCaps(ctx, label); });
  const std::vector<PresetEntry> shown = filtered();
  const ListGrid g = grid();
  const std::vector<BrowserRow> list = buildRows(shown, !state.category.empty(), g.rowsPerColumn);

  roundedBox(ctx, rect(), 4);
  ctx.fillColor(colour(palette::kWell));
  ctx.fill();
  roundedBox(ctx, {x + 0.5f, y + 0.5f, width - 1, height - 1}, 4);
  ctx.strokeColor(colour(palette::kMuted));
  ctx.strokeWidth(1);
  ctx.stroke();

  drawChips(ctx);
  drawHeader(ctx, shown.size());

  ctx.beginPath();
  ctx.rect(x + 16, chipBottom(chips, rect()) + 8, width - 32, 1);
  ctx.fillColor(colour(palette::kLine));
  ctx.fill();

  drawList(ctx, g, list);
}

void PresetBrowser::drawChips(vg::Context& ctx) {
  const Theme& theme = *currentTheme;
  for (const Chip& chip : chips) {
    const bool hot = pointerIn(chip.rect);
    if (!chip.favourites) {
      drawButton(ctx, chip.rect, chip.label(), chip.value == state.category, hot);
      continue;
    }
    const bool active = state.favouritesOnly;
    // Centred on the face above the well's shadow strip, where drawButton
    // centres the other chips' labels, so all labels share one line.
    const float cy = chip.rect.y + (chip.rect.height - 2) / 2;
    drawWell(ctx, chip.rect, colour(hot ? palette::kFaceHover : palette::kFace));
    drawStar(ctx, {chip.rect.x + 17.5f, cy}, colour(theme.accent), active);
    drawCaps(ctx, chip.rect.x + 29, cy, chip.label(),
             colour(active || hot ? palette::kBright : palette::kDim), kLeftMiddle);
  }
}

void PresetBrowser::drawHeader(vg::Context& ctx, std::size_t count) {
  const Theme& theme = *currentTheme;
  const Rect box = searchBox();
  roundedBox(ctx, {box.x + 0.5f, box.y + 0.5f, box.width - 1, box.height - 1}, 3);
  ctx.strokeColor(colour(entry ? theme.accent : palette::kLine));
  ctx.strokeWidth(1);
  ctx.stroke();

  ctx.save();
  ctx.scissor(box.x, box.y, box.width, box.height);
  const float tx = x + 24;
  const std::string& text = entry ? entry->text : state.search;
  if (!text.empty())
    drawText(ctx, tx, y + 32, text, kTextFont, kTextSize, colour(theme.accentText), kLeftMiddle);
  else if (state.search.empty())
    drawCaps(ctx, tx, y + 32, "Search", colour(palette::kMuted), kLeftMiddle);
  if (entry) {
    const float w = text.empty() ? 0 : measureText(ctx, text, kTextFont, kTextSize);
    ctx.beginPath();
    ctx.rect(tx + w + 1, y + 26, 1, 12);
    ctx.fillColor(colour(theme.accent));
    ctx.fill();
  }
  ctx.restore();

  drawCaps(ctx, box.x + box.width + 16, y + 32, countLabel(count), colour(palette::kDim),
           kLeftMiddle);
  const Rect close = closeButton();
  drawButton(ctx, close, "Close", false, pointerIn(close));
}

void PresetBrowser::drawList(vg::Context& ctx, const ListGrid& g,
                             const std::vector<BrowserRow>& list) {
  const Theme& theme = *currentTheme;
  ctx.save();
  ctx.scissor(g.left, g.top, g.right - g.left, g.bottom - g.top);
  if (list.empty()) {
    drawCaps(ctx, x + width / 2, g.top + 24, "No preset found", colour(palette::kDim),
             vg::kAlignCenter | vg::kAlignMiddle);
    ctx.restore();
    return;
  }
  const std::string& current = plugin.currentPresetName();
  const vg::Color accent = colour(theme.accent);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!g.columnVisible(i, state.scroll)) continue;
    const BrowserRow& row = list[i];
    const Rect r = g.rowRect(i, state.scroll);
    const float cy = r.y + r.height / 2;
    if (!row.entry) {
      if (!row.label.empty()) drawCaps(ctx, r.x + 8, cy, row.label, colour(palette::kDim), kLeftMiddle);
      continue;
    }
    const PresetEntry& e = *row.entry;
    const bool isCurrent = e.name == current;
    const bool hot = pointerIn(r);
    if (isCurrent || hot) {
      roundedBox(ctx, r, 3);
      ctx.fillColor(isCurrent ? vg::withAlpha(accent, kCurrentAlpha) : colour(palette::kFace));
      ctx.fill();
    }
    const bool starHot = hot && pointer.x < r.x + kStarColumn;
    drawStar(ctx, {r.x + 12, cy}, vg::withAlpha(accent, e.favourite ? 1.0f : 0.5f),
             e.favourite || starHot);
    const std::uint32_t ink = isCurrent ? theme.accentText : hot ? palette::kBright : palette::kDim;
    drawText(ctx, r.x + 24, cy, e.name, kTextFont, kTextSize, colour(ink), kLeftMiddle);
  }
  ctx.restore();
}

}  // namespace kit::ui
