#pragma once
// Keyboard input: key codes and modifiers for the editor's shortcuts, and
// typed text as UTF-8 through the display's input method, so that composed
// and non-ASCII characters arrive whole.
#include <X11/Xlib.h>

#include <cstdint>
#include <string>

#include "platform/window/window.h"

namespace native::x11 {

// The named key of a key event (letters folded to lower case), from the
// key's unshifted symbol so that Shift+Tab is still Tab.
Key translateKey(XKeyEvent& event);

// Modifier bits of an X event state.
std::uint32_t translateModifiers(unsigned int state);

// UTF-8 of one key symbol, for when no input method could be opened; empty
// when the symbol stands for no character.
std::string keySymbolText(KeySym symbol);

// False for input that is no text: nothing, or control characters (which is
// what Ctrl+letter and Backspace produce); those go out only as key presses.
bool isTypedText(const std::string& text);

// The input method and input context of one window. Without an input method
// (none can be opened under some locales) keys still give text through the
// plain key symbol lookup.
class TextInput {
 public:
  TextInput(Display* display, ::Window window);
  ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  // Events the input method needs to see on top of the window's own.
  long eventMask() const { return eventMask_; }
  void focusIn();
  void focusOut();
  // The text a key press typed; empty for keys that type nothing.
  std::string lookUp(XKeyEvent& event);

 private:
  XIM method_ = nullptr;
  XIC context_ = nullptr;
  long eventMask_ = 0;
};

}  // namespace native::x11
