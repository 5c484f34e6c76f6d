// A host's side of an open editor, for the end-to-end tests: a module loaded
// through clap_entry, its plug-in on a host of our own, a plain X window of
// the test's connection as the host's parent, and input through XTest as a
// person gives it. Every timer tick is one editor frame loop step; nothing
// of the editor runs between them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/host_events.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"

namespace editor_test {

// X window ids and buttons, without the X headers (whose macros clash with
// names of the host library).
using XWindow = unsigned long;
inline constexpr unsigned kLeftButton = 1;
inline constexpr unsigned kRightButton = 3;
inline constexpr unsigned kWheelUp = 4;

class EditorSession {
 public:
  // Loads the module and creates its first plug-in; check ok() before use.
  explicit EditorSession(const std::string& modulePath);
  // Destroys the editor if still open, then the plug-in.
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  bool ok() const { return instance != nullptr; }
  std::string error;

  // gui create, a parent window of this size at (kParentX, kParentY), set
  // parent, show, and ticks until the first frame is on screen.
  bool open(unsigned parentWidth, unsigned parentHeight);
  void destroy();

  // Timer ticks with the X server caught up before each.
  void ticks(int count);
  // Ticks until done holds, at most maxTicks of them (by default at least
  // 1.6 s, room for a loaded machine); returns done().
  bool ticksUntil(const std::function<bool()>& done, int maxTicks = 400);

  // Input, in editor pixels.
  void moveTo(float x, float y);
  void button(unsigned xButton, bool down);
  void click(float x, float y, unsigned xButton = kLeftButton);
  // count left clicks in place, all given before the editor's next frame:
  // as fast as a quick hand, so two make a double click.
  void fastClicks(float x, float y, int count);
  void drag(float fromX, float fromY, float toX, float toY, int steps = 4);
  // Presses and releases the key of symbol with the modifier keys held.
  void key(unsigned long symbol, std::vector<unsigned long> modifiers = {});
  // Types printable ASCII key by key, holding Shift where the keyboard
  // needs it (capitals, ':', '?', ...).
  void typeText(std::string_view text);

  // The gestures and values the plug-in queued for the host (a params
  // flush).
  std::vector<test_support::HostEvent> flush();
  // The editor's pixel as 0xRRGGBB, read from the screen.
  std::uint32_t pixel(int x, int y) const;
  // The window that has the keyboard focus now.
  XWindow focus() const;
  // The editor's own window inside the parent; 0 when there is none.
  XWindow child() const;
  void childSize(unsigned& width, unsigned& height) const;

  static constexpr int kParentX = 40;
  static constexpr int kParentY = 30;

  host::Host host;
  std::unique_ptr<host::Module> module;
  std::unique_ptr<host::Instance> instance;
  XWindow parent = 0;
  bool created = false;
};

}  // namespace editor_test
