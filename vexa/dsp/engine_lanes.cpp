// The engine's vector path: which kernel runs, and how a sub-block's bands
// are packed into lanes, run and unpacked again before the output stage.
#include <algorithm>
#include <cstdint>

#include "vexa/dsp/engine.h"
#include "vexa/dsp/harmonic_generator.h"
#include "vexa/dsp/lanes/lane_kernels.h"
#include "vexa/dsp/lanes/lane_packing.h"

namespace vexa::dsp {

bool Engine::kernelAvailable(Kernel kernel) {
  switch (kernel) {
    case Kernel::Scalar:
      return true;
#if defined(VEXA_LANES_X86)
    case Kernel::Sse2:
      return true;
    case Kernel::Avx2:
      return lanes::cpuHasAvx2();
#else
    default:
      return false;
#endif
  }
  return false;
}

Kernel Engine::fastestKernel() {
  static const Kernel fastest = kernelAvailable(Kernel::Avx2)   ? Kernel::Avx2
                                : kernelAvailable(Kernel::Sse2) ? Kernel::Sse2
                                                                : Kernel::Scalar;
  return fastest;
}

bool Engine::useKernel(Kernel kernel) {
  if (!kernelAvailable(kernel)) return false;
  releaseLanes();
  kernel_ = kernel;
  scalarTanh_ = false;
  return true;
}

void Engine::runBandLanes(const float* inL, const float* inR, std::uint32_t frames,
                          BandResults& results) {
  // The amount glides do not depend on the signal: step them first, then
  // run each stretch in which the same bands are active as one. A band
  // settled at rest stays so: it needs neither steps nor results.
  bool resting[kBandCount];
  silent_ = true;
  for (int b = 0; b < kBandCount; ++b) {
    const Smoother& a = bands_[b].amount;
    resting[b] = a.settled() && !(a.current > 0.0f);
    silent_ = silent_ && resting[b];
  }
  if (silent_) return;  // no results: the output stage and the rings know them to be +0
  std::array<unsigned char, kSubBlock> active{};
  for (int b = 0; b < kBandCount; ++b) {
    if (resting[b]) continue;
    glidesSettled_[b] = bands_[b].amount.settled();
    bands_[b].amount.steps(amounts_[b].data(), frames);
    for (std::uint32_t i = 0; i < frames; ++i)
      active[i] = static_cast<unsigned char>(active[i] | (amounts_[b][i] > 0.0f ? 1u << b : 0u));
  }
  std::uint32_t start = 0;
  while (start < frames) {
    const unsigned mask = active[start];
    std::uint32_t end = start + 1;
    while (end < frames && active[end] == mask) ++end;
    int bands[kBandCount];
    int count = 0;
    for (int b = 0; b < kBandCount; ++b) {
      if (mask & (1u << b)) {
        bands[count++] = b;
      } else {
        // A band at rest adds nothing and keeps its memory untouched.
        std::fill_n(&results[b][0][start], end - start, 0.0f);
        std::fill_n(&results[b][1][start], end - start, 0.0f);
      }
    }
    if (count > 0) runActiveBands(bands, count, inL, inR, start, end - start, results);
    start = end;
  }
}

void Engine::runActiveBands(const int* active, int count, const float* inL, const float* inR,
                            std::uint32_t start, std::uint32_t frames, BandResults& results) {
  if (kernel_ == Kernel::Avx2 && count == 3) {
    runPack(wide_, wideScratch_, wideHolds_, active, 3, inL, inR, start, frames, results);
    return;
  }
  // Two bands to a four-lane pack.
  for (int first = 0; first < count; first += 2)
    runPack(narrow_, narrowScratch_, narrowHolds_, active + first, std::min(2, count - first), inL,
            inR, start, frames, results);
}

template <int W>
void Engine::release(lanes::LaneState<W>& state, lanes::LaneScratch<W>& scratch,
                     LaneHolding& holding) {
  if (!holding.live) return;
  Band* slots[W / 2];
  for (int s = 0; s < holding.used; ++s) slots[s] = &bands_[holding.bands[s]];
  lanes::scatter<W>(state, scratch, slots, holding.used, hqActive_);
  holding.live = false;
  // What readParameters did to the bands' stale memory, now on the live one.
  for (int s = 0; s < holding.used; ++s)
    for (BandChannel& c : slots[s]->channels) c.generator.settleIfUnheard();
}

void Engine::releaseLanes() {
  release(wide_, wideScratch_, wideHolds_);
  release(narrow_, narrowScratch_, narrowHolds_);
}

template <int W>
void Engine::runPack(lanes::LaneState<W>& state, lanes::LaneScratch<W>& scratch,
                     LaneHolding& holding, const int* bands, int used, const float* inL,
                     const float* inR, std::uint32_t start, std::uint32_t frames,
                     BandResults& results) {
  Band* slots[W / 2];
  const float* amounts[W / 2];
  bool steady = true;
  for (int s = 0; s < W / 2; ++s) {
    const int band = bands[s < used ? s : 0];
    slots[s] = &bands_[band];
    amounts[s] = &amounts_[band][start];
    steady = steady && glidesSettled_[band];
  }
  bool held = holding.live && holding.used == used;
  for (int s = 0; s < used; ++s) held = held && holding.bands[s] == bands[s];
  if (held) {
    lanes::gatherSettings<W>(slots, used, state);
  } else {
    releaseLanes();
    lanes::gather<W>(slots, used, hqActive_, state, scratch);
    holding.live = true;
    holding.used = used;
    for (int s = 0; s < used; ++s) holding.bands[s] = bands[s];
  }
  // Settled amounts are the same on every frame: one row serves them all.
  const std::uint32_t rows = steady ? 1 : frames;
  for (std::uint32_t i = 0; i < rows; ++i)
    for (int lane = 0; lane < W; ++lane) amountRows_[i * W + lane] = amounts[lane / 2][i];

  lanes::LaneRun run{};
  run.inL = inL + start;
  run.inR = inR + start;
  run.frames = frames;
  run.lanes = 2 * used;
  run.oversampled = hqActive_;
  run.amounts = amountRows_.data();
  run.amountStride = steady ? 0 : W;
  run.results = resultRows_.data();
  run.taps = &taps_;
  run.tanhOfThree = tanhOfThree();
  run.scalarTanh = scalarTanh_;
#if defined(VEXA_LANES_X86)
  if constexpr (W == 8) {
    lanes::runLanes8Avx2(state, scratch, run);
  } else if (kernel_ == Kernel::Avx2) {
    lanes::runLanes4Avx2(state, scratch, run);
  } else {
    lanes::runLanes4Sse2(state, scratch, run);
  }
#endif
  float* out[W];
  for (int lane = 0; lane < 2 * used; ++lane) out[lane] = &results[bands[lane / 2]][lane % 2][start];
  for (std::uint32_t i = 0; i < frames; ++i) {
    const float* row = &resultRows_[i * W];
    for (int lane = 0; lane < 2 * used; ++lane) out[lane][i] = row[lane];
  }
}

void Engine::runOutput(const float* inL, const float* inR, float* outL, float* outR,
                       std::uint32_t frames, const BandResults& results) {
  if (silent_) {
    output_.run(nullptr, nullptr, inL, inR, outL, outR, frames);
    return;
  }
  float sumL[kSubBlock], sumR[kSubBlock];
  for (std::uint32_t i = 0; i < frames; ++i) {
    sumL[i] = results[0][0][i] + results[1][0][i] + results[2][0][i];
    sumR[i] = results[0][1][i] + results[1][1][i] + results[2][1][i];
  }
  output_.run(sumL, sumR, inL, inR, outL, outR, frames);
}

}  // namespace vexa::dsp
