#include "vexa/dsp/band_filter.h"

namespace vexa::dsp {

void BandFilter::design(double lowEdge, double highEdge, double sampleRate) {
  const BiquadCoefficients hp = highPass(lowEdge, sampleRate, kButterworthQ);
  const BiquadCoefficients lp = lowPass(highEdge, sampleRate, kButterworthQ);
  sections[0].setCoefficients(hp);
  sections[1].setCoefficients(hp);
  sections[2].setCoefficients(lp);
  sections[3].setCoefficients(lp);
}

}  // namespace vexa::dsp
