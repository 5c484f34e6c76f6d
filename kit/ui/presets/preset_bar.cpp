#include "kit/ui/presets/preset_bar.h"

#include <algorithm>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/plugin/plugin.h"
#include "kit/ui/view.h"
#include "platform/vg/vg.h"

namespace kit::ui {
namespace {

constexpr float kGap = 8;
constexpr float kArrowWidth = 28;
constexpr float kTextInset = 44;  // name text, from the bar's left edge
constexpr std::string_view kNameFont = "mono";
constexpr float kNameSize = 12;

constexpr std::string_view kHelpText =
    "The arrows step through the presets, the name opens the browser. Save asks for a name. "
    "Undo and Redo go through every change. A/B switches between two settings to compare, "
    "Copy puts the one playing into the other.";
constexpr std::string_view kRandomHelp =
    " Dice makes a new setting, Mutate changes the one playing a little.";

}  // namespace

PresetBarLayout presetBarLayout(Rect bar, bool offersRandom) {
  PresetBarLayout l;
  float right = bar.x + bar.width;
  // Each slot takes its width leftwards from the current right edge.
  auto take = [&](float w) {
    const Rect r{right - w, bar.y, w, bar.height};
    right -= w + kGap;
    return r;
  };
  if (offersRandom) {
    l.mutate = take(64);
    l.dice = take(52);
  }
  l.copy = take(52);
  l.ab = take(40);
  l.redo = take(52);
  l.undo = take(52);
  l.save = take(52);
  const float s = l.save.x;
  l.back = {bar.x, bar.y, kArrowWidth, bar.height};
  l.name = {bar.x + 36, bar.y, s - bar.x - 80, bar.height};
  l.forward = {s - 36, bar.y, kArrowWidth, bar.height};
  return l;
}

std::optional<std::string> stepPresetName(std::span<const std::string> names,
                                          std::string_view current, int d) {
  if (names.empty()) return std::nullopt;
  const std::size_t n = names.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (names[i] != current) continue;
    const std::size_t target = d < 0 ? (i + n - 1) % n : (i + 1) % n;
    return names[target];
  }
  return d < 0 ? names.back() : names.front();
}

PresetBar::PresetBar(Plugin& owner, View& root, bool& open, Rect rect)
    : Widget(rect), plugin(owner), view(root), browserOpen(open) {}

PresetBarLayout PresetBar::layout() const {
  return presetBarLayout(rect(), plugin.offersRandom());
}

void PresetBar::step(int d) {
  const std::vector<std::string> names = plugin.presetNames();
  if (const auto target = stepPresetName(names, plugin.currentPresetName(), d))
    plugin.loadPreset(*target);
}

// ---- drawing ---------------------------------------------------------------

void PresetBar::draw(vg::Context& ctx) {
  const PresetBarLayout l = layout();
  auto button = [&](Rect r, std::string_view label) {
    drawButton(ctx, r, label, false, pointerIn(r));
  };
  button(l.back, "<");
  button(l.forward, ">");
  button(l.save, "Save");
  button(l.undo, "Undo");
  button(l.redo, "Redo");
  drawAB(ctx, l.ab);
  button(l.copy, plugin.showingB() ? "B>A" : "A>B");
  if (l.dice) button(*l.dice, "Dice");
  if (l.mutate) button(*l.mutate, "Mutate");
  drawNameBox(ctx, l.name);
}

void PresetBar::drawAB(vg::Context& ctx, Rect slot) {
  drawWell(ctx, slot, colour(pointerIn(slot) ? palette::kFaceHover : palette::kFace));
  const float cx = slot.x + slot.width / 2;
  // On the face above the well's shadow strip, where drawButton centres its
  // labels, so the letters line up with the buttons beside them.
  const float cy = slot.y + (slot.height - 2) / 2;
  const vg::Color playing = colour(currentTheme->accentText);
  const vg::Color resting = colour(palette::kDim);
  const int align = vg::kAlignCenter | vg::kAlignMiddle;
  const bool b = plugin.showingB();
  drawCaps(ctx, cx - slot.width / 4, cy, "A", b ? resting : playing, align);
  drawCaps(ctx, cx + slot.width / 4, cy, "B", b ? playing : resting, align);
}

