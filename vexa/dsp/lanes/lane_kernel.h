// The band channels of one run of frames, W lanes side by side. Each lane
// performs exactly the scalar engine's operations in the scalar engine's
// order (BandChannel::process), so every lane's result is bit for bit the
// scalar one; only the schedule differs: the run goes through the stages in
// chunks (input filter, then oversampling, generator and so on), which the
// signal path allows because nothing feeds back from a later stage.
//
// Included only by the kernel translation units (see vector_ops.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vexa/dsp/lanes/lane_state.h"
#include "vexa/dsp/lanes/vector_ops.h"
#include "vexa/dsp/portable_math.h"

#if defined(_MSC_VER) && !defined(__clang__)
#define VEXA_LANES_INLINE __forceinline
#define VEXA_LANES_NOINLINE __declspec(noinline)
#else
#define VEXA_LANES_INLINE inline __attribute__((always_inline))
#define VEXA_LANES_NOINLINE __attribute__((noinline))
#endif

namespace vexa::dsp::lanes::VEXA_LANES_ISA {

// The single-precision hyperbolic tangent exactly as portable::tanh
// computes it (expm1-based, argument reduction by ln 2, a degree-5
// rational correction), for |z| <= 3: the generator's arguments, since
// |x / max(0.01, peak)| <= 1. Lanes outside that range, or NaN, are marked
// in `outside` and must be computed again by the scalar form (tanhExact).
//
// In three steps, each a chain of its own: the argument reduction, the
// rational correction, and the scaling and the quotient. Over many values
// a step at a time, the processor overlaps the values' chains; tanhOf runs
// them one after the other on one vector.
template <class O>
struct TanhArgument {
  static constexpr int kHi = 0x3f7fffff;  // |z| >= 1 above this (by bits)
  typename O::F az, large, a, aa;

