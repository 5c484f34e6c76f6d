#include "vexa/dsp/lanes/lane_packing.h"

#include <cmath>
#include <type_traits>

namespace vexa::dsp::lanes {
namespace {

// Where sample t of a stage's history sits among the packed phase arrays
// (t < 0, counted back from the next chunk's first sample): phase t mod
// phases, row t / phases rounded down, behind `rows` history rows; the
// scratch's layout (see LaneScratch).
template <class T>  // double, or const double to read
struct HistoryLayout {
  T* const* phase;
  int phases, rows, lanes;
  T& at(int t, int lane) const {
    const int p = ((t % phases) + phases) % phases;
    return phase[p][(rows + (t - p) / phases) * lanes + lane];
  }
};

// An up-sampler's line alternates sample and stuffed zero, the zero newest:
// the sample j places back is at age 2j + 1. Only the samples are kept.
template <std::size_t N>
void gatherUpsampler(const HalfbandStage<N>& stage, const HistoryLayout<double>& to, int samples,
                     int lane) {
  for (int j = 0; j < samples; ++j) to.at(-1 - j, lane) = stage.history(2 * j + 1);
}

template <std::size_t N>
void scatterUpsampler(const HistoryLayout<const double>& from, int samples, int lane,
                      HalfbandStage<N>& stage) {
  float newestFirst[N + 1];
  for (int j = 0; j < samples; ++j) {
    newestFirst[2 * j] = 0.0f;
    newestFirst[2 * j + 1] = static_cast<float>(from.at(-1 - j, lane));
  }
  stage.setHistory(newestFirst);
}

template <std::size_t N>
void gatherDownsampler(const HalfbandStage<N>& stage, const HistoryLayout<double>& to, int samples,
                       int lane) {
  for (int age = 0; age < samples; ++age) to.at(-1 - age, lane) = stage.history(age);
}

template <std::size_t N>
void scatterDownsampler(const HistoryLayout<const double>& from, int samples, int lane,
                        HalfbandStage<N>& stage) {
  float newestFirst[N + 1];
  for (int age = 0; age < samples; ++age)
    newestFirst[age] = static_cast<float>(from.at(-1 - age, lane));
  stage.setHistory(newestFirst);
}

// The four stages' history rows in a scratch (const to read them), for
// `lanes` lanes.
template <class Scratch>
struct Histories {
  using T = std::conditional_t<std::is_const_v<Scratch>, const double, double>;
  T* x[1];
  T* u[2];
  T* g[4];
  T* mid[2];
  HistoryLayout<T> up1, up2, down1, down2;
  Histories(Scratch& m, int lanes)
      : x{m.x},
        u{m.ue, m.uo},
        g{m.g[0], m.g[1], m.g[2], m.g[3]},
        mid{m.mid[0], m.mid[1]},
        up1{x, 1, Scratch::kXRows, lanes},
        up2{u, 2, Scratch::kURows, lanes},
        down1{g, 4, Scratch::kGRows, lanes},
        down2{mid, 2, Scratch::kMidRows, lanes} {}
};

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

namespace {

// The settings of every lane, and with `memory` the signal memory as well.
template <int W>
void gatherLanes(Band* const* bands, int used, LaneState<W>& s, LaneScratch<W>* memory,
                 bool oversampled) {
  for (int lane = 0; lane < W; ++lane) {
    const int slot = lane / 2 < used ? lane / 2 : 0;
    const Band& band = *bands[slot];
    const BandChannel& c = band.channels[lane % 2];
    const HarmonicGenerator& g = c.generator;
    for (int i = 0; i < kSections; ++i) {
      const Biquad& q = section(c, i);
      s.b0[i][lane] = q.b0;
      s.b1[i][lane] = q.b1;
      s.b2[i][lane] = q.b2;
      s.a1[i][lane] = q.a1;
      s.a2[i][lane] = q.a2;
      if (memory != nullptr) {
        s.z1[i][lane] = q.z1;
        s.z2[i][lane] = q.z2;
      }
    }
    s.dcCoef[lane] = g.dcCoef;
    s.character[lane] = g.character;
    s.punch[lane] = g.punch;
    s.peakDecay[lane] = g.peakDecay;
    s.slowCoef[lane] = g.slowCoef;
    s.toneCoef[lane] = band.tone.coef;
    s.toneHigh[lane] = band.tone.highGain;
    s.toneLow[lane] = band.tone.lowGain;
    if (memory == nullptr) {
      // The memory is the lanes' own: a generator that has heard nothing
      // since it was cleared settles there, as the band's own would.
      if (lane < 2 * used && s.peak[lane] == 0.0f && s.dcOut[lane] == 0.0f) {
        HarmonicGenerator held = g;
        held.dcIn = s.dcIn[lane];
        held.dcOut = s.dcOut[lane];
        held.peak = s.peak[lane];
        held.slow = s.slow[lane];
        held.settleIfUnheard();
        s.dcIn[lane] = held.dcIn;
      }
      continue;
    }
    s.dcIn[lane] = g.dcIn;
    s.dcOut[lane] = g.dcOut;
    s.peak[lane] = g.peak;
    s.slow[lane] = g.slow;
    s.toneState[lane] = c.toneState;
    if (oversampled && lane < 2 * used) {
      const Histories<LaneScratch<W>> h(*memory, 2 * used);
      gatherUpsampler(c.up1, h.up1, kUp1History, lane);
      gatherUpsampler(c.up2, h.up2, kUp2History, lane);
      gatherDownsampler(c.down1, h.down1, kDown1History, lane);
      gatherDownsampler(c.down2, h.down2, kDown2History, lane);
    }
  }
}

}  // namespace

template <int W>
void gatherSettings(Band* const* bands, int used, LaneState<W>& s) {
  gatherLanes<W>(bands, used, s, nullptr, false);
}

template <int W>
void gather(Band* const* bands, int used, bool oversampled, LaneState<W>& s, LaneScratch<W>& m) {
  gatherLanes<W>(bands, used, s, &m, oversampled);
}

template <int W>
void scatter(const LaneState<W>& s, const LaneScratch<W>& m, Band* const* bands, int used,
             bool oversampled) {
  const Histories<const LaneScratch<W>> h(m, 2 * used);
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
      scatterUpsampler(h.up1, kUp1History, lane, c.up1);
      scatterUpsampler(h.up2, kUp2History, lane, c.up2);
      scatterDownsampler(h.down1, kDown1History, lane, c.down1);
      scatterDownsampler(h.down2, kDown2History, lane, c.down2);
    }
  }
}

template void gather<4>(Band* const*, int, bool, LaneState<4>&, LaneScratch<4>&);
template void gather<8>(Band* const*, int, bool, LaneState<8>&, LaneScratch<8>&);
template void scatter<4>(const LaneState<4>&, const LaneScratch<4>&, Band* const*, int, bool);
template void scatter<8>(const LaneState<8>&, const LaneScratch<8>&, Band* const*, int, bool);
template void gatherSettings<4>(Band* const*, int, LaneState<4>&);
template void gatherSettings<8>(Band* const*, int, LaneState<8>&);

}  // namespace vexa::dsp::lanes
