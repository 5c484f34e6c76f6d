#include "tests/shot/shot_image.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace shottest {

Image::Pixel Image::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                         static_cast<std::size_t>(x)) * 4;
  return {p[0], p[1], p[2], p[3]};
}

Image loadPng(const std::filesystem::path& file) {
  Image image;
  unsigned char* data = stbi_load(file.c_str(), &image.width, &image.height, &image.channels, 4);
  if (data == nullptr) return {};
  image.rgba.assign(data, data + static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  stbi_image_free(data);
  return image;
}

std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

namespace {

// Reads the digits at text[at...]; false without any.
bool digits(const std::string& text, std::size_t& at, std::size_t* count = nullptr) {
  const std::size_t start = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  if (count) *count = at - start;
  return at > start;
}

bool literal(const std::string& text, std::size_t& at, const std::string& word) {
  if (text.compare(at, word.size(), word) != 0) return false;
  at += word.size();
  return true;
}

}  // namespace

bool isStatisticsLine(const std::string& text) {
  std::size_t at = 0, decimals = 0;
  if (!literal(text, at, "   frames: ") || text[at] == '0' || !digits(text, at)) return false;
  if (!literal(text, at, " in the busiest second, a frame every ")) return false;
  if (!literal(text, at, "1") && !literal(text, at, "2")) return false;
  if (!literal(text, at, " tick(s), ") || !digits(text, at) || !literal(text, at, ".")) return false;
  if (!digits(text, at, &decimals) || decimals != 2) return false;
  return literal(text, at, " ms each\n") && at == text.size();
}

TempFolder::TempFolder(const std::string& name)
    : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace shottest
