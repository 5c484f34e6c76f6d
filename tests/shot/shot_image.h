// What the screenshot tests read back: a PNG file's pixels as RGBA, and a
// private folder for the files a test makes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace shottest {

struct Image {
  int width = 0, height = 0, channels = 0;  // channels as stored in the file
  std::vector<std::uint8_t> rgba;           // top row first

  struct Pixel {
    int r = -1, g = -1, b = -1, a = -1;
  };
  Pixel at(int x, int y) const;
  bool empty() const { return rgba.empty(); }
};

// Empty when the file is missing or no PNG.
Image loadPng(const std::filesystem::path& file);

// The file's bytes; empty when it cannot be read.
std::string fileBytes(const std::filesystem::path& file);

// Whether text is exactly one statistics line of screenshot mode:
// "   frames: N in the busiest second, a frame every T tick(s), M.MM ms each\n"
// with N at least 1 and T 1 or 2.
bool isStatisticsLine(const std::string& text);

// A fresh folder under the temporary folder, removed with the object.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace shottest
