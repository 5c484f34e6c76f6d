// The screenshot script's hands and eyes on X11: input through XTest into a
// window as a person gives it, and the window's picture read back from the
// screen into a PNG file. A display connection of its own, apart from the
// native window layer's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace editor_tool {

class ScreenDriver {
 public:
  // Null when there is no display or no XTest.
  static std::unique_ptr<ScreenDriver> open();
  virtual ~ScreenDriver() = default;

  // Positions are pixels inside window (an X window id).
  virtual void move(std::uintptr_t window, int x, int y) = 0;
  // button 1 left, 3 right.
  virtual void click(std::uintptr_t window, int x, int y, unsigned button) = 0;
  // The window's area of the screen (children included) as an RGB PNG.
  // False with the reason in why when it cannot be read or written.
  virtual bool capture(std::uintptr_t window, const std::string& path, std::string& why) = 0;
};

}  // namespace editor_tool
