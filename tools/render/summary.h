// The one summary at the end of a render: levels in and out, the level of
// what was added and how far below the input it sits, the latency handling
// and how fast it went.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/render/levels.h"

namespace render {

struct Summary {
  std::string input;   // what went in, as shown
  std::string inputWord = "input";  // what the input is called ("the music")
  std::string output;  // what came out, as shown
  std::string inputFormat;
  std::string outputFormat;
  bool outputIsFloat = false;
  int sampleRate = 0;
  std::size_t channels = 0;
  double seconds = 0.0;
  Level in, out, added;
  std::uint32_t latency = 0;       // at the start
  std::uint32_t finalLatency = 0;  // after the last restart
  bool compensated = true;
  std::size_t restarts = 0;
  double cpuSeconds = 0.0;
};

void printSummary(const Summary& s, std::FILE* out = stdout);

// "(17.34 dB below the input)", "(nothing added)", or "" when the input is
// silent; in RMS.
std::string addedRelativeText(const Level& added, const Level& input, const std::string& inputWord);

// "160x faster than real time", "0.5x real time (slower)" or "" without time.
std::string speedText(double audioSeconds, double cpuSeconds);

}  // namespace render
