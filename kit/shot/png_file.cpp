#include "kit/shot/png_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

// The encoder is compiled into this file alone and kept private to it (a
// system header, so its own warnings stay out of our build).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace kit::shot {
namespace {

constexpr int kCompressionLevel = 2;
constexpr int kNoFilter = 0;

void append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<std::size_t>(size));
}

}  // namespace

void flipRows(std::span<std::uint8_t> rgba, int width, int height) {
  if (width <= 0 || height <= 0) return;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  if (rgba.size() < stride * static_cast<std::size_t>(height)) return;
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(stride * top),
                     rgba.begin() + static_cast<std::ptrdiff_t>(stride * (top + 1)),
                     rgba.begin() + static_cast<std::ptrdiff_t>(stride * bottom));
}

void unpremultiply(std::span<std::uint8_t> rgba) {
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    if (a == 0 || a == 255) continue;
    for (std::size_t k = 0; k < 3; ++k)
      rgba[i + k] = static_cast<std::uint8_t>(std::min(255u, rgba[i + k] * 255u / a));
  }
}

std::string encodePng(std::span<const std::uint8_t> pixels, int width, int height, int channels) {
  if (width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return {};
  const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  if (pixels.size() < stride * static_cast<std::size_t>(height)) return {};
  // Light compression and no per-row filter search: a frames folder takes
  // one file per frame while the editor runs. On the editor's flat faces
  // this writes three times faster than the encoder's defaults, and files
  // no larger.
  stbi_write_png_compression_level = kCompressionLevel;
  stbi_write_force_png_filter = kNoFilter;
  std::string bytes;
  if (stbi_write_png_to_func(append, &bytes, width, height, channels, pixels.data(),
                             static_cast<int>(stride)) == 0)
    return {};
  return bytes;
}

bool writePng(const std::string& path, std::span<const std::uint8_t> pixels, int width, int height,
              int channels) {
  const std::string bytes = encodePng(pixels, width, height, channels);
  if (bytes.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace kit::shot
