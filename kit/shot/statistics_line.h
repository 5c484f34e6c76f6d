// The one text the editor prints: with KIT_SHOT set, a line of frame-rate
// figures when the editor closes, for scripts that watch how dear the
// editor's frames are on a machine.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace kit::shot {

struct FrameStatistics {
  std::uint32_t busiestSecond = 0;  // frames drawn in the busiest second
  std::uint32_t ticksPerFrame = 1;  // timer ticks between animation frames
  double frameCost = 0;             // the smoothed drawing time of a frame, seconds
};

// "   frames: 58 in the busiest second, a frame every 1 tick(s), 2.31 ms each\n"
std::string statisticsLine(const FrameStatistics& statistics);

// Writes the line to out and flushes it, so that it is there even when the
// host ends the process right after closing the editor.
void printStatistics(const FrameStatistics& statistics, std::FILE* out = stdout);

}  // namespace kit::shot
