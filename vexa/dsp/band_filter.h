// Isolates one band: two high-pass sections at the lower edge, then two
// low-pass sections at the upper edge (fourth-order slopes on both sides).
#pragma once

#include <array>

#include "vexa/dsp/biquad.h"

namespace vexa::dsp {

struct BandFilter {
  std::array<Biquad, 4> sections;

  float run(float x) {
    for (Biquad& s : sections) x = s.run(x);
    return x;
  }

  // Writes coefficients only; the sections' memory stays.
  void design(double lowEdge, double highEdge, double sampleRate);

  void clear() {
    for (Biquad& s : sections) s.clear();
  }
};

}  // namespace vexa::dsp
