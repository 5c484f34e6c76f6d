// One second-order section in transposed direct form II, and the low- and
// high-pass designs the engine uses. Designs are computed in double and
// stored as float, so the signal path stays single precision.
#pragma once

namespace vexa::dsp {

// A quality factor of 1/sqrt(2): maximally flat. Two such sections in
// series make one side of a fourth-order Linkwitz-Riley filter.
inline constexpr double kButterworthQ = 0.7071067811865476;
static_assert(2.0 * kButterworthQ == 1.4142135623730951);

struct BiquadCoefficients {
  double b0 = 1.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
};

BiquadCoefficients lowPass(double frequency, double sampleRate, double quality);
BiquadCoefficients highPass(double frequency, double sampleRate, double quality);

struct Biquad {
  float b0 = 1.0f;
  float b1 = 0.0f;
  float b2 = 0.0f;
  float a1 = 0.0f;
  float a2 = 0.0f;
  float z1 = 0.0f;
  float z2 = 0.0f;

  float run(float x) {
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }

  // Coefficients only: the memory carries on, so a redesign does not click.
  void setCoefficients(const BiquadCoefficients& c) {
    b0 = static_cast<float>(c.b0);
    b1 = static_cast<float>(c.b1);
    b2 = static_cast<float>(c.b2);
    a1 = static_cast<float>(c.a1);
    a2 = static_cast<float>(c.a2);
  }

  void clear() {
    z1 = 0.0f;
    z2 = 0.0f;
  }
};

}  // namespace vexa::dsp
