// What a key press does in the editor. Shortcuts come first (undo and redo
// unless the user is typing, paste while typing), then Escape closes the
// menu and the help overlay, and only then do navigation keys reach the View,
// and only while a text entry or a key-owning widget wants them. Every other
// key is left to the host.
#pragma once

#include <cstdint>
#include <optional>

#include "kit/ui/widget.h"
#include "platform/window/window.h"

namespace kit::ui {

enum class KeyAction {
  None,           // not the editor's key
  Undo,
  Redo,
  Paste,          // the clipboard's text into the running entry
  CloseOverlays,  // close the context menu and leave help mode
  Navigate,       // pass viewKey(key) to the View
};

// The View's state that decides about a key.
struct KeyState {
  bool entryRunning = false;
  bool hasKeyOwner = false;
  bool menuOpen = false;
  bool helpMode = false;
};

// key as the native layer gives it (letters already lower case);
// modifiers are native::Modifier bits.
KeyAction keyAction(native::Key key, std::uint32_t modifiers, const KeyState& state);

// The navigation key the View knows for a native key; none for the rest
// (typed characters arrive as text instead).
std::optional<Key> viewKey(native::Key key);

// After every event: the editor gives the keyboard back when it took it and
// nothing needs it any more, so the host's own shortcuts work again.
constexpr bool shouldReturnFocus(bool focusTaken, const KeyState& state) {
  return focusTaken && !state.entryRunning && !state.menuOpen && !state.hasKeyOwner;
}

}  // namespace kit::ui
