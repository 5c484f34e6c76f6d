// kit::ui::Knob: the rotary control. A 270-degree dial with its value arc,
// a value box below it that a double click turns into a text entry, and the
// label in capitals. Dragging up raises the value, 220 units for the whole
// range (1400 with Shift or Ctrl); the wheel moves 2 % a notch (0.4 % fine);
// a double click elsewhere resets to the default.
#pragma once

#include <string>

#include "kit/ui/controls/control.h"

namespace kit::ui {

struct KnobSize {
  float dial;     // diameter of the dial
  float ring;     // stroke width of track and value arc
  float cap;      // radius of the cap
  float pointer;  // stroke width of the pointer
};

inline constexpr KnobSize kLargeKnob{80, 5, 26, 3};
inline constexpr KnobSize kSmallKnob{48, 3.5f, 15, 2};

// Dial, gap, value box, gap, label, margin: 123 large, 91 small.
constexpr float knobHeight(bool small) {
  const KnobSize& s = small ? kSmallKnob : kLargeKnob;
  return s.dial + 4 + 20 + 4 + 11 + 4;
}

// Dial angle of a normalised position, in radians clockwise on screen:
// 3π/4 (lower left) at 0 through the top to 9π/4 (lower right) at 1.
float knobAngle(double normalised);

class Knob : public Control {
 public:
  // An empty label shows the parameter's name.
  Knob(Plugin& plugin, std::uint32_t paramId, Rect rect, bool small, std::string label = {});

  void draw(vg::Context& ctx) override;
  void mouseDown(Point p, bool fine) override;
  void drag(Point p, bool fine) override;
  void mouseUp() override;
  void doubleClick() override;
  void wheel(float delta, bool fine) override;
  bool entryAt(Point p) const override;
  std::string entryText() const override;
  void commitEntry(std::string_view text) override;
  // Anywhere on the knob a double click resets it; on the value box it
  // starts typing before this is asked.
  bool takesDoubleClick(Point) const override { return true; }

  const KnobSize& size() const { return small ? kSmallKnob : kLargeKnob; }
  // Fills from the display value's zero (top) rather than from the lower
  // left: a Pan unit or a range symmetric around zero.
  bool bipolar() const;
  // The value box as last drawn (before the first draw, from the initial
  // width).
  Rect valueBox() const;
  Point centre() const { return {x + width / 2, y + size().dial / 2}; }

  bool small;
  std::string label;
  Point anchor;        // where the last drag step ended
  float valueBoxWidth; // as computed by the last draw

 private:
  void drawEntry(vg::Context& ctx, Rect box);
  void setNormalised(double n);

  // A press opened a gesture that the release must close. A double click
  // makes a complete gesture of its own, so its release (and any drag
  // before it) sends nothing.
  bool gestureOpen_ = false;
};

}  // namespace kit::ui
