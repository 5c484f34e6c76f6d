#include "vexa/dsp/engine.h"

#include <algorithm>

#include "vexa/dsp/lanes/lane_kernels.h"
#include "vexa/dsp/lanes/lane_packing.h"

namespace vexa::dsp {
namespace {

bool switchedOn(double value) { return value > 0.5; }

float percent(double value) { return static_cast<float>(value / 100.0); }

float amountTarget(const ParamValues& p, int band) {
  return switchedOn(p[bandParam(band, kBandOn)]) ? percent(p[bandParam(band, kBandAmount)])
                                                  : 0.0f;
}

}  // namespace

Engine::Engine() : kernel_(fastestKernel()) { lanes::copyTaps(bands_[0].channels[0], taps_); }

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
  kernel_ = kernel;
  return true;
}

std::uint32_t Engine::latency(const ParamValues& params) {
  return switchedOn(params[kHq]) ? kHqLatency : 0;
}

void Engine::activate(double sampleRate, const ParamValues& params) {
  sampleRate_ = sampleRate;
  hqActive_ = switchedOn(params[kHq]);
  inputRing_.setSampleRate(sampleRate);
  for (kit::SignalRing& ring : bandRings_) ring.setSampleRate(sampleRate);

  const auto glide = static_cast<float>(onePoleCoefficient(20.0, sampleRate));
  const double generatorRate = hqActive_ ? 4.0 * sampleRate : sampleRate;
  for (Band& band : bands_) {
    band.lowEdge = 0.0;  // forces a design at the next process call
    band.highEdge = 0.0;
    band.amount.coef = glide;
    for (BandChannel& c : band.channels) c.generator.prepare(generatorRate);
  }

  output_.width.coef = glide;
  output_.dryPath.prepare(sampleRate, kHqLatency);
  output_.dryPath.delay = static_cast<std::uint32_t>(std::min<std::uint64_t>(
      output_.dryPath.lineLength() - 1, hqActive_ ? kHqLatency : 0));
  output_.widthFilter.setCoefficients(
      lowPass(std::min(0.45 * sampleRate, 1200.0), sampleRate, kButterworthQ));
  reset(params);
}

void Engine::reset(const ParamValues& params) {
  for (int b = 0; b < kBandCount; ++b) {
    Band& band = bands_[b];
    band.amount.target = amountTarget(params, b);
    band.amount.jump();
    for (BandChannel& c : band.channels) c.clear();
  }
  output_.width.target = percent(params[kWidth]);
  output_.width.jump();
  output_.dryPath.mix.target = percent(params[kMix]);
  output_.dryPath.dryGain.target = switchedOn(params[kDelta]) ? 0.0f : 1.0f;
  output_.dryPath.clear();
  output_.widthFilter.clear();
}

void Engine::readParameters(const ParamValues& p) {
  output_.width.target = percent(p[kWidth]);
  output_.dryPath.mix.target = percent(p[kMix]);
  output_.dryPath.dryGain.target = switchedOn(p[kDelta]) ? 0.0f : 1.0f;
  for (int b = 0; b < kBandCount; ++b) {
    Band& band = bands_[b];
    band.design(p[bandParam(b, kBandLow)], p[bandParam(b, kBandHigh)], sampleRate_);
    band.amount.target = amountTarget(p, b);
    const auto character =
        static_cast<float>(std::clamp(p[bandParam(b, kBandCharacter)] / 100.0, 0.0, 1.0));
    const auto punch =
        static_cast<float>(std::clamp(p[bandParam(b, kBandPunch)] / 100.0, -1.0, 1.0));
    for (BandChannel& c : band.channels) {
      c.generator.character = character;
      c.generator.punch = punch;
    }
    band.setTone(percent(p[bandParam(b, kBandTone)]));
  }
}

