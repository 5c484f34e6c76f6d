#include "vexa/dsp/engine.h"

#include <algorithm>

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

Engine::Engine() : kernel_(Kernel::Scalar) {
  lanes::copyTaps(bands_[0].channels[0], taps_);
  useKernel(fastestKernel());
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
  // The bands' memory is cleared below: what the lanes hold is no longer
  // anybody's.
  wideHolds_.live = false;
  narrowHolds_.live = false;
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
      c.generator.settleIfUnheard();
    }
    band.setTone(percent(p[bandParam(b, kBandTone)]));
  }
}

void Engine::process(const float* inL, const float* inR, float* outL, float* outR,
                     std::uint32_t frames, const ParamValues& params) {
  readParameters(params);

  BandResults results;  // every frame of every band is written before it is read
  for (std::uint32_t start = 0; start < frames; start += kSubBlock) {
    const std::uint32_t n = std::min(kSubBlock, frames - start);
    const float* l = inL + start;
    const float* r = inR + start;
    // Copies taken before anything is written: in-place calls stay intact.
    float usableL[kSubBlock], usableR[kSubBlock];
    if (!allUsable(l, r, n)) {
      zeroUnusable(l, usableL, n);
      zeroUnusable(r, usableR, n);
      l = usableL;
      r = usableR;
    }
    inputRing_.write(n, [l, r](std::size_t i) { return (l[i] + r[i]) * 0.5f; });
    if (kernel_ == Kernel::Scalar) {
      runBandsAndOutput(l, r, outL + start, outR + start, n, results);
    } else {
      // Every band's sub-block first (they read the input only), then the
      // output stage, which writes the output: in-place calls stay intact.
      runBandLanes(l, r, n, results);
      runOutput(l, r, outL + start, outR + start, n, results);
    }
    for (int b = 0; b < kBandCount; ++b) {
      const auto& res = results[b];
      if (kernel_ != Kernel::Scalar && silent_)
        bandRings_[b].writeZeros(n);  // (0 + 0) * 0.5
      else
        bandRings_[b].write(n, [&res](std::size_t i) { return (res[0][i] + res[1][i]) * 0.5f; });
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

}  // namespace vexa::dsp
