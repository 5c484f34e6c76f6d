#include "vexa/dsp/portable_math.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace vexa::dsp::portable {
namespace {

float fromBits(std::uint32_t b) { return std::bit_cast<float>(b); }
std::uint32_t bitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }
float magnitude(float x) { return fromBits(bitsOf(x) & 0x7fffffffu); }
double magnitude(double x) { return std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) & ~(1ull << 63)); }

// x * 2^k by the exponent bits, for results in the normal range.
float scaleByPowerOfTwo(float x, int k) {
  return fromBits(bitsOf(x) + (static_cast<std::uint32_t>(k) << 23));
}

// e^a - 1 in single precision: a = k ln2 + r with |r| <= ln2 / 2 (ln 2 in
// a part whose multiples are exact and the rest), e^r - 1 from a rational
// correction of degree 5 in r^2 / 2, then scaled by 2^k. The branches are
// the vector kernel's, which computes them all and picks per lane.
float expm1(float a) {
  const float aa = magnitude(a);
  if (aa < fromBits(0x33000000u)) return a;  // |a| < 2^-25
  float k = 0.0f;
  float xr = a;
  float c = 0.0f;
  if (aa > fromBits(0x3eb17218u)) {    // |a| > ln2 / 2
    if (aa < fromBits(0x3f851592u)) {  // |a| < 3 ln2 / 2
      k = a < 0.0f ? -1.0f : 1.0f;
    } else {
      k = static_cast<float>(static_cast<int>(1.4426950216e+00f * a + (a < 0.0f ? -0.5f : 0.5f)));
    }
    const float hi = a - k * 6.9313812256e-01f;
    const float lo = k * 9.0580006145e-06f;
    xr = hi - lo;
    c = (hi - xr) - lo;
  }
  const float hfx = 0.5f * xr;
  const float hxs = xr * hfx;
  float r1 = hxs * -2.0109921195e-07f;
  r1 = hxs * (4.0082177293e-06f + r1);
  r1 = hxs * (-7.9365076090e-05f + r1);
  r1 = hxs * (1.5873016091e-03f + r1);
  r1 = 1.0f + hxs * (-3.3333335072e-02f + r1);
  const float t3 = 3.0f - r1 * hfx;
  const float e = hxs * ((r1 - t3) / (6.0f - xr * t3));
  if (k == 0.0f) return xr - (xr * e - hxs);
  const float e2 = (xr * (e - c) - c) - hxs;
  if (k == -1.0f) return 0.5f * (xr - e2) - 0.5f;
  const int ki = static_cast<int>(k);
  if (ki < 0) return scaleByPowerOfTwo(1.0f - (e2 - xr), ki) - 1.0f;
  if (ki <= 22) {
    const float pow2MinusK = fromBits(static_cast<std::uint32_t>(127 - ki) << 23);  // exact 1 - 2^-k
    return scaleByPowerOfTwo((1.0f - pow2MinusK) - (e2 - xr), ki);
  }
  const float pow2MinusK = fromBits(static_cast<std::uint32_t>(127 - ki) << 23);
  return scaleByPowerOfTwo((xr - (e2 + pow2MinusK)) + 1.0f, ki);
}

// 1/n! for the series below, each rounded once from exact operands.
constexpr double inverseFactorial(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= i;  // exact up to 18!
  return 1.0 / f;
}

// Splits of pi / 2 and of ln 2 into parts whose products with small
// integers are exact (33 and 32 significant bits) and the rest.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kLn2Hi = 0x1.62e42ffp-1;
constexpr double kLn2Lo = -0x1.718432a1b0e26p-35;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;

// The sum over i < terms of (-1)^i w^i / (first + 2i)!, by Horner's rule
// from the last term.
double alternatingSeries(double w, int first, int terms) {
  double s = 0.0;
  for (int i = terms - 1; i >= 0; --i) {
    const double c = inverseFactorial(first + 2 * i);
    s = s * w + (i % 2 == 0 ? c : -c);
  }
  return s;
}

