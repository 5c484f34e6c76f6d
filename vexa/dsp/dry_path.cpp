#include "vexa/dsp/dry_path.h"

#include <algorithm>

namespace vexa::dsp {

void DryPath::prepare(double sampleRate, std::uint32_t maxDelay) {
  const auto coef = static_cast<float>(onePoleCoefficient(20.0, sampleRate));
  mix.coef = coef;
  dryGain.coef = coef;
  delayLeft.assign(maxDelay + 1u, 0.0f);
  delayRight.assign(maxDelay + 1u, 0.0f);
  delay = std::min(delay, maxDelay);
  writeIndex = 0;
}

void DryPath::clear() {
  mix.jump();
  dryGain.jump();
  std::fill(delayLeft.begin(), delayLeft.end(), 0.0f);
  std::fill(delayRight.begin(), delayRight.end(), 0.0f);
  writeIndex = 0;
}

}  // namespace vexa::dsp
