#include "vexa/dsp/harmonic_generator.h"

namespace vexa::dsp {
namespace {

float runtimeTanhOfThree() {
  // Through a volatile so the value is the library's, as on every sample,
  // and not the compiler's own folding of the constant.
  volatile float three = 3.0f;
  return std::tanh(static_cast<float>(three));
}

const float kTanhOfThree = runtimeTanhOfThree();

}  // namespace

float tanhOfThree() { return kTanhOfThree; }

void HarmonicGenerator::prepare(double rate) {
  peakDecay = static_cast<float>(std::exp(-1000.0 / (10.0 * rate)));
  slowCoef = static_cast<float>(1.0 - std::exp(-1000.0 / (25.0 * rate)));
  dcCoef = static_cast<float>(std::exp(-31.41592653589793 / rate));
  clear();
}

}  // namespace vexa::dsp
