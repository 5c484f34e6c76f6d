#include "kit/ui/menu_popup.h"

#include <algorithm>
#include <string>
#include <utility>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {

using Kind = MenuItem::Kind;

constexpr float kMinWidth = 150;
constexpr float kMargin = 5;      // above and below the rows, and beside them
constexpr float kEdge = 4;        // a menu keeps this far from the view's edges
constexpr float kSubmenuOverlap = 2;

float rowHeight(Kind kind) {
  switch (kind) {
    case Kind::Separator: return 9;
    case Kind::Title: return 24;
    default: return 26;
  }
}

bool hasCheckRow(const std::vector<MenuItem>& items) {
  return std::any_of(items.begin(), items.end(),
                     [](const MenuItem& i) { return i.kind == Kind::Check; });
}

bool opensLevel(const MenuItem& item) {
  return item.kind == Kind::Submenu && item.enabled && !item.children.empty();
}

}  // namespace

MenuPopup::MenuPopup(std::vector<MenuItem> items, Point position, float viewWidth,
                     float viewHeight)
    : items_(std::move(items)), viewWidth_(viewWidth), viewHeight_(viewHeight) {
  openLevel(items_, position, position.x);
}

void MenuPopup::openLevel(const std::vector<MenuItem>& items, Point anchor, float alternativeX) {
  MenuLevel level;
  level.items = &items;
  level.anchor = anchor;
  level.alternativeX = alternativeX;
  levels_.push_back(std::move(level));
}

void MenuPopup::layoutLevel(MenuLevel& level, bool first, const MenuTextWidths& widths) const {
  const std::vector<MenuItem>& items = *level.items;
  const float indent = hasCheckRow(items) ? 32 : 16;
  float width = kMinWidth;
  float height = 2 * kMargin;
  for (const MenuItem& item : items) {
    float textWidth = 0;
    if (item.kind == Kind::Title)
      textWidth = widths.caps ? widths.caps(item.label) : 0;
    else if (item.kind != Kind::Separator)
      textWidth = widths.mono ? widths.mono(item.label) : 0;
    width = std::max(width, textWidth + indent + 32);
    height += rowHeight(item.kind);
  }

  // A level that does not fit on the right ends at the view's edge (the
  // first) or at its parent's left side (a submenu opens to the left).
  float x = level.anchor.x;
  if (x + width > viewWidth_ - kEdge) {
    const float end = first ? viewWidth_ - kEdge : level.alternativeX;
    x = end - width;
  }
  x = std::max(x, kEdge);
  // A menu taller than the view starts at the top and runs past the bottom.
  float y = std::min(level.anchor.y, viewHeight_ - kEdge - height);
  y = std::max(y, kEdge);

  level.rect = {x, y, width, height};
  level.itemRects.clear();
  float rowY = y + kMargin;
  for (const MenuItem& item : items) {
    const float h = rowHeight(item.kind);
    level.itemRects.push_back({x + kMargin, rowY, width - 2 * kMargin, h});
    rowY += h;
  }
}

void MenuPopup::layout(const MenuTextWidths& widths) {
  for (std::size_t i = 0; i < levels_.size(); ++i)
    if (!levels_[i].laidOut()) layoutLevel(levels_[i], i == 0, widths);
}

MenuPopup::Hit MenuPopup::find(Point p) const {
  for (int l = static_cast<int>(levels_.size()) - 1; l >= 0; --l) {
    const MenuLevel& level = levels_[static_cast<std::size_t>(l)];
    if (!level.laidOut() || !level.rect.contains(p)) continue;
    for (std::size_t i = 0; i < level.itemRects.size(); ++i)
      if (level.itemRects[i].contains(p)) return {l, static_cast<int>(i)};
    return {l, -1};
  }
  return {};
}