void PresetBar::drawNameBox(vg::Context& ctx, Rect box) {
  const Theme& theme = *currentTheme;
  roundedBox(ctx, box, 3);
  ctx.fillColor(colour(palette::kWell));
  ctx.fill();
  ctx.save();
  ctx.scissor(box.x, box.y, box.width, box.height);

  if (entry || browserOpen) {
    roundedBox(ctx, {box.x + 0.5f, box.y + 0.5f, box.width - 1, box.height - 1}, 3);
    ctx.strokeColor(colour(entry ? theme.accent : palette::kMuted));
    ctx.strokeWidth(1);
    ctx.stroke();
  }

  const float tx = x + kTextInset;
  const float ty = y + 16;
  const int align = vg::kAlignLeft | vg::kAlignMiddle;
  if (entry) {
    drawText(ctx, tx, ty, entry->text, kNameFont, kNameSize, colour(palette::kBright), align);
    // No cursor: the caret always stands after the last character.
    const float w = measureText(ctx, entry->text, kNameFont, kNameSize);
    ctx.beginPath();
    ctx.rect(tx + w + 1, y + 10, 1, 12);
    ctx.fillColor(colour(theme.accent));
    ctx.fill();
  } else {
    const std::string_view shown = shownName();
    const std::uint32_t ink = notSavedLeft_ > 0                   ? palette::kBright
                              : plugin.currentPresetName().empty() ? palette::kDim
                                                                   : theme.accentText;
    drawText(ctx, tx, ty, shown, kNameFont, kNameSize, colour(ink), align);

    // The triangle points the way the browser would move: down to open it.
    const float cx = box.x + box.width - 12;
    const float tip = browserOpen ? -2.0f : 2.0f;
    ctx.beginPath();
    ctx.moveTo(cx - 4, ty - tip);
    ctx.lineTo(cx + 4, ty - tip);
    ctx.lineTo(cx, ty + tip);
    ctx.closePath();
    ctx.fillColor(colour(pointerIn(box) ? palette::kBright : palette::kDim));
    ctx.fill();
  }
  ctx.restore();
}

// ---- help and input ----------------------------------------------------------

std::optional<Help> PresetBar::describe() const {
  std::string text(kHelpText);
  if (plugin.offersRandom()) text += kRandomHelp;
  return Help{"Presets", std::move(text)};
}

void PresetBar::hover(Point p) { pointer = p; }

std::string_view PresetBar::shownName() const {
  if (notSavedLeft_ > 0) return "Not saved";
  const std::string& name = plugin.currentPresetName();
  return name.empty() ? std::string_view("No preset") : std::string_view(name);
}

void PresetBar::advance(double dt) { notSavedLeft_ = std::max(0.0, notSavedLeft_ - dt); }

void PresetBar::mouseDown(Point p, bool /*fine*/) {
  // Whatever the press does next, the box shows what is, not what failed.
  notSavedLeft_ = 0;
  const PresetBarLayout l = layout();
  if (l.back.contains(p)) {
    step(-1);
  } else if (l.forward.contains(p)) {
    step(+1);
  } else if (l.save.contains(p)) {
    view.startEntry(*this);
  } else if (l.undo.contains(p)) {
    plugin.undo();
  } else if (l.redo.contains(p)) {
    plugin.redo();
  } else if (l.ab.contains(p)) {
    plugin.toggleAB();
  } else if (l.copy.contains(p)) {
    plugin.copyToOther();
  } else if (l.dice && l.dice->contains(p)) {
    plugin.diceSetting();
  } else if (l.mutate && l.mutate->contains(p)) {
    plugin.mutateSetting();
  } else if (l.name.contains(p) && !entry) {
    browserOpen = !browserOpen;
  }
}

bool PresetBar::entryAt(Point p) const { return entry && layout().name.contains(p); }

std::string PresetBar::entryText() const { return plugin.currentPresetName(); }

// A save that fails (a name that cleans to nothing, a folder that cannot be
// written, a name the file system refuses) changes neither the setting nor
// the current name; the box says so for a moment, then shows the name again.
void PresetBar::commitEntry(std::string_view text) {
  notSavedLeft_ = plugin.saveUserPreset(text) ? 0 : kNotSavedSeconds;
}

}  // namespace kit::ui