void Engine::process(const float* inL, const float* inR, float* outL, float* outR,
                     std::uint32_t frames, const ParamValues& params) {
  inputRing_.write(frames, [inL, inR](std::size_t i) { return (inL[i] + inR[i]) * 0.5f; });
  readParameters(params);

  BandResults results;  // every frame of every band is written before it is read
  for (std::uint32_t start = 0; start < frames; start += kSubBlock) {
    const std::uint32_t n = std::min(kSubBlock, frames - start);
    if (kernel_ == Kernel::Scalar) {
      runBandsAndOutput(inL + start, inR + start, outL + start, outR + start, n, results);
    } else {
      // Every band's sub-block first (they read the input only), then the
      // output stage, which writes the output: in-place calls stay intact.
      runBandLanes(inL + start, inR + start, n, results);
      runOutput(inL + start, inR + start, outL + start, outR + start, n, results);
    }
    for (int b = 0; b < kBandCount; ++b) {
      const auto& r = results[b];
      if (kernel_ != Kernel::Scalar && silent_)
        bandRings_[b].writeZeros(n);  // (0 + 0) * 0.5
      else
        bandRings_[b].write(n, [&r](std::size_t i) { return (r[0][i] + r[1][i]) * 0.5f; });
    }
  }
}

void Engine::runBandsAndOutput(const float* inL, const float* inR, float* outL, float* outR,
                               std::uint32_t frames, BandResults& results) {
  for (std::uint32_t i = 0; i < frames; ++i) {
    const float in[2] = {inL[i], inR[i]};
    for (int b = 0; b < kBandCount; ++b) {
      Band& band = bands_[b];
      const float amount = band.amount.step();
      for (int ch = 0; ch < 2; ++ch) {
        // A band at rest keeps all of its memory untouched.
        results[b][ch][i] =
            amount > 0.0f ? band.channels[ch].process(in[ch], hqActive_, band.tone, amount) : 0.0f;
      }
    }
    const float sumL = results[0][0][i] + results[1][0][i] + results[2][0][i];
    const float sumR = results[0][1][i] + results[1][1][i] + results[2][1][i];
    output_.frame(sumL, sumR, in[0], in[1], outL[i], outR[i]);
  }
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
    runPack(wide_, wideScratch_, active, 3, inL, inR, start, frames, results);
    return;
  }
  // Two bands to a four-lane pack.
  for (int first = 0; first < count; first += 2)
    runPack(narrow_, narrowScratch_, active + first, std::min(2, count - first), inL, inR, start,
            frames, results);
}

template <int W>
void Engine::runPack(lanes::LaneState<W>& state, lanes::LaneScratch<W>& scratch, const int* bands,
                     int used, const float* inL, const float* inR, std::uint32_t start,
                     std::uint32_t frames, BandResults& results) {
  Band* slots[W / 2];
  const float* amounts[W / 2];
  bool steady = true;
  for (int s = 0; s < W / 2; ++s) {
    const int band = bands[s < used ? s : 0];
    slots[s] = &bands_[band];
    amounts[s] = &amounts_[band][start];
    steady = steady && glidesSettled_[band];
  }
  lanes::gather<W>(slots, used, hqActive_, state);
  // Settled amounts are the same on every frame: one row serves them all.
  const std::uint32_t rows = steady ? 1 : frames;
  for (std::uint32_t i = 0; i < rows; ++i)
    for (int lane = 0; lane < W; ++lane) amountRows_[i * W + lane] = amounts[lane / 2][i];

  lanes::LaneRun run{};
  run.inL = inL + start;
  run.inR = inR + start;
  run.frames = frames;
  run.oversampled = hqActive_;
  run.amounts = amountRows_.data();
  run.amountStride = steady ? 0 : W;
  run.results = resultRows_.data();
  run.taps = &taps_;
  run.tanhOfThree = tanhOfThree();
#if defined(VEXA_LANES_X86)
  if constexpr (W == 8) {
    lanes::runLanes8Avx2(state, scratch, run);
  } else if (kernel_ == Kernel::Avx2) {
    lanes::runLanes4Avx2(state, scratch, run);
  } else {
    lanes::runLanes4Sse2(state, scratch, run);
  }
#endif
  lanes::scatter<W>(state, slots, used, hqActive_);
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
