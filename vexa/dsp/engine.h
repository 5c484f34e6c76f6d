// Vexa's exciter engine: three bands that each isolate a slice of the input,
// make new harmonics from it and confine them to the slice again, summed,
// spread in width and added to the (delayed) untouched input. Knows nothing
// of the host: the product forwards activation, reset and each segment here
// with the parameter values read once for the call.
#pragma once

#include <array>
#include <cstdint>

#include "kit/base/signal_ring.h"
#include "vexa/dsp/band.h"
#include "vexa/dsp/input_guard.h"
#include "vexa/dsp/lanes/lane_state.h"
#include "vexa/dsp/output_stage.h"
#include "vexa/tables/param_ids.h"

namespace vexa::dsp {

// Plain parameter values by id, as the parameter store holds them.
using ParamValues = std::array<double, kParamCount>;

// How the bands are computed. All give the same bits; the vector kernels
// run the band channels side by side, the scalar code one after another.
enum class Kernel { Scalar, Sse2, Avx2 };

class Engine {
 public:
  static constexpr std::uint32_t kHqLatency = 36;
  static constexpr std::uint32_t kSubBlock = OutputStage::kMaxBlock;

  // A new engine: identity filters, designed half-band taps, zeroed rings.
  // About 1.4 MB (the four rings, the kernels' working memory): allocate it
  // on the heap.
  Engine();

  // Latches HQ, prepares every rate-dependent coefficient and sizes the dry
  // lines (the only allocation), then resets.
  void activate(double sampleRate, const ParamValues& params);
  // Clears all signal memory; every glide jumps to its target.
  void reset(const ParamValues& params);
  // One segment. A channel's input and output may be the same memory. A
  // sample that is NaN, infinite or beyond kLargestUsableSample is taken as
  // silence throughout, so none ever reaches the engine's memory.
  void process(const float* inL, const float* inR, float* outL, float* outR,
               std::uint32_t frames, const ParamValues& params);

  // Follows the parameter, not the latched mode: the host restarts the
  // plug-in when the two differ.
  static std::uint32_t latency(const ParamValues& params);
  bool hqActive() const { return hqActive_; }
  double sampleRate() const { return sampleRate_; }

  const kit::SignalRing& inputRing() const { return inputRing_; }
  const kit::SignalRing& bandRing(int band) const { return bandRings_[band]; }

  // A new engine uses the fastest kernel this processor runs.
  static bool kernelAvailable(Kernel kernel);
  static Kernel fastestKernel();
  // False, changing nothing, for a kernel this processor cannot run.
  bool useKernel(Kernel kernel);
  Kernel kernel() const { return kernel_; }
  // Makes the vector kernels take the scalar tanh lane by lane, as they do
  // for arguments beyond their own form's range, instead of that form (for
  // comparing the two; the bits are the same).
  void forceScalarTanh() { scalarTanh_ = kernel_ != Kernel::Scalar; }

 private:
  using BandResults = std::array<std::array<std::array<float, kSubBlock>, 2>, kBandCount>;

  void readParameters(const ParamValues& params);
  void runBandsAndOutput(const float* inL, const float* inR, float* outL, float* outR,
                         std::uint32_t frames, BandResults& results);
  void runBandLanes(const float* inL, const float* inR, std::uint32_t frames,
                    BandResults& results);
  // The bands in `active` (in order, one to three) over [start, start + frames).
  void runActiveBands(const int* active, int count, const float* inL, const float* inR,
                      std::uint32_t start, std::uint32_t frames, BandResults& results);
  // Which bands' signal memory a lane state and its scratch hold between
  // runs: while they do, those bands' own memory is stale, so a run of the
  // same bands takes only their settings and leaves nothing to give back.
  struct LaneHolding {
    bool live = false;
    int used = 0;
    std::array<int, kBandCount> bands{};
  };
  template <int W>
  void runPack(lanes::LaneState<W>& state, lanes::LaneScratch<W>& scratch, LaneHolding& holding,
               const int* bands, int used, const float* inL, const float* inR, std::uint32_t start,
               std::uint32_t frames, BandResults& results);
  // Gives the lanes' memory back to the bands (before other lanes or the
  // scalar code take it).
  void releaseLanes();
  template <int W>
  void release(lanes::LaneState<W>& state, lanes::LaneScratch<W>& scratch, LaneHolding& holding);
  void runOutput(const float* inL, const float* inR, float* outL, float* outR,
                 std::uint32_t frames, const BandResults& results);

  kit::SignalRing inputRing_;
  std::array<kit::SignalRing, kBandCount> bandRings_;
  double sampleRate_ = 48000.0;
  bool hqActive_ = false;
  std::array<Band, kBandCount> bands_;
  OutputStage output_;

  Kernel kernel_;
  bool scalarTanh_ = false;
  bool silent_ = true;  // no band was active in the current sub-block
  std::array<bool, kBandCount> glidesSettled_{};  // a band's amount is the same all sub-block

  // The vector kernels' working memory, kept here off the audio stack.
  lanes::HalfbandTaps taps_;
  std::array<std::array<float, kSubBlock>, kBandCount> amounts_{};
  alignas(64) std::array<float, kSubBlock * 8> amountRows_{};
  alignas(64) std::array<float, kSubBlock * 8> resultRows_{};
  lanes::LaneState<8> wide_{};
  lanes::LaneState<4> narrow_{};
  lanes::LaneScratch<8> wideScratch_{};
  lanes::LaneScratch<4> narrowScratch_{};
  LaneHolding wideHolds_, narrowHolds_;
};

}  // namespace vexa::dsp
