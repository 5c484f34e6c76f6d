#include "bench/vg/png_io.h"

#include <stb/stb_image.h>

#include "kit/shot/png_file.h"

namespace benchvg {

bool writePng(const std::string& path, const Picture& picture) {
  return kit::shot::writePng(path, picture.rgba, picture.width, picture.height);
}

bool readPng(const std::string& path, Picture& picture) {
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (data == nullptr) return false;
  picture.width = w;
  picture.height = h;
  picture.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace benchvg
