// A picture file read back for pixel checks, as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace test_support {

struct PngImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // top row first

  bool empty() const { return rgba.empty(); }
  // The pixel as 0xRRGGBB. Outside the picture it is 0xFFFFFFFF, which no
  // colour compares equal to, so a check of a pixel that is not there fails.
  std::uint32_t at(int x, int y) const;
};

// Empty when the file is missing or cannot be read as a picture.
PngImage loadPng(const std::filesystem::path& file);

}  // namespace test_support
