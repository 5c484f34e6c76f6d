#include "kit/plugin/preset_paths.h"

#include <cstring>

namespace kit {

std::filesystem::path pathFromUtf8(const char* text) {
  const auto* bytes = reinterpret_cast<const char8_t*>(text);
  return std::filesystem::path(std::u8string(bytes, bytes + std::strlen(text)));
}

std::string utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace kit