// sin r and cos r for |r| <= pi / 4 by their Taylor series (to r^17 and
// r^18), the terms past those lying below a thousandth of an ulp.
double sinReduced(double r) {
  const double w = r * r;
  return r - (r * w) * alternatingSeries(w, 3, 8);
}

double cosReduced(double r) {
  const double w = r * r;
  // 1 - w/2 rounded, with what that rounding lost added back.
  const double half = 0.5 * w;
  const double v = 1.0 - half;
  return v + (((1.0 - v) - half) + (w * w) * alternatingSeries(w, 4, 8));
}

// |x| = n pi/2 + r, |r| <= about pi/4; returns r and sets the quadrant.
double reduce(double x, unsigned& quadrant) {
  const double n = static_cast<double>(static_cast<std::int64_t>(x * kTwoOverPi + 0.5));
  quadrant = static_cast<unsigned>(static_cast<std::int64_t>(n) & 3);
  // x - n p1 is exact (the two lie within a factor of two, n p1 is exact).
  return ((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
}

}  // namespace

float tanh(float x) {
  if (x != x) return x + x;
  const float ax = magnitude(x);
  if (ax < fromBits(0x24000000u)) return x * (1.0f + x);  // |x| < 2^-55
  if (ax > 9.5f) return x < 0.0f ? -1.0f : 1.0f;  // tanh rounds to 1 from about 9.011 on
  // tanh|x| = 1 - 2 / (e^2|x| + 1) from 1 on, else -m / (m + 2) with
  // m = e^-2|x| - 1.
  const bool large = ax >= 1.0f;
  const float m = expm1(large ? 2.0f * ax : -2.0f * ax);
  const float q = (large ? 2.0f : -m) / (m + 2.0f);
  const float r = large ? 1.0f - q : q;
  return x < 0.0f ? -r : r;
}

double exp(double x) {
  if (x != x) return x + x;
  if (x > 709.782712893384) return std::numeric_limits<double>::infinity();
  if (x < -745.1332191019412) return 0.0;
  // x = k ln2 + r, |r| <= ln2 / 2 (k ln2hi exact, x - k ln2hi exact).
  const int k = static_cast<int>(x * kInvLn2 + (x < 0.0 ? -0.5 : 0.5));
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;
  // e^r - 1 by its series to r^13 (the rest below 1e-17), then 1 added.
  double q = inverseFactorial(13);
  for (int n = 12; n >= 1; --n) q = q * r + inverseFactorial(n);
  const double e = 1.0 + r * q;
  // Times 2^k through the exponent bits, in two steps near the ends of
  // the range so that no factor overflows or is subnormal.
  const auto powerOfTwo = [](int p) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(p + 1023) << 52);
  };
  if (k > 1000) return e * powerOfTwo(1000) * powerOfTwo(k - 1000);
  if (k < -1000) return e * powerOfTwo(-1000) * powerOfTwo(k + 1000);
  return e * powerOfTwo(k);
}

double sin(double x) {
  const double ax = magnitude(x);
  if (ax != ax || ax == std::numeric_limits<double>::infinity()) return x - x;
  if (ax < 0x1p-27) return x;
  unsigned quadrant = 0;
  const double r = reduce(ax, quadrant);
  double s = 0.0;
  switch (quadrant) {
    case 0: s = sinReduced(r); break;
    case 1: s = cosReduced(r); break;
    case 2: s = -sinReduced(r); break;
    default: s = -cosReduced(r); break;
  }
  return x < 0.0 ? -s : s;  // odd: the same magnitude for -x
}

double cos(double x) {
  const double ax = magnitude(x);
  if (ax != ax || ax == std::numeric_limits<double>::infinity()) return x - x;
  if (ax < 0x1p-27) return 1.0;
  unsigned quadrant = 0;
  const double r = reduce(ax, quadrant);
  switch (quadrant) {
    case 0: return cosReduced(r);
    case 1: return -sinReduced(r);
    case 2: return -cosReduced(r);
    default: return sinReduced(r);
  }
}

}  // namespace vexa::dsp::portable