  VEXA_LANES_INLINE explicit TanhArgument(typename O::F z) {
    az = O::abs(z);
    // Thresholds by their bit patterns; for the non-negative, non-NaN values
    // compared here the float order is the order of the bits.
    large = O::lt(O::fromBits(O::seti(kHi)), az);  // |z| >= 1
    // expm1(a), a = 2|z| for |z| >= 1 (so a in [2, 6]), else -2|z| (in [-2, 0)).
    a = O::select(large, O::mul(O::set1(2.0f), az), O::mul(O::set1(-2.0f), az));
    aa = O::abs(a);
  }
};

template <class O>
struct TanhReduced {
  typename O::F k, xr, c;
};

// Step 1: a = k ln2 + xr + c.
template <class O>
VEXA_LANES_INLINE TanhReduced<O> tanhReduce(typename O::F z, typename O::F& outside) {
  using F = typename O::F;
  const F one = O::set1(1.0f), zero = O::zero();
  const auto threshold = [](std::int32_t bits) { return O::fromBits(O::seti(bits)); };
  const TanhArgument<O> arg(z);
  const F a = arg.a, aa = arg.aa;
  outside = O::either(outside, O::notLessEqual(arg.az, O::set1(3.0f)));
  const F aneg = O::lt(a, zero);
  const F reduced = O::lt(threshold(0x3eb17218), aa);  // |a| > ln2 / 2
  const F nearOne = O::lt(aa, threshold(0x3F851592));  // |a| < 3 ln2 / 2
  // k: +-1 near ln 2, else the nearest multiple of ln 2 (a +-0.5 offset
  // truncated, as a C cast does); 0 without reduction. Held as a float, exact.
  const F kGeneral = O::toFloat(O::truncate(O::add(
      O::mul(O::set1(1.4426950216e+00f), a), O::select(aneg, O::set1(-0.5f), O::set1(0.5f)))));
  const F kNear = O::select(aneg, O::set1(-1.0f), one);
  const F k = O::select(reduced, O::select(nearOne, kNear, kGeneral), zero);
  // hi = a - k ln2_hi, lo = k ln2_lo; for k = +-1 the products are exact, as
  // the scalar form's own a -+ ln2_hi and +-ln2_lo.
  const F hi = O::sub(a, O::mul(k, O::set1(6.9313812256e-01f)));
  const F lo = O::mul(k, O::set1(9.0580006145e-06f));
  const F xr = O::select(reduced, O::sub(hi, lo), a);
  const F c = O::select(reduced, O::sub(O::sub(hi, xr), lo), zero);
  return {k, xr, c};
}

template <class O>
struct TanhCorrection {
  typename O::F e, e2;
};

// Step 2: the rational correction of e^xr - 1.
template <class O>
VEXA_LANES_INLINE TanhCorrection<O> tanhCorrect(typename O::F xr, typename O::F c) {
  using F = typename O::F;
  const F hfx = O::mul(O::set1(0.5f), xr);
  const F hxs = O::mul(xr, hfx);
  F r1 = O::mul(hxs, O::set1(-2.0109921195e-07f));
  r1 = O::mul(hxs, O::add(O::set1(4.0082177293e-06f), r1));
  r1 = O::mul(hxs, O::add(O::set1(-7.9365076090e-05f), r1));
  r1 = O::mul(hxs, O::add(O::set1(1.5873016091e-03f), r1));
  r1 = O::add(O::set1(1.0f), O::mul(hxs, O::add(O::set1(-3.3333335072e-02f), r1)));
  const F t3 = O::sub(O::set1(3.0f), O::mul(r1, hfx));
  const F e = O::mul(hxs, O::div(O::sub(r1, t3), O::sub(O::set1(6.0f), O::mul(xr, t3))));
  const F e2 = O::sub(O::sub(O::mul(xr, O::sub(e, c)), c), hxs);
  return {e, e2};
}

// Step 3: e^a - 1 from the reduction and the correction, then tanh z.
template <class O>
VEXA_LANES_INLINE typename O::F tanhFinish(typename O::F z, typename O::F k, typename O::F xr,
                                           typename O::F e, typename O::F e2) {
  using F = typename O::F;
  using I = typename O::I;
  const F one = O::set1(1.0f), two = O::set1(2.0f), zero = O::zero();
  const auto threshold = [](std::int32_t bits) { return O::fromBits(O::seti(bits)); };
  const TanhArgument<O> arg(z);
  const F hxs = O::mul(xr, O::mul(O::set1(0.5f), xr));  // as step 2 has it
  const F resultK0 = O::sub(xr, O::sub(O::mul(xr, e), hxs));
  const F resultKm1 = O::sub(O::mul(O::set1(0.5f), O::sub(xr, e2)), O::set1(0.5f));
  // Scaling by 2^k adds k to the exponent bits, as the scalar form does.
  const I ki = O::truncate(k);
  const I kShift = O::shl23(ki);
  // k <= -2: (1 - (e - x)) 2^k - 1.
  const F resultKneg =
      O::sub(O::fromBits(O::addi(O::bits(O::sub(one, O::sub(e2, xr))), kShift)), one);
  // 2 <= k <= 22: ((1 - 2^-k) - (e - x)) 2^k, 1 - 2^-k being exact.
  const F pow2minusK = O::fromBits(O::shl23(O::subi(O::seti(127), ki)));
  const F resultKpos =
      O::fromBits(O::addi(O::bits(O::sub(O::sub(one, pow2minusK), O::sub(e2, xr))), kShift));
  // k here is 0, -1, -2, -3 or 3 to 9: k = 1 would need a in (ln2/2, 3 ln2/2).
  F em1 = O::select(O::lt(k, zero), resultKneg, resultKpos);
  em1 = O::select(O::eq(k, O::set1(-1.0f)), resultKm1, em1);
  em1 = O::select(O::eq(k, zero), resultK0, em1);
  em1 = O::select(O::lt(arg.aa, threshold(0x33000000)), arg.a, em1);  // |a| < 2^-25: a itself

  const F q = O::div(O::select(arg.large, two, O::neg(em1)), O::add(em1, two));
  F r = O::select(arg.large, O::sub(one, q), q);
  r = O::select(O::lt(z, zero), O::neg(r), r);
  // |z| < 2^-55, zeros included: z (1 + z). (A denormal compares as zero
  // here, and its bits lie below the threshold too.)
  return O::select(O::lt(arg.az, threshold(0x24000000)), O::mul(z, O::add(one, z)), r);
}

template <class O>
VEXA_LANES_INLINE typename O::F tanhOf(typename O::F z, typename O::F& outside) {
  const TanhReduced<O> r = tanhReduce<O>(z, outside);
  const TanhCorrection<O> c = tanhCorrect<O>(r.xr, r.c);
  return tanhFinish<O>(z, r.k, r.xr, c.e, c.e2);
}

// portable::tanh lane by lane.
template <class O>
VEXA_LANES_NOINLINE typename O::F tanhExact(typename O::F z) {
  alignas(64) float v[O::W];
  O::store(v, z);
  for (float& s : v) s = portable::tanh(s);
  return O::load(v);
}

// tanh of n values, n a multiple of W, as the generator takes it (for tests;
// the arrays need no particular alignment).
template <class O>
void tanhMany(const float* in, float* out, std::uint32_t n) {
  alignas(64) float v[O::W];
  for (std::uint32_t i = 0; i < n; i += O::W) {
    for (int l = 0; l < O::W; ++l) v[l] = in[i + l];
    typename O::F outside = O::zero();
    const typename O::F z = O::load(v);
    typename O::F t = tanhOf<O>(z, outside);
    if (O::any(outside)) t = tanhExact<O>(z);
    O::store(v, t);
    for (int l = 0; l < O::W; ++l) out[i + l] = v[l];
  }
}

template <class O>
struct Section {
  typename O::F b0, b1, b2, a1, a2;
  typename O::F z1, z2;

  Section(const LaneState<O::W>& s, int i)
      : b0(O::load(s.b0[i])), b1(O::load(s.b1[i])), b2(O::load(s.b2[i])), a1(O::load(s.a1[i])),
        a2(O::load(s.a2[i])), z1(O::load(s.z1[i])), z2(O::load(s.z2[i])) {}
  void save(LaneState<O::W>& s, int i) const {
    O::store(s.z1[i], z1);
    O::store(s.z2[i], z2);
  }
  VEXA_LANES_INLINE typename O::F run(typename O::F x) {
    const typename O::F y = O::add(O::mul(b0, x), z1);
    z1 = O::add(O::sub(O::mul(b1, x), O::mul(a1, y)), z2);
    z2 = O::sub(O::mul(b2, x), O::mul(a2, y));
    return y;
  }
};

// Four sections in series (a band filter), first at `first`.
template <class O>
struct Cascade {
  Section<O> s0, s1, s2, s3;
  Cascade(const LaneState<O::W>& s, int first)
      : s0(s, first), s1(s, first + 1), s2(s, first + 2), s3(s, first + 3) {}
  void save(LaneState<O::W>& s, int first) const {
    s0.save(s, first);
    s1.save(s, first + 1);
    s2.save(s, first + 2);
    s3.save(s, first + 3);
  }
  VEXA_LANES_INLINE typename O::F run(typename O::F x) { return s3.run(s2.run(s1.run(s0.run(x)))); }
};

// The per-lane constants of the generator's shaping, as V vectors over
// packed rows of `lanes` floats: element e belongs to lane e % lanes, so the
// pattern repeats every lcm(lanes, V::W) elements (one to three vectors).
template <class V>
struct PackedConstants {
  static constexpr int kMaxCycle = 3;
  typename V::F character[kMaxCycle], punch[kMaxCycle];
  typename V::F tanh3;
  int cycle = 1;

