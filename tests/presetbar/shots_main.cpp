// presetbar-shots FOLDER: writes pictures of the preset bar and the open
// preset browser into the folder, to look at.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tests/presetbar/shots.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: presetbar-shots FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const auto files = presetbar_test::renderShots(folder);
  if (files.empty()) {
    std::fprintf(stderr, "presetbar-shots: no display with OpenGL 3.3, or %s cannot be written\n",
                 folder.c_str());
    return 1;
  }
  for (const auto& f : files) std::printf("%s\n", f.c_str());
  return 0;
}
