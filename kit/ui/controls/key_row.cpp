#include "kit/ui/controls/key_row.h"

#include <algorithm>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {

// A key's room around its label: lamp and margins in a full key, margins
// in a compact one.
constexpr float kFullExtra = 30;
constexpr float kFullLabelRoom = 14;
constexpr float kKeyMargin = 16;
constexpr float kMinCompactLabel = 8;

}  // namespace

std::vector<Rect> evenKeys(Rect row, std::size_t count) {
  std::vector<Rect> out;
  if (count == 0) return out;
  const float n = static_cast<float>(count);
  const float available = row.width - (n - 1) * kKeyGap;
  const float u = available / n;
  for (std::size_t i = 0; i < count; ++i)
    out.push_back({row.x + static_cast<float>(i) * (u + kKeyGap), row.y, u, row.height});
  return out;
}

KeyLayout layoutKeys(Rect row, std::span<const float> labelWidths) {
  KeyLayout layout;
  const std::size_t count = labelWidths.size();
  if (count == 0) return layout;
  const float n = static_cast<float>(count);
  float full = 0;
  float tight = 0;
  for (float w : labelWidths) {
    full += w + kFullExtra;
    tight += std::max(w, kMinCompactLabel) + kKeyMargin;
  }
  const float available = row.width - (n - 1) * kKeyGap;
  layout.compact = full > available;
  layout.keys = evenKeys(row, count);

  const float content = layout.compact ? tight : full;
  if (available >= content) {
    const float extra = (available - content) / n;
    float left = row.x;
    for (std::size_t i = 0; i < count; ++i) {
      const float w = labelWidths[i];
      const float label = layout.compact ? std::max(w, kMinCompactLabel) : w + kFullLabelRoom;
      const float keyWidth = label + kKeyMargin + extra;
      layout.keys[i] = {left, row.y, keyWidth, row.height};
      left += keyWidth + kKeyGap;
    }
  }
  return layout;
}

KeyRow::KeyRow(Plugin& owner, Rect rect, std::vector<RowKey> rowKeys)
    : Widget(rect), plugin(owner), keys(std::move(rowKeys)) {}

std::vector<Rect> KeyRow::keyRects() const {
  if (rects.size() == keys.size()) return rects;
  return evenKeys(rect(), keys.size());
}

std::optional<std::size_t> KeyRow::keyAt(Point p) const {
  if (keys.empty()) return std::nullopt;
  const std::vector<Rect> r = keyRects();
  for (std::size_t i = 0; i < r.size(); ++i)
    if (!(r[i].x + r[i].width + 4 < p.x)) return i;
  return r.size() - 1;
}

void KeyRow::draw(vg::Context& ctx) {
  std::vector<float> widths;
  widths.reserve(keys.size());
  for (const RowKey& k : keys) widths.push_back(measureCaps(ctx, k.label));
  KeyLayout layout = layoutKeys(rect(), widths);
  rects = std::move(layout.keys);
  compact = layout.compact;

  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Rect& key = rects[i];
    const bool hot = hovered && key.contains(hoverPosition);
    const bool bright = lit(i) || hot;
    drawWell(ctx, key, colour(bright ? palette::kFaceHover : palette::kFace));
    const Rect face{key.x, key.y, key.width, key.height - 2};
    const bool on = isOn(i);
    const vg::Color ink = colour(bright || on ? palette::kBright : palette::kDim);
    const int centred = vg::kAlignCenter | vg::kAlignMiddle;
    if (compact) {
      drawLamp(ctx, {face.x + face.width / 2, face.y + 0.3f * face.height}, on);
      drawCaps(ctx, face.x + face.width / 2, face.y + 0.7f * face.height, keys[i].label, ink, centred);
    } else {
      drawLamp(ctx, {face.x + 12, face.y + face.height / 2}, on);
      drawCaps(ctx, face.x + (face.width + kFullLabelRoom) / 2, face.y + face.height / 2,
               keys[i].label, ink, centred);
    }
  }
}

std::optional<std::uint32_t> KeyRow::paramAt() const {
  const auto i = keyAt(hoverPosition);
  if (!i || keys[*i].param == nullptr) return std::nullopt;
  return keys[*i].param->id;
}

std::optional<Help> KeyRow::describe() const {
  const auto i = keyAt(hoverPosition);
  if (!i || keys[*i].param == nullptr) return std::nullopt;
  const ParamInfo& p = *keys[*i].param;
  return Help{std::string(p.name), std::string(p.help)};
}

void KeyRow::mouseDown(Point p, bool /*fine*/) {
  const auto i = keyAt(p);
  if (!i) return;
  // The gap between keys belongs to no key.
  if (keyRects()[*i].contains(p)) press(*i);
}

void KeyRow::hover(Point p) { hoverPosition = p; }

}  // namespace kit::ui
