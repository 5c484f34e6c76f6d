// The state of one band: per channel the filters, the generator and the
// oversampling stages; per band the amount glide, the edges last designed
// and the tone settings of the current call.
#pragma once

#include <array>

#include "vexa/dsp/band_filter.h"
#include "vexa/dsp/halfband_stage.h"
#include "vexa/dsp/harmonic_generator.h"
#include "vexa/dsp/smoother.h"

namespace vexa::dsp {

// How a band weighs the parts of its harmonics below and above its centre,
// fixed for one call: lows scaled while Tone is above 0, highs below it.
struct ToneShape {
  float coef = 0.0f;      // the low-pass pole at the band's geometric centre
  float highGain = 1.0f;  // applied to h - lp
  float lowGain = 1.0f;   // applied to lp
};

struct BandChannel {
  BandFilter input;
  BandFilter harmonics;
  HarmonicGenerator generator;
  HalfbandStage<65> up1;
  HalfbandStage<17> up2;
  HalfbandStage<17> down1;
  HalfbandStage<65> down2;
  float toneState = 0.0f;

  // One host-rate frame of this channel: the band's result for the sample.
  float process(float in, bool oversampled, const ToneShape& tone, float amount) {
    const float x = input.run(in);
    float h = 0.0f;
    if (oversampled) {
      const auto [u0, u1] = up1.upsample(x);
      auto [w0, w1] = up2.upsample(u0);
      auto [w2, w3] = up2.upsample(u1);
      w0 = generator.generate(w0);
      w1 = generator.generate(w1);
      w2 = generator.generate(w2);
      w3 = generator.generate(w3);
      const float m0 = down1.downsample(w0, w1);
      const float m1 = down1.downsample(w2, w3);
      h = down2.downsample(m0, m1);
    } else {
      h = generator.generate(x);
    }
    h = harmonics.run(h);
    const float lp = h + (toneState - h) * tone.coef;
    toneState = lp;
    return amount * ((h - lp) * tone.highGain + lp * tone.lowGain);
  }

  // Signal memory only; coefficients and taps stay.
  void clear() {
    input.clear();
    harmonics.clear();
    generator.clear();
    up1.clear();
    up2.clear();
    down1.clear();
    down2.clear();
    toneState = 0.0f;
  }
};

struct Band {
  std::array<BandChannel, 2> channels;  // left, right
  Smoother amount;
  double lowEdge = 0.0;  // the edges the filters were last designed for
  double highEdge = 0.0;
  ToneShape tone;

  // Designs all four filters when the edges differ from the last design
  // (compared exactly); otherwise leaves coefficients and memory as they are.
  void design(double low, double high, double sampleRate);
  void setTone(float t) {
    tone.highGain = t < 0.0f ? 1.0f + t : 1.0f;
    tone.lowGain = t > 0.0f ? 1.0f - t : 1.0f;
  }
};

}  // namespace vexa::dsp