  PackedConstants(const float* character8, const float* punch8, int lanes, float tanhOfThree)
      : tanh3(V::set1(tanhOfThree)) {
    while ((cycle * V::W) % lanes != 0) ++cycle;
    alignas(64) float c[V::W], p[V::W];
    for (int k = 0; k < cycle; ++k) {
      for (int i = 0; i < V::W; ++i) {
        c[i] = character8[(k * V::W + i) % lanes];
        p[i] = punch8[(k * V::W + i) % lanes];
      }
      character[k] = V::load(c);
      punch[k] = V::load(p);
    }
  }
};

template <class V>
struct ShapeConstants {
  typename V::F character, punch, tanh3;
};

// What a stretch of the generator's shaping can leave out, decided from the
// constants of the lanes in use: with Character at 0 in every lane the odd
// curve is multiplied by zero and added to the even one, which gives the even
// curve exactly, so neither tanh nor the odd curve is needed; with Punch at 0
// in every lane the gain is exactly 1 whatever the transient measure, so
// neither that measure (nor the smoothed envelope it reads) nor the product
// by the gain is. Every value computed is the same operation as before.
struct ShapeTerms {
  bool odd;    // some lane's Character differs from 0
  bool punch;  // some lane's Punch differs from 0
};

// The shaping's first and last steps: the normalised sample v, and the
// shaped value from v, the odd curve's tanh t and the envelopes.
template <class V>
VEXA_LANES_INLINE typename V::F levelOf(typename V::F peak) {
  return V::maxOf(V::set1(0.01f), peak);
}

template <class V, bool Odd, bool Punch>
VEXA_LANES_INLINE typename V::F shapedFrom(typename V::F v, typename V::F t, typename V::F peak,
                                           typename V::F slow, const ShapeConstants<V>& k) {
  using F = typename V::F;
  const F mx = levelOf<V>(peak);
  const F even = V::sub(V::abs(v), V::set1(0.6366f));
  F blend = even;
  if constexpr (Odd) {
    const F odd = V::mul(V::set1(2.0f), V::sub(V::div(t, k.tanh3), v));
    blend = V::add(even, V::mul(V::sub(odd, even), k.character));
  }
  const F scaled = V::mul(blend, mx);
  if constexpr (!Punch) {
    (void)slow;
    return scaled;
  } else {
    const F zero = V::zero(), one = V::set1(1.0f);
    const F q = V::div(V::sub(peak, slow), peak);
    const F clamped = V::select(V::lt(q, zero), zero, V::select(V::lt(one, q), one, q));
    const F d = V::select(V::gt(peak, V::set1(0.01f)), clamped, zero);
    const F g = V::select(V::lt(k.punch, zero), V::add(one, V::mul(k.punch, V::sub(one, d))),
                          V::sub(one, V::mul(k.punch, d)));
    return V::mul(scaled, g);
  }
}

// One shaped value y from the input and the envelopes: everything between
// the envelopes and the DC blocker.
template <class V, bool Exact, bool Odd, bool Punch>
VEXA_LANES_INLINE typename V::F shapeSample(typename V::F x, typename V::F peak, typename V::F slow,
                                            const ShapeConstants<V>& k, typename V::F& outside) {
  using F = typename V::F;
  const F v = V::div(x, levelOf<V>(peak));
  F t = V::zero();
  if constexpr (Odd) {
    const F z = V::mul(V::set1(3.0f), v);
    if constexpr (Exact) {
      t = tanhExact<V>(z);
    } else {
      t = tanhOf<V>(z, outside);
    }
  }
  return shapedFrom<V, Odd, Punch>(v, t, peak, slow, k);
}

// Stores the first `lanes` of v (and whatever follows them, which the
// next row's store overwrites) at p: packed rows.
template <class O>
VEXA_LANES_INLINE void storeRow(float* p, typename O::F v) {
  O::storeu(p, v);
}
template <class O>
VEXA_LANES_INLINE void storeRow(double* p, typename O::F v) {
  O::storeud(p, O::lowToDouble(v));
  O::storeud(p + O::DW, O::highToDouble(v));
}

// All ones in the lanes before `limit` (any int), zero in the rest.
template <class O>
VEXA_LANES_INLINE typename O::F lanesBelow(int limit) {
  alignas(64) float index[O::W];
  for (int l = 0; l < O::W; ++l) index[l] = static_cast<float>(l);
  return O::lt(O::load(index), O::set1(static_cast<float>(std::min(limit, O::W))));
}

// The largest of a vector's lanes (all of them non-negative and finite).
template <class O>
double largestLane(typename O::F v) {
  alignas(64) float f[O::W];
  O::store(f, v);
  float most = 0.0f;
  for (float x : f) most = std::max(most, x);
  return most;
}

// The generator's two recurrences from sample to sample, over rows of a
// run, each from where it stopped: the envelopes of its input, and the DC
// blocker of its shaped values. Sample i of the run is row i / phases of
// packed array in[i % phases] (the oversampled signal comes as its four
// phases), and goes to the same place of out.
template <class O, int Phases, bool Punch>
struct Envelopes {
  using F = typename O::F;
  F peakDecay, slowCoef, peak, slow;
  const float* const* in;
  LaneScratch<O::W>* m;
  int lanes, n, next = 0;

