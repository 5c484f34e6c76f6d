// The audio engine of the tool: streams a stereo signal through the plug-in
// in blocks, as a host's engine does, with the automation as parameter
// events at their exact frames. Input is pulled and output pushed a block
// at a time, so memory stays the same whatever the length.
//
// Latency is handled as a host compensates it: the output is read the
// plug-in's latency later than the input was fed and the tail is run in
// with silence, so output and input line up and have the same length. When
// the plug-in asks for a restart (its latency changes, say), the renderer
// first runs in what the old setting still holds with silence, then
// deactivates and activates the plug-in between two blocks and goes on with
// the new latency, so the output stays aligned across the switch. Without
// compensation the raw stream is kept, as long as the input.
//
// Each output frame comes with the input frame it lines up with (the same
// frame when compensating, the one the latency earlier in the raw stream),
// so that what the plug-in added can be measured or written as it passes;
// a delay line of the latency's length keeps those input frames.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/render/automation.h"
#include "tools/session/plugin_session.h"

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

struct RenderResult {
  std::uint64_t frames = 0;  // of the input, and so of the output
  std::uint32_t latency = 0;  // reported at the first activation
  std::vector<Restart> restarts;
  double cpuSeconds = 0.0;  // of the whole run, plug-in and host work together
};

// Where the input comes from.
class StereoSource {
 public:
  virtual ~StereoSource() = default;
  // Up to n frames into left and right; fewer only at the end, then 0.
  virtual std::size_t read(float* left, float* right, std::size_t n) = 0;
};

// Where the output goes: frames in order, each with the input frame it
// lines up with (0 where none does).
class StereoSink {
 public:
  virtual ~StereoSink() = default;
  virtual void write(const float* const out[2], const float* const dry[2], std::size_t n) = 0;
};

class RenderObserver {
 public:
  virtual ~RenderObserver() = default;
  // Input frames consumed so far, after every block.
  virtual void progress(std::uint64_t done) = 0;
  virtual void restarted(const Restart& restart, double sampleRate) = 0;
};

// The plug-in must be inactive with its settings applied; it is left
// active. Throws ToolError when it refuses to activate or a process call
// answers an error; whatever the source or sink throw passes through.
RenderResult renderStream(session::PluginSession& session, StereoSource& source, StereoSink& sink,
                          const std::vector<ParamChange>& changes, const RenderSettings& settings,
                          RenderObserver* observer = nullptr);

}  // namespace render
