// kit::ui::Widget: one visible element of the editor. The root View owns
// every widget in one flat list, draws them in list order and routes the
// pointer, the wheel, the keys and typed text to them; a widget never sees a
// native event. Geometry is in logical units (the editor at zoom 1).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/draw/geometry.h"

namespace vg {
class Context;
}

namespace kit::ui {

// What the help overlay shows for a widget.
struct Help {
  std::string title;
  std::string text;
};

// Limits of a text entry.
struct EntryRules {
  std::uint64_t maxLength = 16;
  bool decimalPoint = true;  // a typed comma arrives as a full stop
  bool multiline = false;    // typed line feeds are kept
};

// The navigation keys the View passes on; typed characters come as text.
enum class Key : std::uint32_t {
  Enter = 0,
  Tab = 1,
  Escape = 2,
  Backspace = 3,
  Up = 4,
  Down = 5,
};

// The View's one running text entry. The entry has no cursor: typing
// appends, Backspace removes from the end, and while replacePending is set
// the first typed character or Backspace replaces the whole text (the
// started entry behaves as fully selected).
struct EntryState {
  std::string text;
  EntryRules rules;
  bool replacePending = false;
};

class Widget {
 public:
  explicit Widget(Rect r) : x(r.x), y(r.y), width(r.width), height(r.height) {}
  Widget(const Widget&) = delete;
  Widget& operator=(const Widget&) = delete;

  // The operations below keep a fixed order; derived widgets override what
  // they need. Positions are logical points; fine means Shift or Ctrl held.
  virtual ~Widget() = default;
  // Each frame, in list order, between a save and a restore of the state.
  virtual void draw(vg::Context& ctx) = 0;
  // Each frame before the window's framebuffer is set up: offscreen drawing.
  virtual void prepare(vg::Context& /*ctx*/, float /*scale*/, double /*dt*/) {}
  // Each frame right before draw; dt in seconds.
  virtual void advance(double /*dt*/) {}
  // True asks the window for frames although no parameter changed.
  virtual bool animating() const { return false; }
  // False makes the widget transparent to the pointer.
  virtual bool interactive() const { return true; }
  // The parameter under the last hover position, for the context menu.
  virtual std::optional<std::uint32_t> paramAt() const { return std::nullopt; }
  // The help text; a widget without one gets no outline in help mode.
  virtual std::optional<Help> describe() const { return std::nullopt; }
  // Primary press on the widget (not a double click).
  virtual void mouseDown(Point /*p*/, bool /*fine*/) {}
  // Pointer moves while the widget holds the capture, also outside it.
  virtual void drag(Point /*p*/, bool /*fine*/) {}
  // The capture ends.
  virtual void mouseUp() {}
  // A double click that does not start a text entry, on a widget whose
  // takesDoubleClick holds there.
  virtual void doubleClick() {}
  // Wheel over the widget: delta in notches, positive away from the user.
  virtual void wheel(float /*delta*/, bool /*fine*/) {}
  // Pointer moves over the widget while nothing is captured.
  virtual void hover(Point /*p*/) {}
  // Whether a double click here starts a text entry, and whether a click
  // here stays inside the running one.
  virtual bool entryAt(Point /*p*/) const { return false; }
  virtual std::string entryText() const { return {}; }
  virtual EntryRules entryRules() const { return {}; }
  // The entry ended with its text accepted.
  virtual void commitEntry(std::string_view /*text*/) {}
  // The widget wants the navigation keys (and the keyboard focus) now.
  virtual bool ownsKeys() const { return false; }
  virtual void keyDown(Key /*key*/) {}
  // Whether a double click here means something of its own (a reset, say)
  // and goes to doubleClick. Everywhere else the second press of a double
  // click is an ordinary mouseDown: fast clicks on a button or a switch
  // each count.
  virtual bool takesDoubleClick(Point /*p*/) const { return false; }
  // A widget that animates may hold still under its moving part (a display's
  // background): while hasBackdrop holds, drawBackdrop then drawOverBackdrop
  // draw what draw draws, and the backdrop may be kept with the still
  // picture of the editor. hasBackdrop must turn false before the backdrop
  // would draw anything else.
  virtual bool hasBackdrop() const { return false; }
  virtual void drawBackdrop(vg::Context& /*ctx*/) {}
  virtual void drawOverBackdrop(vg::Context& ctx) { draw(ctx); }

  Rect rect() const { return {x, y, width, height}; }
  bool contains(Point p) const { return rect().contains(p); }

  float x, y, width, height;
  bool hovered = false;  // set and cleared by the View
  bool pressed = false;  // holds the pointer capture; set and cleared by the View
  // Non-null exactly while this widget's text entry runs: the widget draws
  // the entry text, the caret and the selection from it.
  const EntryState* entry = nullptr;
};

}  // namespace kit::ui