  // Rows up to `to` (at most n); the last row is followed by silence up to
  // `fill`, so that the shaping reads finite values within the range of the
  // vector tanh there.
  VEXA_LANES_INLINE void run(int to, int fill) {
    for (; next < to; ++next) {
      const auto i = static_cast<unsigned>(next);
      const F x = O::loadu(in[i % Phases] + static_cast<int>(i / Phases) * lanes);
      peak = O::maxOf(O::mul(peakDecay, peak), O::abs(x));
      slow = O::add(slow, O::mul(O::sub(peak, slow), slowCoef));
      storeRow<O>(m->px + next * lanes, x);
      storeRow<O>(m->peak + next * lanes, peak);
      if constexpr (Punch) storeRow<O>(m->slow + next * lanes, slow);
    }
    if (next == n)
      for (int e = n * lanes; e < fill; ++e) m->px[e] = m->peak[e] = m->slow[e] = 0.0f;
  }
};

template <class O, int Phases, class Out>
struct DcBlocker {
  using F = typename O::F;
  F dcCoef, dcIn, dcOut;
  F used, most;  // the lanes in use; the largest magnitude of their results (HQ)
  const float* shaped;
  Out* const* out;
  int lanes, next = 0;

  VEXA_LANES_INLINE void run(int to) {
    for (; next < to; ++next) {
      // The lanes past `lanes` hold the next row's values: finite, unused.
      const F y = O::loadu(shaped + next * lanes);
      const F result = O::add(O::sub(y, dcIn), O::mul(dcCoef, dcOut));
      dcIn = y;
      dcOut = result;
      if constexpr (sizeof(Out) == sizeof(double))
        most = O::maxOf(most, O::and_(O::abs(result), used));
      const auto i = static_cast<unsigned>(next);
      storeRow<O>(out[i % Phases] + static_cast<int>(i / Phases) * lanes, result);
    }
  }
};

// Both recurrences of the generator by a third of a block each time: before
// the step `third` (1, 2, 3) of block b's shaping, up to that third of
// block b + 1's envelopes and of block b - 1's DC blocker.
template <class Envelopes, class DcBlocker>
struct Recurrences {
  Envelopes& envelopes;
  DcBlocker& dc;
  int n, rows, filled;
  VEXA_LANES_INLINE void operator()(int b, int third) {
    envelopes.run(std::min(n, (b + 1) * rows + (third * rows + 2) / 3), filled);
    if (b > 0) dc.run(std::min(n, (b - 1) * rows + (third * rows + 2) / 3));
  }
};

// The shaping of one block of packed values: everything between the
// envelopes and the DC blocker, a step at a time through all of the block's
// vectors (see tanhOf), so that the processor overlaps the chains of many
// values. `count` vectors from the block's first: a constant for whole
// blocks, so the steps unroll.
template <class V, bool Odd, bool Punch, int Floats>
struct BlockShaper {
  using F = typename V::F;
  static constexpr int kVectors = Floats / V::W;
  const float *px = nullptr, *peak = nullptr, *slow = nullptr;
  float* shaped = nullptr;
  const ShapeConstants<V>* constants = nullptr;
  F outside = V::zero();
  // The block's values between the steps.
  alignas(64) float vs[Floats], ks[Floats], xrs[Floats], cs[Floats], es[Floats], e2s[Floats],
      ts[Floats];

