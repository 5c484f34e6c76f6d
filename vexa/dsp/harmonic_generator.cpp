#include "vexa/dsp/harmonic_generator.h"

namespace vexa::dsp {
namespace {

const float kTanhOfThree = portable::tanh(3.0f);

}  // namespace

float tanhOfThree() { return kTanhOfThree; }

void HarmonicGenerator::prepare(double rate) {
  peakDecay = static_cast<float>(portable::exp(-1000.0 / (10.0 * rate)));
  slowCoef = static_cast<float>(1.0 - portable::exp(-1000.0 / (25.0 * rate)));
  dcCoef = static_cast<float>(portable::exp(-31.41592653589793 / rate));
  clear();
}

}  // namespace vexa::dsp
