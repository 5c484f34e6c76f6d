#include "kit/shot/statistics_line.h"

namespace kit::shot {

std::string statisticsLine(const FrameStatistics& s) {
  char line[160];
  std::snprintf(line, sizeof line,
                "   frames: %u in the busiest second, a frame every %u tick(s), %.2f ms each\n",
                s.busiestSecond, s.ticksPerFrame, s.frameCost * 1e3);
  return line;
}

void printStatistics(const FrameStatistics& s, std::FILE* out) {
  std::fputs(statisticsLine(s).c_str(), out);
  std::fflush(out);
}

}  // namespace kit::shot
