#pragma once
// PNG files for the frame checks of the benchmark scenes: 8-bit RGBA,
// top row first.

#include <string>
#include <vector>

namespace benchvg {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

bool writePng(const std::string& path, const Picture& picture);
// False when the file is missing or no PNG.
bool readPng(const std::string& path, Picture& picture);

}  // namespace benchvg
