#include "vexa/dsp/biquad.h"

#include <numbers>

#include "vexa/dsp/portable_math.h"

namespace vexa::dsp {
namespace {

struct Prototype {
  double alpha;
  double c;
  double n;
};

Prototype prototype(double frequency, double sampleRate, double quality) {
  const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
  const double alpha = portable::sin(w) / (2.0 * quality);
  return {alpha, portable::cos(w), 1.0 + alpha};
}

}  // namespace

BiquadCoefficients lowPass(double frequency, double sampleRate, double quality) {
  const Prototype p = prototype(frequency, sampleRate, quality);
  BiquadCoefficients c;
  c.b0 = ((1.0 - p.c) / 2.0) / p.n;
  c.b1 = (1.0 - p.c) / p.n;
  c.b2 = c.b0;
  c.a1 = -2.0 * p.c / p.n;
  c.a2 = (1.0 - p.alpha) / p.n;
  return c;
}

BiquadCoefficients highPass(double frequency, double sampleRate, double quality) {
  const Prototype p = prototype(frequency, sampleRate, quality);
  BiquadCoefficients c;
  c.b0 = ((1.0 + p.c) / 2.0) / p.n;
  c.b1 = -(1.0 + p.c) / p.n;
  c.b2 = c.b0;
  c.a1 = -2.0 * p.c / p.n;
  c.a2 = (1.0 - p.alpha) / p.n;
  return c;
}

}  // namespace vexa::dsp