void MenuPopup::hover(Point p) {
  const Hit hit = find(p);
  // Outside every level, or on a level's margin: nothing is highlighted in
  // the topmost level and open submenus stay, so the pointer can cross the
  // parent's margin on its way into a submenu.
  if (hit.level < 0 || hit.item < 0) {
    levels_.back().hovered = -1;
    return;
  }
  const auto l = static_cast<std::size_t>(hit.level);
  const bool last = l + 1 == levels_.size();
  if (hit.item == levels_[l].hovered && last) return;

  levels_[l].hovered = hit.item;
  levels_.resize(l + 1);
  const MenuLevel& level = levels_[l];
  const MenuItem& item = (*level.items)[static_cast<std::size_t>(hit.item)];
  if (!opensLevel(item)) return;
  const Point anchor{level.rect.x + level.rect.width - kSubmenuOverlap,
                     level.itemRects[static_cast<std::size_t>(hit.item)].y - kMargin};
  const float alternativeX = level.rect.x + kSubmenuOverlap;
  openLevel(item.children, anchor, alternativeX);
}

bool MenuPopup::click(Point p) {
  const Hit hit = find(p);
  if (hit.level < 0) return true;
  if (hit.item < 0) return false;
  const MenuLevel& level = levels_[static_cast<std::size_t>(hit.level)];
  const MenuItem& item = (*level.items)[static_cast<std::size_t>(hit.item)];
  if (!item.enabled || (item.kind != Kind::Action && item.kind != Kind::Check)) return false;
  // Run from a copy, and nothing of the menu is touched afterwards: an
  // action may close or replace the menu it was chosen from.
  if (std::function<void()> action = item.action) action();
  return true;
}

void MenuPopup::draw(vg::Context& ctx) {
  layout({[&ctx](std::string_view s) { return measureCaps(ctx, s); },
          [&ctx](std::string_view s) { return measureText(ctx, s, "mono", 12); }});

  const Theme& theme = *currentTheme;
  for (const MenuLevel& level : levels_) {
    const Rect& r = level.rect;
    roundedBox(ctx, r, 4);
    ctx.fillColor(colour(palette::kWell));
    ctx.fill();
    roundedBox(ctx, {r.x + 0.5f, r.y + 0.5f, r.width - 1, r.height - 1}, 4);
    ctx.strokeColor(colour(palette::kLine));
    ctx.strokeWidth(1);
    ctx.stroke();

    const std::vector<MenuItem>& items = *level.items;
    const bool checks = hasCheckRow(items);
    const float textX = r.x + 16 + (checks ? 16 : 0);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const MenuItem& item = items[i];
      const Rect& row = level.itemRects[i];
      const float cy = row.y + row.height / 2;

      if (item.kind == Kind::Separator) {
        ctx.beginPath();
        ctx.moveTo(row.x + 6, cy);
        ctx.lineTo(row.x + row.width - 6, cy);
        ctx.strokeColor(colour(palette::kLine));
        ctx.strokeWidth(1);
        ctx.stroke();
        continue;
      }
      if (item.kind == Kind::Title) {
        drawCaps(ctx, textX, cy, item.label, colour(palette::kDim), vg::kAlignLeft | vg::kAlignMiddle);
        continue;
      }

      const bool highlighted = static_cast<int>(i) == level.hovered && item.enabled;
      if (highlighted) {
        ctx.beginPath();
        ctx.rect(row.x, row.y, row.width, row.height);
        ctx.fillColor(colour(theme.accentDim));
        ctx.fill();
        ctx.beginPath();
        ctx.rect(row.x, row.y, 2, row.height);
        ctx.fillColor(colour(theme.accent));
        ctx.fill();
      }
      const vg::Color text = !item.enabled ? colour(palette::kMuted)
                             : highlighted ? colour(theme.accentText)
                                           : colour(palette::kBright);
      drawText(ctx, textX, cy, item.label, "mono", 12, text, vg::kAlignLeft | vg::kAlignMiddle);

      if (item.kind == Kind::Check) drawLamp(ctx, {r.x + 20, cy}, item.checked && item.enabled);
      if (item.kind == Kind::Submenu) {
        const float v = row.x + row.width - 10;
        ctx.beginPath();
        ctx.moveTo(v - 4, cy - 4);
        ctx.lineTo(v, cy);
        ctx.lineTo(v - 4, cy + 4);
        ctx.strokeColor(!item.enabled ? colour(palette::kMuted)
                        : highlighted ? colour(theme.accentText)
                                      : colour(palette::kDim));
        ctx.strokeWidth(1.5f);
        ctx.lineCap(vg::LineCap::Butt);
        ctx.stroke();
      }
    }
  }
}

}  // namespace kit::ui
