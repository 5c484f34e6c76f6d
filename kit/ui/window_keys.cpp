#include "kit/ui/window_keys.h"

namespace kit::ui {

KeyAction keyAction(native::Key key, std::uint32_t modifiers, const KeyState& state) {
  const bool ctrl = (modifiers & native::ModCtrl) != 0;
  const bool shift = (modifiers & native::ModShift) != 0;
  if (ctrl && !state.entryRunning) {
    if (key == native::Key{'z'}) return shift ? KeyAction::Redo : KeyAction::Undo;
    if (key == native::Key{'y'}) return KeyAction::Redo;
    return KeyAction::None;
  }
  if (ctrl && key == native::Key{'v'}) return KeyAction::Paste;
  if (key == native::Key::Escape && !state.entryRunning && (state.menuOpen || state.helpMode))
    return KeyAction::CloseOverlays;
  if (!state.entryRunning && !state.hasKeyOwner) return KeyAction::None;
  return viewKey(key) ? KeyAction::Navigate : KeyAction::None;
}

std::optional<Key> viewKey(native::Key key) {
  switch (key) {
    case native::Key::Backspace: return Key::Backspace;
    case native::Key::Tab: return Key::Tab;
    case native::Key::Enter:
    case native::Key::KeypadEnter: return Key::Enter;
    case native::Key::Escape: return Key::Escape;
    case native::Key::Up: return Key::Up;
    case native::Key::Down: return Key::Down;
    default: return std::nullopt;
  }
}

}  // namespace kit::ui
