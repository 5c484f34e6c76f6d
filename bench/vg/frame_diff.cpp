// Compares two folders of frames (PNG files of the same names), as written
// by bench_vg with BENCH_VG_FRAMES and by the editor with KIT_SHOT_FRAMES:
// the frames of a drawing change that must not change the picture against
// those from before it. For every pair it prints the largest difference of
// any channel, how many pixels differ at all and by more than 1, 2, 4 and
// 8 levels; with a third folder it writes each difference, magnified, there.
// Exits 1 when a frame is missing or of another size, 2 when some channel
// differs by more than the bound given with --bound (default: no bound).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/vg/png_io.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<std::string> folders;
  int bound = 255;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--bound" && i + 1 < argc) {
      bound = std::atoi(argv[++i]);
    } else {
      folders.push_back(a);
    }
  }
  if (folders.size() < 2) {
    std::fprintf(stderr, "usage: frame_diff BEFORE AFTER [DIFFS] [--bound LEVELS]\n");
    return 1;
  }
  std::vector<fs::path> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folders[0], ec)) {
    if (entry.path().extension() == ".png") names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    std::fprintf(stderr, "no frames in %s\n", folders[0].c_str());
    return 1;
  }
  int worstAll = 0;
  bool missing = false;
  for (const fs::path& name : names) {
    benchvg::Picture a, b;
    if (!benchvg::readPng((fs::path(folders[0]) / name).string(), a) ||
        !benchvg::readPng((fs::path(folders[1]) / name).string(), b) || a.width != b.width ||
        a.height != b.height) {
      std::printf("%-28s missing or of another size\n", name.string().c_str());
      missing = true;
      continue;
    }
    int worst = 0;
    long over[5] = {0, 0, 0, 0, 0};  // > 0, 1, 2, 4, 8
    const int steps[5] = {0, 1, 2, 4, 8};
    benchvg::Picture diff{a.width, a.height, std::vector<unsigned char>(a.rgba.size(), 255)};
    const std::size_t pixels = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height);
    for (std::size_t p = 0; p < pixels; ++p) {
      int d = 0;
      for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.rgba[p * 4 + c] - b.rgba[p * 4 + c]));
      worst = std::max(worst, d);
      for (int k = 0; k < 5; ++k) over[k] += d > steps[k] ? 1 : 0;
      const unsigned char shown = static_cast<unsigned char>(std::min(255, d * 32));
      diff.rgba[p * 4] = diff.rgba[p * 4 + 1] = diff.rgba[p * 4 + 2] = shown;
    }
    worstAll = std::max(worstAll, worst);
    std::printf("%-28s max %3d  differing %7ld  >1 %6ld  >2 %6ld  >4 %6ld  >8 %6ld\n",
                name.string().c_str(), worst, over[0], over[1], over[2], over[3], over[4]);
    if (folders.size() > 2 && worst > 0) {
      fs::create_directories(folders[2], ec);
      benchvg::writePng((fs::path(folders[2]) / name).string(), diff);
    }
  }
  std::printf("largest difference of any channel: %d\n", worstAll);
  if (missing) return 1;
  return worstAll > bound ? 2 : 0;
}
