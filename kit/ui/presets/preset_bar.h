// kit::ui::PresetBar: the strip in the editor's header from which the user
// steps through presets, opens the preset browser, saves the setting under
// a name, goes back and forth in the edit history, compares two settings
// and asks for random ones. It keeps no preset data: every button calls the
// plug-in, and the name it shows is the plug-in's current preset.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kit/ui/widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

class View;

// The bar's parts, all as high as the bar. The right group is laid out from
// the bar's right edge; Dice and Mutate only exist when the product offers
// random settings.
struct PresetBarLayout {
  Rect back;     // "<"
  Rect name;     // the name box, which opens the browser
  Rect forward;  // ">"
  Rect save, undo, redo, ab, copy;
  std::optional<Rect> dice, mutate;
};

PresetBarLayout presetBarLayout(Rect bar, bool offersRandom);

// The preset an arrow steps to: the next (d = +1) or previous (d = -1) name
// after the first one equal to current, wrapping at both ends; from no
// match, the first (+1) or the last (-1). Nothing for an empty list.
std::optional<std::string> stepPresetName(std::span<const std::string> names,
                                          std::string_view current, int d);

class PresetBar : public Widget {
 public:
  // browserOpen is the open flag of the window's browser state.
  PresetBar(Plugin& plugin, View& view, bool& browserOpen, Rect rect);

  void draw(vg::Context& ctx) override;
  // The failed-save notice counts down and asks for frames while it shows.
  void advance(double dt) override;
  bool animating() const override { return notSavedLeft_ > 0; }
  std::optional<Help> describe() const override;
  void mouseDown(Point p, bool fine) override;
  void hover(Point p) override;
  bool entryAt(Point p) const override;
  std::string entryText() const override;
  void commitEntry(std::string_view text) override;

  PresetBarLayout layout() const;
  // Loads the neighbour in the preset list; a failed load changes nothing.
  void step(int d);
  // What the name box shows while no entry runs: "Not saved" for a moment
  // after a save failed, else the current preset or "No preset".
  std::string_view shownName() const;

  // How long "Not saved" stands in the name box, in seconds.
  static constexpr double kNotSavedSeconds = 1.5;

  Plugin& plugin;
  View& view;
  bool& browserOpen;
  Point pointer;

 private:
  bool pointerIn(Rect r) const { return hovered && r.contains(pointer); }
  void drawAB(vg::Context& ctx, Rect slot);
  void drawNameBox(vg::Context& ctx, Rect box);

  double notSavedLeft_ = 0;  // seconds the failed-save notice still shows
};

}  // namespace kit::ui