  VEXA_LANES_INLINE void reduce(auto count) {
    for (int v = 0; v < count; ++v) {
      const int e = v * V::W;
      const F x = V::div(V::load(px + e), levelOf<V>(V::load(peak + e)));
      V::store(vs + e, x);
      const TanhReduced<V> r = tanhReduce<V>(V::mul(V::set1(3.0f), x), outside);
      V::store(ks + e, r.k);
      V::store(xrs + e, r.xr);
      V::store(cs + e, r.c);
    }
  }
  VEXA_LANES_INLINE void correct(auto count) {
    for (int v = 0; v < count; ++v) {
      const int e = v * V::W;
      const TanhCorrection<V> c = tanhCorrect<V>(V::load(xrs + e), V::load(cs + e));
      V::store(es + e, c.e);
      V::store(e2s + e, c.e2);
    }
  }
  VEXA_LANES_INLINE void finish(auto count) {
    for (int v = 0; v < count; ++v) {
      const int e = v * V::W;
      V::store(ts + e, tanhFinish<V>(V::mul(V::set1(3.0f), V::load(vs + e)), V::load(ks + e),
                                     V::load(xrs + e), V::load(es + e), V::load(e2s + e)));
    }
  }
  VEXA_LANES_INLINE void blend(auto count) {
    for (int v = 0; v < count; ++v) {
      const int e = v * V::W;
      V::store(shaped + e, shapedFrom<V, Odd, Punch>(V::load(vs + e), V::load(ts + e),
                                                     V::load(peak + e), V::load(slow + e),
                                                     constants[v]));
    }
  }
  // In one go, with the scalar tanh when Exact, or without any tanh.
  template <bool Exact>
  VEXA_LANES_INLINE void whole(int count) {
    F unused = V::zero();
    for (int v = 0; v < count; ++v) {
      const int e = v * V::W;
      V::store(shaped + e, shapeSample<V, Exact, Odd, Punch>(V::load(px + e), V::load(peak + e),
                                                             V::load(slow + e), constants[v],
                                                             unused));
    }
  }
};

// The harmonic generator over n samples of each lane. The envelopes and the
// DC blocker are recurrences from sample to sample; the long arithmetic
// between them depends on nothing earlier. So the run goes in blocks of
// kBlockFloats values, software-pipelined: between the steps of one
// block's shaping, the envelopes of the next block and the DC blocker of
// the one before advance by a few rows, short chains beside much
// independent work. The shaping treats every value alike: it runs on the
// widest vectors over the lanes in use only, packed without gaps, so it
// costs what the bands that are on need and no more. Returns the largest
// magnitude among the results.
template <class O, int Phases, class Out, bool Odd, bool Punch>
double generateAs(LaneState<O::W>& s, LaneScratch<O::W>& m, int lanes, float tanhOfThree,
                  bool scalarTanh, const float* const* in, Out* const* out, int n) {
  using V = Widest;
  // Whole rows for 2, 4, 6 or 8 lanes, whole vectors, and a whole number of
  // the lanes' pattern of constants, so every block starts where it does.
  // The last block ends with the vector that holds the last value.
  constexpr int kBlockFloats = 48;
  using Shaper = BlockShaper<V, Odd, Punch, kBlockFloats>;
  constexpr int kVectors = Shaper::kVectors;
  static_assert(kBlockFloats % V::W == 0);
  const int rows = kBlockFloats / lanes;
  const int blocks = (n + rows - 1) / rows;

  const PackedConstants<V> k(s.character, s.punch, lanes, tanhOfThree);
  ShapeConstants<V> constants[kVectors];
  for (int v = 0; v < kVectors; ++v) {
    const int c = v % k.cycle;
    constants[v] = {k.character[c], k.punch[c], k.tanh3};
  }
  Shaper shaper;
  shaper.constants = constants;

  Envelopes<O, Phases, Punch> envelopes{O::load(s.peakDecay), O::load(s.slowCoef), O::load(s.peak),
                                        O::load(s.slow), in, &m, lanes, n};
  DcBlocker<O, Phases, Out> dc{O::load(s.dcCoef), O::load(s.dcIn), O::load(s.dcOut),
                               lanesBelow<O>(lanes), O::zero(), m.shaped, out, lanes};
  const int filled = n * lanes + V::W;  // silence up to the end of the last vector read
  Recurrences<decltype(envelopes), decltype(dc)> recurrences{envelopes, dc, n, rows, filled};
  envelopes.run(std::min(n, rows), filled);
  for (int b = 0; b < blocks; ++b) {
    const int from = b * kBlockFloats;
    shaper.px = m.px + from;
    shaper.peak = m.peak + from;
    shaper.slow = m.slow + from;
    shaper.shaped = m.shaped + from;
    const int vectors = std::min(kVectors, (n * lanes - from + V::W - 1) / V::W);
    if (!Odd || scalarTanh) {
      recurrences(b, 3);
      shaper.template whole<Odd>(vectors);
      continue;
    }
    shaper.outside = V::zero();
    if (vectors == kVectors) {
      const std::integral_constant<int, kVectors> whole;
      recurrences(b, 1);
      shaper.reduce(whole);
      recurrences(b, 2);
      shaper.correct(whole);
      recurrences(b, 3);
      shaper.finish(whole);
      shaper.blend(whole);
    } else {
      recurrences(b, 1);
      shaper.reduce(vectors);
      recurrences(b, 2);
      shaper.correct(vectors);
      recurrences(b, 3);
      shaper.finish(vectors);
      shaper.blend(vectors);
    }
    // Values outside the vector form's range: the scalar tanh for this block.
    if (V::any(shaper.outside)) shaper.template whole<true>(vectors);
  }
  dc.run(n);

  O::store(s.peak, envelopes.peak);
  O::store(s.slow, envelopes.slow);
  O::store(s.dcIn, dc.dcIn);
  O::store(s.dcOut, dc.dcOut);
  return largestLane<O>(dc.most);
}

template <class O, int Phases, class Out>
double generate(LaneState<O::W>& s, LaneScratch<O::W>& m, int lanes, float tanhOfThree,
                bool scalarTanh, const float* const* in, Out* const* out, int n) {
  ShapeTerms terms{false, false};
  for (int l = 0; l < lanes; ++l) {
    terms.odd = terms.odd || s.character[l] != 0.0f;
    terms.punch = terms.punch || s.punch[l] != 0.0f;
  }
  if (terms.odd && terms.punch)
    return generateAs<O, Phases, Out, true, true>(s, m, lanes, tanhOfThree, scalarTanh, in, out, n);
  if (terms.odd)
    return generateAs<O, Phases, Out, true, false>(s, m, lanes, tanhOfThree, scalarTanh, in, out, n);
  if (terms.punch)
    return generateAs<O, Phases, Out, false, true>(s, m, lanes, tanhOfThree, scalarTanh, in, out, n);
  return generateAs<O, Phases, Out, false, false>(s, m, lanes, tanhOfThree, scalarTanh, in, out, n);
}

// Eight vectors of sums side by side, each its own member so that they
// stay in registers. add() adds c times the k-th vector load(k) to sum k.
template <class O>
struct EightSums {
  using D = typename O::D;
  D s0 = O::zerod(), s1 = O::zerod(), s2 = O::zerod(), s3 = O::zerod();
  D s4 = O::zerod(), s5 = O::zerod(), s6 = O::zerod(), s7 = O::zerod();

