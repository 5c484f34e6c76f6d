#include "tests/support/png_file.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <fstream>
#include <iterator>
#include <string>

namespace test_support {

std::uint32_t PngImage::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || empty()) return 0xFFFFFFFFu;
  const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
  const std::uint8_t* p = rgba.data() + (row + static_cast<std::size_t>(x)) * 4;
  return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

PngImage loadPng(const std::filesystem::path& file) {
  PngImage image;
  int channels = 0;
  // Read through the path itself: on Windows its name is UTF-16.
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return {};
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              static_cast<int>(bytes.size()), &image.width, &image.height,
                                              &channels, 4);
  if (data == nullptr) return {};
  const std::size_t size = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
  image.rgba.assign(data, data + size);
  stbi_image_free(data);
  return image;
}

}  // namespace test_support
