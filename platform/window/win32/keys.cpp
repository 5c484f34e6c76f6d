#include "platform/window/win32/keys.h"

#include <array>
#include <utility>

namespace native::win32 {

Key translateKey(WPARAM vk, LPARAM flags) {
  if (vk >= 'A' && vk <= 'Z') return Key{static_cast<std::uint32_t>('a' + (vk - 'A'))};
  if (vk >= '0' && vk <= '9') return Key{static_cast<std::uint32_t>(vk)};
  if (vk >= VK_F1 && vk <= VK_F12)
    return Key{static_cast<std::uint32_t>(Key::F1) + static_cast<std::uint32_t>(vk - VK_F1)};
  // The keypad's Enter is Return with the extended-key bit.
  if (vk == VK_RETURN) return (flags & (1 << 24)) != 0 ? Key::KeypadEnter : Key::Enter;
  static constexpr std::array<std::pair<WPARAM, Key>, 22> named{{
      {VK_BACK, Key::Backspace}, {VK_TAB, Key::Tab},       {VK_ESCAPE, Key::Escape},
      {VK_SPACE, Key::Space},    {VK_DELETE, Key::Delete}, {VK_UP, Key::Up},
      {VK_DOWN, Key::Down},      {VK_LEFT, Key::Left},     {VK_RIGHT, Key::Right},
      {VK_HOME, Key::Home},      {VK_END, Key::End},       {VK_PRIOR, Key::PageUp},
      {VK_NEXT, Key::PageDown},  {VK_INSERT, Key::Insert}, {VK_SHIFT, Key::Shift},
      {VK_CONTROL, Key::Ctrl},   {VK_MENU, Key::Alt},      {VK_LWIN, Key::Super},
      {VK_RWIN, Key::Super},     {VK_LSHIFT, Key::Shift},  {VK_RSHIFT, Key::Shift},
      {VK_LCONTROL, Key::Ctrl},
  }};
  for (const auto& [code, key] : named)
    if (code == vk) return key;
  return Key::Unknown;
}

std::uint32_t heldModifiers() {
  auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
  std::uint32_t mods = 0;
  if (down(VK_SHIFT)) mods |= ModShift;
  if (down(VK_CONTROL)) mods |= ModCtrl;
  if (down(VK_MENU)) mods |= ModAlt;
  if (down(VK_LWIN) || down(VK_RWIN)) mods |= ModSuper;
  return mods;
}


}  // namespace native::win32
