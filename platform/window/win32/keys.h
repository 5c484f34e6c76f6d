#pragma once
// Windows' virtual keys and key states in the layer's terms.
#include <windows.h>

#include <cstdint>

#include "platform/window/window.h"

namespace native::win32 {

// The layer's key for a virtual-key code (letters folded to lower case);
// lParam tells the keypad's Enter from the main one.
Key translateKey(WPARAM virtualKey, LPARAM flags);

// The modifier keys held now.
std::uint32_t heldModifiers();

}  // namespace native::win32