  template <class Load>
  VEXA_LANES_INLINE void add(D c, Load load) {
    s0 = O::addd(s0, O::muld(c, load(0)));
    s1 = O::addd(s1, O::muld(c, load(1)));
    s2 = O::addd(s2, O::muld(c, load(2)));
    s3 = O::addd(s3, O::muld(c, load(3)));
    s4 = O::addd(s4, O::muld(c, load(4)));
    s5 = O::addd(s5, O::muld(c, load(5)));
    s6 = O::addd(s6, O::muld(c, load(6)));
    s7 = O::addd(s7, O::muld(c, load(7)));
  }
};

// A J-tap sum over packed rows: flat output e (row e / lanes, lane
// e % lanes) is taps[j] times from[j][e], summed in double from j = 0
// upward, rounded to float and scaled by `scale` (1 or 2, exact). Each
// from[j] points at the row that tap reads for output row 0, in whichever
// array (phase) holds it, so every term is a straight run through memory
// and only the lanes in use are computed. Eight vectors of outputs at a
// time (a group) keep the adder busy; each still sums in its order.
// Outputs past count (up to a whole group) are computed from the arrays'
// padding and left there.
//
// The short form (ShortSum) goes first; a group is summed in full only
// when one of its outputs lies too close to the midpoint between two
// floats for the short form to decide. maxAbs bounds every sample read.
// Returns the largest magnitude among the outputs before count when they
// are doubles (the next stage's read bound), else 0.
template <class O, int J, class Out>
double fir(const double* taps, const ShortSum& form, const double* const* from, int count,
           float scale, Out* out, double maxAbs) {
  using D = typename O::D;
  using F = typename O::F;
  constexpr int DW = O::DW;
  constexpr int kGroup = 8 * DW;
  const F scaleV = O::set1(scale);
  const D reach = O::set1d(form.bound * maxAbs);
  F most = O::zero();
  const auto store = [&](F f, int e) {
    f = O::mul(f, scaleV);
    if constexpr (sizeof(Out) == sizeof(double)) {
      O::storeud(out + e, O::lowToDouble(f));
      O::storeud(out + e + DW, O::highToDouble(f));
      const F magnitude = O::abs(f);
      most = O::maxOf(most, e + O::W <= count ? magnitude
                                              : O::and_(magnitude, lanesBelow<O>(count - e)));
    } else {
      O::storeu(out + e, f);
    }
  };
  const double* first[ShortSum::kMaxTerms];
  const double* second[ShortSum::kMaxTerms];
  for (int t = 0; t < form.terms; ++t) {
    first[t] = from[form.first[t]];
    second[t] = form.second[t] < 0 ? nullptr : from[form.second[t]];
  }
  for (int e = 0; e < count; e += kGroup) {
    EightSums<O> sums;
    for (int t = 0; t < form.terms; ++t) {
      const double* p = first[t] + e;
      const double* q = second[t] == nullptr ? nullptr : second[t] + e;
      if (q == nullptr) {
        sums.add(O::set1d(form.tap[t]), [p](int k) { return O::loadud(p + k * DW); });
      } else {
        sums.add(O::set1d(form.tap[t]), [p, q](int k) {
          return O::addd(O::loadud(p + k * DW), O::loadud(q + k * DW));
        });
      }
    }
    // The full sum lies within `reach` of each short one; rounding is
    // monotonic, so where both ends of that interval round to one float
    // (bit for bit), the full sum does too.
    const auto settle = [&](D lo, D hi, F& result) {
      const F low = O::toFloats(O::subd(lo, reach), O::subd(hi, reach));
      const F high = O::toFloats(O::addd(lo, reach), O::addd(hi, reach));
      result = low;
      return O::eqi(O::bits(low), O::bits(high));
    };
    F r0, r1, r2, r3;
    const F same01 = O::and_(settle(sums.s0, sums.s1, r0), settle(sums.s2, sums.s3, r1));
    const F same23 = O::and_(settle(sums.s4, sums.s5, r2), settle(sums.s6, sums.s7, r3));
    const bool settled = O::all(O::and_(same01, same23));
    if (!settled) {
      EightSums<O> full;
      for (int j = 0; j < J; ++j) {
        const double* p = from[j] + e;
        full.add(O::set1d(taps[j]), [p](int k) { return O::loadud(p + k * DW); });
      }
      r0 = O::toFloats(full.s0, full.s1);
      r1 = O::toFloats(full.s2, full.s3);
      r2 = O::toFloats(full.s4, full.s5);
      r3 = O::toFloats(full.s6, full.s7);
    }
    store(r0, e);
    store(r1, e + 2 * DW);
    store(r2, e + 4 * DW);
    store(r3, e + 6 * DW);
  }
  return largestLane<O>(most);
}

// The largest magnitude among n packed values. (Never a NaN among them:
// the engine lets none in, and nothing finite here makes one.)
template <class O>
double largestMagnitude(const double* v, int n) {
  typename O::D m = O::zerod();
  int e = 0;
  for (; e + O::DW <= n; e += O::DW) m = O::maxd(m, O::absd(O::loadud(v + e)));
  double most = O::maxOfLanes(m);
  for (; e < n; ++e) most = std::max(most, v[e] < 0.0 ? -v[e] : v[e]);
  return most;
}

// The largest magnitude a stage's filter may read in the current chunk:
// its history (at most 33 rows, so within the two chunks before, each a
// whole chunk but for a run's last) and the chunk's new rows.
struct ReadBound {
  double before[2];
  explicit ReadBound(double history) : before{history, history} {}
  double next(double newest) {
    const double most = std::max(newest, std::max(before[0], before[1]));
    before[1] = before[0];
    before[0] = newest;
    return most;
  }
};

// The newest `rows` rows of a packed array move to its front, as the
// history of the next chunk (the ranges may overlap).
template <class T>
VEXA_LANES_INLINE void keepNewest(T* array, int rows, int newRows, int lanes) {
  std::memmove(array, array + newRows * lanes, sizeof(T) * static_cast<std::size_t>(rows * lanes));
}

// The harmonics band filter, the tone tilt and the amount: one row of the
// generator's output into one row of results.
template <class O>
struct Shaping {
  using F = typename O::F;
  Cascade<O>& harmonics;
  F toneCoef, toneHigh, toneLow, toneState;

