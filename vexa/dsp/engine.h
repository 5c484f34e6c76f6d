// Vexa's exciter engine: three bands that each isolate a slice of the input,
// make new harmonics from it and confine them to the slice again, summed,
// spread in width and added to the (delayed) untouched input. Knows nothing
// of the host: the product forwards activation, reset and each segment here
// with the parameter values read once for the call.
#pragma once

#include <array>
#include <cstdint>

#include "kit/plugin/signal_ring.h"
#include "vexa/dsp/band.h"
#include "vexa/dsp/output_stage.h"
#include "vexa/param_ids.h"

namespace vexa::dsp {

// Plain parameter values by id, as the parameter store holds them.
using ParamValues = std::array<double, kParamCount>;

class Engine {
 public:
  static constexpr std::uint32_t kHqLatency = 36;
  static constexpr std::uint32_t kSubBlock = 256;

  // A new engine: identity filters, designed half-band taps, zeroed rings.
  // About a megabyte (the four rings): allocate it on the heap.
  Engine();

  // Latches HQ, prepares every rate-dependent coefficient and sizes the dry
  // lines (the only allocation), then resets.
  void activate(double sampleRate, const ParamValues& params);
  // Clears all signal memory; every glide jumps to its target.
  void reset(const ParamValues& params);
  // One segment. A channel's input and output may be the same memory.
  void process(const float* inL, const float* inR, float* outL, float* outR,
               std::uint32_t frames, const ParamValues& params);

  // Follows the parameter, not the latched mode: the host restarts the
  // plug-in when the two differ.
  static std::uint32_t latency(const ParamValues& params);
  bool hqActive() const { return hqActive_; }
  double sampleRate() const { return sampleRate_; }

  const kit::SignalRing& inputRing() const { return inputRing_; }
  const kit::SignalRing& bandRing(int band) const { return bandRings_[band]; }

 private:
  using BandResults = std::array<std::array<std::array<float, kSubBlock>, 2>, kBandCount>;

  void readParameters(const ParamValues& params);
  void runBandsAndOutput(const float* inL, const float* inR, float* outL, float* outR,
                         std::uint32_t frames, BandResults& results);

  kit::SignalRing inputRing_;
  std::array<kit::SignalRing, kBandCount> bandRings_;
  double sampleRate_ = 48000.0;
  bool hqActive_ = false;
  std::array<Band, kBandCount> bands_;
  OutputStage output_;
};

}  // namespace vexa::dsp
