// kit::ui::PresetBrowser: the panel over the editor below its header that
// lists every preset, narrows the list by a search, a category or the
// favourites, loads a preset with one click, marks favourites with a star
// and steps through the list with Up and Down. It opens and closes with the
// open flag of the window's BrowserState, which the preset bar's name box
// flips; what the user chose lives there too, so a rebuild keeps it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/presets/factory_preset.h"
#include "kit/ui/presets/browser_chips.h"
#include "kit/ui/presets/browser_list.h"
#include "kit/ui/presets/browser_state.h"
#include "kit/ui/widget.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

class View;

class PresetBrowser : public Widget {
 public:
  PresetBrowser(Plugin& plugin, View& view, BrowserState& state, Rect rect);

  void draw(vg::Context& ctx) override;
  void advance(double dt) override;
  bool interactive() const override { return state.open; }
  std::optional<Help> describe() const override;
  void mouseDown(Point p, bool fine) override;
  void wheel(float delta, bool fine) override;
  void hover(Point p) override;
  std::string entryText() const override { return state.search; }
  void commitEntry(std::string_view text) override;
  bool ownsKeys() const override { return state.open; }
  void keyDown(Key key) override;

  // What the list shows now: while the search is being typed, its text.
  PresetFilter filter() const;
  std::vector<PresetEntry> filtered() const;
  // The rows of the filtered entries and the grid they fill, as last drawn
  // (the chips decide where the list begins).
  ListGrid grid() const;
  std::vector<BrowserRow> rows() const;

  Rect searchBox() const;
  Rect closeButton() const;

  Plugin& plugin;
  View& view;
  BrowserState& state;
  std::vector<PresetEntry> entries;
  bool wasOpen = false;
  std::vector<Chip> chips;  // as last drawn; empty while closed
  Point pointer;

 private:
  // Lists the presets again when the browser has just opened.
  void refresh();
  void reloadEntries();
  void step(int d);
  bool pointerIn(Rect r) const { return hovered && r.contains(pointer); }
  void drawChips(vg::Context& ctx);
  void drawHeader(vg::Context& ctx, std::size_t count);
  void drawList(vg::Context& ctx, const ListGrid& g, const std::vector<BrowserRow>& rows);
};

}  // namespace kit::ui