  Shaping(const LaneState<O::W>& s, Cascade<O>& h)
      : harmonics(h), toneCoef(O::load(s.toneCoef)), toneHigh(O::load(s.toneHigh)),
        toneLow(O::load(s.toneLow)), toneState(O::load(s.toneState)) {}
  void save(LaneState<O::W>& s) const { O::store(s.toneState, toneState); }

  VEXA_LANES_INLINE F run(F h, F amount) {
    const F x = harmonics.run(h);
    const F lp = O::add(x, O::mul(O::sub(toneState, x), toneCoef));
    toneState = lp;
    return O::mul(amount, O::add(O::mul(O::sub(x, lp), toneHigh), O::mul(lp, toneLow)));
  }
};

template <class O>
void runLanes(LaneState<O::W>& s, LaneScratch<O::W>& m, const LaneRun& run) {
  using F = typename O::F;
  constexpr int W = O::W;
  constexpr int C = LaneScratch<W>::kChunk;
  using M = LaneScratch<W>;
  const int P = run.lanes;
  Cascade<O> input(s, 0);
  Cascade<O> harmonics(s, 4);
  Shaping<O> shaping(s, harmonics);
  const HalfbandTaps& taps = *run.taps;
  // Each packed array: its history rows (in place from the last run, or
  // gathered), then this chunk's rows (and, in x, the next chunk's behind
  // them).
  double* const x = m.x;
  double* const u[2] = {m.ue, m.uo};
  float* const w[4] = {m.w[0], m.w[1], m.w[2], m.w[3]};
  double* const g[4] = {m.g[0], m.g[1], m.g[2], m.g[3]};
  double* const mid[2] = {m.mid[0], m.mid[1]};
  double* const xs[1] = {x};
  const auto history = [&](double* const* phases, int nPhases, int rows) {
    double most = 0.0;
    for (int q = 0; q < nPhases; ++q)
      most = std::max(most, largestMagnitude<O>(phases[q], rows * P));
    return most;
  };
  ReadBound xBound(run.oversampled ? history(xs, 1, M::kXRows) : 0.0);
  ReadBound uBound(run.oversampled ? history(u, 2, M::kURows) : 0.0);
  ReadBound gBound(run.oversampled ? history(g, 4, M::kGRows) : 0.0);
  ReadBound midBound(run.oversampled ? history(mid, 2, M::kMidRows) : 0.0);
  // Where each tap of each stage reads for output row 0. Up-sampling to
  // twice the rate: u[2r] and u[2r + 1] from x[r - j], the even and the odd
  // taps (the stuffed zeros' products are exactly zero, and a sum that
  // starts at +0 is never -0, so they are left out).
  const double* up1[33];
  for (int j = 0; j < 33; ++j) up1[j] = x + (M::kXRows - j) * P;
  // To four times: w[2o + p] from u[o - j], o = 2r + q, so w phase 2q + p;
  // u[2r + t] is u[t mod 2] at row r + t / 2 rounded down.
  const auto uAt = [&](int t) {
    const int ph = ((t % 2) + 2) % 2;
    return u[ph] + (M::kURows + (t - ph) / 2) * P;
  };
  const double* up2[2][9];
  for (int q = 0; q < 2; ++q)
    for (int j = 0; j < 9; ++j) up2[q][j] = uAt(q - j);
  // Down to twice: mid[o] from g[2o - j], o = 2r + q; g[4r + t] is g[t mod 4]
  // at row r + t / 4 rounded down.
  const auto gAt = [&](int t) {
    const int ph = ((t % 4) + 4) % 4;
    return g[ph] + (M::kGRows + (t - ph) / 4) * P;
  };
  const double* down1[2][17];
  for (int q = 0; q < 2; ++q)
    for (int j = 0; j < 17; ++j) down1[q][j] = gAt(2 * q - j);
  // And to the host rate: h[r] from mid[2r - j].
  const double* down2[65];
  for (int j = 0; j < 65; ++j) {
    const int t = -j, ph = ((t % 2) + 2) % 2;
    down2[j] = mid[ph] + (M::kMidRows + (t - ph) / 2) * P;
  }
  const float* const wIn[4] = {w[0], w[1], w[2], w[3]};
  double* const gOut[4] = {g[0] + M::kGRows * P, g[1] + M::kGRows * P, g[2] + M::kGRows * P,
                           g[3] + M::kGRows * P};

  // The band filters are recurrences from frame to frame with little
  // arithmetic each: the input filter of the next chunk runs beside the
  // harmonics filter of this one, so that their chains overlap. Its rows go
  // behind this chunk's (x) or into the other half of a (without HQ).
  const F used = lanesBelow<O>(P);
  const auto chunkFrames = [&](std::uint32_t start) {
    return start < run.frames ? static_cast<int>(std::min<std::uint32_t>(C, run.frames - start)) : 0;
  };
  const auto inputRow = [&](std::uint32_t frame) {
    return input.run(O::pairs(run.inL[frame], run.inR[frame]));
  };
  double xNewest = 0.0;  // the largest magnitude among the next chunk's x
  {
    const int n = chunkFrames(0);
    F most = O::zero();
    for (int i = 0; i < n; ++i) {
      const F y = inputRow(static_cast<std::uint32_t>(i));
      if (run.oversampled) {
        storeRow<O>(x + (M::kXRows + i) * P, y);
        most = O::maxOf(most, O::and_(O::abs(y), used));
      } else {
        storeRow<O>(m.a[0] + i * P, y);
      }
    }
    xNewest = largestLane<O>(most);
  }
  int half = 0;  // which half of a holds this chunk (without HQ)
  for (std::uint32_t start = 0; start < run.frames; start += C) {
    const int n = chunkFrames(start);
    const int following = chunkFrames(start + C);
    const float* amounts = run.amounts + start * run.amountStride;
    float* results = run.results + start * W;
    const float* h = m.h;
    if (!run.oversampled) {
      const float* const aIn[1] = {m.a[half]};
      float* const hOut[1] = {m.h};
      generate<O, 1>(s, m, P, run.tanhOfThree, run.scalarTanh, aIn, hOut, n);
    } else {
      const int count = n * P;
      // What each stage's filters read bounds their short sums.
      const double xMax = xBound.next(xNewest);
      const double uNewest = std::max(
          fir<O, 33>(taps.up1Even, taps.up1EvenShort, up1, count, 2.0f, u[0] + M::kURows * P, xMax),
          fir<O, 32>(taps.up1Odd, taps.up1OddShort, up1, count, 2.0f, u[1] + M::kURows * P, xMax));
      const double uMax = uBound.next(uNewest);
      for (int q = 0; q < 2; ++q) {
        fir<O, 9>(taps.up2Even, taps.up2EvenShort, up2[q], count, 2.0f, w[2 * q], uMax);
        fir<O, 8>(taps.up2Odd, taps.up2OddShort, up2[q], count, 2.0f, w[2 * q + 1], uMax);
      }
      const double gMax =
          gBound.next(generate<O, 4>(s, m, P, run.tanhOfThree, run.scalarTanh, wIn, gOut, 4 * n));
      double midNewest = 0.0;
      for (int q = 0; q < 2; ++q)
        midNewest = std::max(midNewest, fir<O, 17>(taps.down1, taps.down1Short, down1[q], count,
                                                   1.0f, mid[q] + M::kMidRows * P, gMax));
      const double midMax = midBound.next(midNewest);
      fir<O, 65>(taps.down2, taps.down2Short, down2, count, 1.0f, m.h, midMax);
    }
    // This chunk's shaping beside the next chunk's input filter.
    double* const xNext = x + (M::kXRows + n) * P;
    float* const aNext = m.a[1 - half];
    const std::uint32_t nextStart = start + C;
    F most = O::zero();
    const auto inputStep = [&](int i) {
      const F y = inputRow(nextStart + static_cast<std::uint32_t>(i));
      if (run.oversampled) {
        storeRow<O>(xNext + i * P, y);
        most = O::maxOf(most, O::and_(O::abs(y), used));
      } else {
        storeRow<O>(aNext + i * P, y);
      }
    };
    const auto shapeStep = [&](int i) {
      O::store(results + i * W,
               shaping.run(O::loadu(h + i * P), O::load(amounts + i * run.amountStride)));
    };
    const int both = std::min(n, following);
    for (int i = 0; i < both; ++i) {
      inputStep(i);
      shapeStep(i);
    }
    for (int i = both; i < following; ++i) inputStep(i);
    for (int i = both; i < n; ++i) shapeStep(i);
    xNewest = largestLane<O>(most);
    half = 1 - half;
    if (run.oversampled) {
      keepNewest(x, M::kXRows + following, n, P);
      for (double* a : u) keepNewest(a, M::kURows, n, P);
      for (double* a : g) keepNewest(a, M::kGRows, n, P);
      for (double* a : mid) keepNewest(a, M::kMidRows, n, P);
    }
  }
  input.save(s, 0);
  harmonics.save(s, 4);
  shaping.save(s);
}

}  // namespace vexa::dsp::lanes::VEXA_LANES_ISA
