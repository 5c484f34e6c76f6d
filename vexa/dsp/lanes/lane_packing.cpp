#include "vexa/dsp/lanes/lane_packing.h"

#include <cmath>

namespace vexa::dsp::lanes {
namespace {

template <int W, std::size_t N, int Rows>
void gatherUpsampler(const HalfbandStage<N>& stage, double (&rows)[Rows][W], int lane) {
  // The line alternates sample and stuffed zero, the zero newest: the
  // sample j places back is at age 2j + 1.
  for (int j = 0; j < Rows; ++j) rows[Rows - 1 - j][lane] = stage.history(2 * j + 1);
}

template <int W, std::size_t N, int Rows>
void scatterUpsampler(const double (&rows)[Rows][W], int lane, HalfbandStage<N>& stage) {
  float newestFirst[N + 1];
  for (int j = 0; j < Rows; ++j) {
    newestFirst[2 * j] = 0.0f;
    newestFirst[2 * j + 1] = static_cast<float>(rows[Rows - 1 - j][lane]);
  }
  stage.setHistory(newestFirst);
}

template <int W, std::size_t N, int Rows>
void gatherDownsampler(const HalfbandStage<N>& stage, double (&rows)[Rows][W], int lane) {
  for (int age = 0; age < Rows; ++age) rows[Rows - 1 - age][lane] = stage.history(age);
}

template <int W, std::size_t N, int Rows>
void scatterDownsampler(const double (&rows)[Rows][W], int lane, HalfbandStage<N>& stage) {
  float newestFirst[N + 1];
  for (int age = 0; age < Rows; ++age)
    newestFirst[age] = static_cast<float>(rows[Rows - 1 - age][lane]);
  stage.setHistory(newestFirst);
}

const Biquad& section(const BandChannel& c, int i) {
  return i < 4 ? c.input.sections[i] : c.harmonics.sections[i - 4];
}
Biquad& section(BandChannel& c, int i) {
  return i < 4 ? c.input.sections[i] : c.harmonics.sections[i - 4];
}

// Terms of the short form of a sum over taps[0..n): taps negligible beside
// the largest are left out, equal mirror taps share one product.
ShortSum shortSum(const double* taps, int n) {
  double total = 0.0;
  for (int j = 0; j < n; ++j) total += std::fabs(taps[j]);
  const auto negligible = [&](int j) { return std::fabs(taps[j]) <= 0x1p-40 * total; };
  ShortSum s;
  double dropped = 0.0;
  for (int j = 0; j < n; ++j) {
    const int mirror = n - 1 - j;
    if (negligible(j)) {
      dropped += std::fabs(taps[j]);
      continue;
    }
    const bool paired = mirror != j && !negligible(mirror) && taps[mirror] == taps[j];
    if (paired && mirror < j) continue;  // taken with its mirror
    s.tap[s.terms] = taps[j];
    s.first[s.terms] = j;
    s.second[s.terms] = paired ? mirror : -1;
    ++s.terms;
  }
  // Recursive summation of n rounded products errs by at most
  // gamma_n = n u / (1 - n u) times the sum of |products|, u = 2^-53; the
  // short form (two roundings per term, fewer terms) no more. Both, plus
  // the dropped taps, and then twice that for the rounding of the check.
  const double u = 0x1p-53;
  const double gamma = n * u / (1.0 - n * u);
  s.bound = 2.0 * (2.0 * gamma * total + dropped);
  return s;
}

}  // namespace

void copyTaps(const BandChannel& channel, HalfbandTaps& taps) {
  for (int j = 0; j < 33; ++j) taps.up1Even[j] = channel.up1.taps()[2 * j];
  for (int j = 0; j < 32; ++j) taps.up1Odd[j] = channel.up1.taps()[2 * j + 1];
  for (int j = 0; j < 9; ++j) taps.up2Even[j] = channel.up2.taps()[2 * j];
  for (int j = 0; j < 8; ++j) taps.up2Odd[j] = channel.up2.taps()[2 * j + 1];
  for (int k = 0; k < 17; ++k) taps.down1[k] = channel.down1.taps()[k];
  for (int k = 0; k < 65; ++k) taps.down2[k] = channel.down2.taps()[k];
  taps.up1EvenShort = shortSum(taps.up1Even, 33);
  taps.up1OddShort = shortSum(taps.up1Odd, 32);
  taps.up2EvenShort = shortSum(taps.up2Even, 9);
  taps.up2OddShort = shortSum(taps.up2Odd, 8);
  taps.down1Short = shortSum(taps.down1, 17);
  taps.down2Short = shortSum(taps.down2, 65);
}

template <int W>
void gather(Band* const* bands, int used, bool oversampled, LaneState<W>& s) {
  for (int lane = 0; lane < W; ++lane) {
    const int slot = lane / 2 < used ? lane / 2 : 0;
    const Band& band = *bands[slot];
    const BandChannel& c = band.channels[lane % 2];
    for (int i = 0; i < kSections; ++i) {
      const Biquad& q = section(c, i);
      s.b0[i][lane] = q.b0;
      s.b1[i][lane] = q.b1;
      s.b2[i][lane] = q.b2;
      s.a1[i][lane] = q.a1;
      s.a2[i][lane] = q.a2;
      s.z1[i][lane] = q.z1;
      s.z2[i][lane] = q.z2;
    }
    const HarmonicGenerator& g = c.generator;
    s.dcCoef[lane] = g.dcCoef;
    s.dcIn[lane] = g.dcIn;
    s.dcOut[lane] = g.dcOut;
    s.character[lane] = g.character;
    s.punch[lane] = g.punch;
    s.peak[lane] = g.peak;
    s.slow[lane] = g.slow;
    s.peakDecay[lane] = g.peakDecay;
    s.slowCoef[lane] = g.slowCoef;
    s.toneCoef[lane] = band.tone.coef;
    s.toneHigh[lane] = band.tone.highGain;
    s.toneLow[lane] = band.tone.lowGain;
    s.toneState[lane] = c.toneState;
    if (oversampled) {
      gatherUpsampler(c.up1, s.up1, lane);
      gatherUpsampler(c.up2, s.up2, lane);
      gatherDownsampler(c.down1, s.down1, lane);
      gatherDownsampler(c.down2, s.down2, lane);
    }
  }
}

template <int W>
void scatter(const LaneState<W>& s, Band* const* bands, int used, bool oversampled) {
  for (int lane = 0; lane < 2 * used; ++lane) {
    BandChannel& c = bands[lane / 2]->channels[lane % 2];
    for (int i = 0; i < kSections; ++i) {
      Biquad& q = section(c, i);
      q.z1 = s.z1[i][lane];
      q.z2 = s.z2[i][lane];
    }
    HarmonicGenerator& g = c.generator;
    g.dcIn = s.dcIn[lane];
    g.dcOut = s.dcOut[lane];
    g.peak = s.peak[lane];
    g.slow = s.slow[lane];
    c.toneState = s.toneState[lane];
    if (oversampled) {
      scatterUpsampler(s.up1, lane, c.up1);
      scatterUpsampler(s.up2, lane, c.up2);
      scatterDownsampler(s.down1, lane, c.down1);
      scatterDownsampler(s.down2, lane, c.down2);
    }
  }
}

template void gather<4>(Band* const*, int, bool, LaneState<4>&);
template void gather<8>(Band* const*, int, bool, LaneState<8>&);
template void scatter<4>(const LaneState<4>&, Band* const*, int, bool);
template void scatter<8>(const LaneState<8>&, Band* const*, int, bool);

}  // namespace vexa::dsp::lanes
