// kit::ui::KeyRow: a row of on/off keys, each a well with a lamp and a
// label in capitals. Keys share the row's width by their labels; a row
// whose labels do not fit turns compact, with the lamp above the label.
// What a key means is the derived row's: isOn, press and lit.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kit/ui/widget.h"
#include "kit/values/param_info.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

inline constexpr float kKeyGap = 8;

struct KeyLayout {
  std::vector<Rect> keys;
  bool compact = false;
};

// Places keys with these label widths (as measureCaps gives them) in the
// row: sized by their labels with the rest spread evenly when they fit,
// otherwise an even split.
KeyLayout layoutKeys(Rect row, std::span<const float> labelWidths);
// Every key equally wide, kKeyGap apart.
std::vector<Rect> evenKeys(Rect row, std::size_t count);

class KeyRow : public Widget {
 public:
  struct RowKey {
    const ParamInfo* param = nullptr;  // null for a key that is no parameter
    std::string label;
  };

  KeyRow(Plugin& plugin, Rect rect, std::vector<RowKey> keys);

  void draw(vg::Context& ctx) override;
  std::optional<std::uint32_t> paramAt() const override;
  std::optional<Help> describe() const override;
  void mouseDown(Point p, bool fine) override;
  void hover(Point p) override;

  virtual bool isOn(std::size_t index) const = 0;
  virtual void press(std::size_t index) = 0;
  // Drawn as hovered although the pointer is elsewhere.
  virtual bool lit(std::size_t /*index*/) const { return false; }

  // The key a position belongs to: a gap counts to the key on its left (the
  // first key left of all keys, the last right of them). None without keys.
  std::optional<std::size_t> keyAt(Point p) const;
  // The key rectangles of the last draw, or the even split before it.
  std::vector<Rect> keyRects() const;

  Plugin& plugin;
  std::vector<RowKey> keys;
  Point hoverPosition;
  std::vector<Rect> rects;  // of the last draw
  bool compact = false;
};

}  // namespace kit::ui
