// The progress bar of long renders: one line on standard error, redrawn in
// place, with the time spent and how many times faster than real time the
// work goes. Shown only when standard error is a terminal and the input is
// long enough for waiting to matter.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace render {

// Inputs at most this long finish before a bar would be read.
inline constexpr double kProgressMinSeconds = 4.0;

// One line of the bar: "[#####.....]  50%  4.0 of 8.0 s  0.1 s  80x real time".
std::string progressLine(double fraction, double audioDone, double audioTotal, double elapsed);

class ProgressBar {
 public:
  // Draws nothing unless enabled.
  ProgressBar(bool enabled, double sampleRate, std::FILE* out = stderr);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void update(std::uint64_t done, std::uint64_t total);
  // Removes the bar so that the next text starts on a clean line.
  void clear();

 private:
  void draw(std::uint64_t done, std::uint64_t total);

  bool enabled_;
  double sampleRate_;
  std::FILE* out_;
  double start_;
  double lastDraw_ = -1.0;
  std::size_t drawnWidth_ = 0;
};

// Whether a bar belongs on standard error for an input of that length.
bool progressWanted(bool quiet, double inputSeconds);

}  // namespace render
