// The audio engine of the tool: runs a stereo signal through the plug-in in
// blocks, as a host's engine does, with the automation as parameter events
// at their exact frames.
//
// Latency is handled as a host compensates it: the output is read the
// plug-in's latency later than the input was fed and the tail is run in
// with silence, so output and input line up and have the same length. When
// the plug-in asks for a restart (its latency changes, say), the renderer
// first runs in what the old setting still holds with silence, then
// deactivates and activates the plug-in between two blocks and goes on with
// the new latency, so the output stays aligned across the switch. Without
// compensation the raw stream is kept, as long as the input.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/host/run.h"
#include "tools/render/automation.h"
#include "tools/render/plugin_session.h"

namespace render {

struct RenderSettings {
  double sampleRate = 48000.0;
  std::uint32_t blockSize = 512;
  bool compensate = true;
};

struct Restart {
  std::uint64_t frame = 0;  // input frame at which processing went on afterwards
  std::uint32_t latencyBefore = 0;
  std::uint32_t latencyAfter = 0;
};

// From output frame `from` on, output frame p belongs to input frame
// p - delay (delay is 0 throughout when compensating).
struct Alignment {
  std::uint64_t from = 0;
  std::uint32_t delay = 0;
};

struct RenderResult {
  host::Signal output;  // stereo, as long as the input
  std::uint32_t latency = 0;  // reported at the first activation
  std::vector<Restart> restarts;
  std::vector<Alignment> alignment;
  double cpuSeconds = 0.0;  // of the whole run, plug-in and host work together
};

class RenderObserver {
 public:
  virtual ~RenderObserver() = default;
  // Input frames consumed so far, after every block.
  virtual void progress(std::uint64_t done, std::uint64_t total) = 0;
  virtual void restarted(const Restart& restart, double sampleRate) = 0;
};

// The plug-in must be inactive with its settings applied; it is left
// active. Throws RenderError when it refuses to activate or a process call
// answers an error.
RenderResult renderSignal(PluginSession& session, const host::Signal& stereo,
                          const std::vector<ParamChange>& changes, const RenderSettings& settings,
                          RenderObserver* observer = nullptr);

}  // namespace render
