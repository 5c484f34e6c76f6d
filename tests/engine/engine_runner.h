// Runs an engine over a whole test signal in blocks and keeps what it wrote:
// both outputs and everything each display ring received.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "kit/base/signal_ring.h"
#include "kit/plugin/denormal_guard.h"
#include "tests/engine/test_params.h"
#include "tests/engine/test_signals.h"
#include "vexa/dsp/engine.h"

namespace enginetest {

using vexa::dsp::Engine;

struct Capture {
  std::vector<float> left, right;
  std::vector<float> input;
  std::vector<float> band[3];
};

// Appends what a ring received since `seen` samples.
inline void drain(const kit::SignalRing& ring, std::uint64_t& seen, std::vector<float>& out) {
  const std::uint64_t count = ring.count();
  for (; seen < count; ++seen) out.push_back(ring.sample(seen));
}

class Runner {
 public:
  explicit Runner(double rate, const ParamValues& p) : engine_(std::make_unique<Engine>()) {
    engine_->activate(rate, p);
  }

  Engine& engine() { return *engine_; }

  // Processes [from, to) of the signal in blocks of `block` frames.
  void run(const Stereo& in, const ParamValues& p, std::size_t from, std::size_t to,
           std::uint32_t block = 512) {
    kit::DenormalGuard guard;
    if (capture_.left.size() < to) {
      capture_.left.resize(to);
      capture_.right.resize(to);
    }
    for (std::size_t start = from; start < to; start += block) {
      const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(block, to - start));
      engine_->process(&in.left[start], &in.right[start], &capture_.left[start],
                       &capture_.right[start], n, p);
      collect();
    }
  }
  void run(const Stereo& in, const ParamValues& p, std::uint32_t block = 512) {
    run(in, p, 0, in.size(), block);
  }

  const Capture& capture() const { return capture_; }

 private:
  void collect() {
    drain(engine_->inputRing(), seenInput_, capture_.input);
    for (int b = 0; b < 3; ++b) drain(engine_->bandRing(b), seenBand_[b], capture_.band[b]);
  }

  std::unique_ptr<Engine> engine_;
  Capture capture_;
  std::uint64_t seenInput_ = 0;
  std::uint64_t seenBand_[3] = {0, 0, 0};
};

// The whole signal through a freshly activated engine.
inline Capture render(double rate, const ParamValues& p, const Stereo& in,
                      std::uint32_t block = 512) {
  Runner r(rate, p);
  r.run(in, p, block);
  return r.capture();
}

inline float peakOf(const std::vector<float>& v) {
  float m = 0.0f;
  for (float x : v) m = std::max(m, std::fabs(x));
  return m;
}

inline Stereo mono(const std::vector<float>& v) { return Stereo{v, v}; }

}  // namespace enginetest
