#include "tools/gallery/png_file.h"

#include <string>

#include "kit/presets/atomic_file.h"

// The encoder is compiled into this file alone and kept private to it (a
// system header, so its own warnings stay out of our build).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace gallery {
namespace {

void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

bool writePng(const std::filesystem::path& target, int width, int height,
              std::span<const std::uint8_t> rgba) {
  if (width <= 0 || height <= 0) return false;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  if (rgba.size() != stride * static_cast<std::size_t>(height)) return false;
  std::string bytes;
  if (stbi_write_png_to_func(append, &bytes, width, height, 4, rgba.data(), static_cast<int>(stride)) == 0)
    return false;
  return kit::writeFileAtomically(target, bytes);
}

}  // namespace gallery
