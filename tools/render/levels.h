// Peak and RMS levels of signals, and of what a plug-in added to one.
#pragma once

#include <string>
#include <vector>

#include "tools/host/run.h"
#include "tools/render/renderer.h"

namespace render {

struct Level {
  double peak = 0.0;  // largest magnitude of any sample
  double rms = 0.0;   // over every sample of every channel
};

Level measure(const host::Signal& signal);

// The level of output minus input, the input taken where the alignment says
// each output frame belongs (frames that belong to no input frame count as
// input silence). Both have the same channels.
Level measureAdded(const host::Signal& output, const host::Signal& input,
                   const std::vector<Alignment>& alignment);

// "-6.02 dBFS", "+1.20 dBFS" or "-inf dBFS".
std::string dbfs(double linear);

}  // namespace render
