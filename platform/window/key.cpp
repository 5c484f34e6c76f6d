#include "platform/window/window.h"

namespace native {

Key keyForCharacter(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return Key{static_cast<std::uint32_t>(c)};
  return Key::Unknown;
}

}  // namespace native
