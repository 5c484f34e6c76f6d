// The engine's own tanh, exp, sin and cos: accurate against the platform's
// C library (as a reference only, within an ulp or so), exact where the
// answer is exact, symmetric where the function is, and the same bits on
// every platform: hashes of thousands of results, recorded on one build,
// must come out of every other build alike.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "vexa/dsp/portable_math.h"

namespace enginetest {
namespace {

namespace pm = vexa::dsp::portable;

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();

template <class T>
std::uint64_t ulpsApart(T a, T b) {
  using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  // Ordered as integers: negative values mirrored below the positive ones.
  const auto ordered = [](T x) {
    const auto u = static_cast<std::int64_t>(std::bit_cast<U>(x) & (~U(0) >> 1));
    return x < 0 ? -u : u;
  };
  const std::int64_t d = ordered(a) - ordered(b);
  return static_cast<std::uint64_t>(d < 0 ? -d : d);
}

class Fnv {
 public:
  template <class T>
  void add(T x) {
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    const U bits = std::bit_cast<U>(x);
    for (std::size_t i = 0; i < sizeof(U); ++i) {
      hash_ ^= (bits >> (8 * i)) & 0xffu;
      hash_ *= 0x100000001b3ull;
    }
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

TEST(PortableTanh, CloseToTheTrueValueEverywhere) {
  std::uint64_t worst = 0;
  for (std::uint32_t bits = 0; bits < 0x41300000u; bits += 611) {  // 0 .. 11
    const float x = std::bit_cast<float>(bits);
    const auto truth = static_cast<float>(std::tanh(static_cast<double>(x)));
    worst = std::max(worst, ulpsApart(pm::tanh(x), truth));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(pm::tanh(-x)), std::bit_cast<std::uint32_t>(-pm::tanh(x)))
        << x;
  }
  EXPECT_LE(worst, 2u);
}

TEST(PortableTanh, ExactAndSpecialValues) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(pm::tanh(0.0f)), 0u);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(pm::tanh(-0.0f)), 0x80000000u);
  EXPECT_EQ(pm::tanh(kInfF), 1.0f);
  EXPECT_EQ(pm::tanh(-kInfF), -1.0f);
  EXPECT_EQ(pm::tanh(30.0f), 1.0f);
  EXPECT_EQ(pm::tanh(1e-30f), 1e-30f);
  EXPECT_TRUE(std::isnan(pm::tanh(std::numeric_limits<float>::quiet_NaN())));
}

TEST(PortableExp, CloseToTheTrueValue) {
  std::uint64_t worst = 0;
  for (int i = 0; i <= 200000; ++i) {
    const double x = -700.0 + i * 0.00705;  // -700 .. 710
    worst = std::max(worst, ulpsApart(pm::exp(x), std::exp(x)));
  }
  for (int i = 1; i <= 100000; ++i) {  // the small arguments of time constants
    const double x = -1.0 / i;
    worst = std::max(worst, ulpsApart(pm::exp(x), std::exp(x)));
  }
  EXPECT_LE(worst, 2u);
}

TEST(PortableExp, ExactAndSpecialValues) {
  EXPECT_EQ(pm::exp(0.0), 1.0);
  EXPECT_EQ(pm::exp(-0.0), 1.0);
  EXPECT_EQ(pm::exp(kInf), kInf);
  EXPECT_EQ(pm::exp(-kInf), 0.0);
  EXPECT_EQ(pm::exp(800.0), kInf);
  EXPECT_EQ(pm::exp(-800.0), 0.0);
  EXPECT_TRUE(std::isnan(pm::exp(std::numeric_limits<double>::quiet_NaN())));
}

TEST(PortableSinCos, CloseToTheTrueValue) {
  std::uint64_t worst = 0;
  for (int i = 0; i <= 200000; ++i) {
    const double x = -60.0 + i * 0.0006;
    // Near a zero of the function an ulp of the result is tiny; compare
    // there by the error relative to the argument's scale instead.
    const double s = pm::sin(x), c = pm::cos(x);
    if (std::fabs(std::sin(x)) > 1e-3) worst = std::max(worst, ulpsApart(s, std::sin(x)));
    if (std::fabs(std::cos(x)) > 1e-3) worst = std::max(worst, ulpsApart(c, std::cos(x)));
    EXPECT_NEAR(s, std::sin(x), 1e-15);
    EXPECT_NEAR(c, std::cos(x), 1e-15);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(pm::sin(-x)), std::bit_cast<std::uint64_t>(-s)) << x;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(pm::cos(-x)), std::bit_cast<std::uint64_t>(c)) << x;
  }
  EXPECT_LE(worst, 2u);
}

// The half-band design takes sines of multiples of pi/2 in double, whose
// true values at even multiples are the tiny distances to the real
// multiples of pi: those must come out right to many digits as well. (The
// true values, computed with 80 digits of pi, stand here: some C libraries
// get these wrong in the fifth digit.)
TEST(PortableSinCos, NearMultiplesOfPi) {
  struct Case {
    int k;
    double sine;  // of k * 3.141592653589793, rounded as the product is
  };
  const Case cases[] = {{1, 1.2246467991473532e-16},  {2, -2.4492935982947064e-16},
                        {3, 3.6739403974420594e-16},  {7, 8.572527594031472e-16},
                        {16, -1.959434878635765e-15}, {32, -3.91886975727153e-15},
                        {40, -4.898587196589413e-15}};
  for (const Case& c : cases) {
    const double x = c.k * 3.141592653589793;
    EXPECT_NEAR(pm::sin(x) / c.sine, 1.0, 1e-12) << c.k;
  }
  EXPECT_EQ(pm::sin(0.0), 0.0);
  EXPECT_EQ(pm::cos(0.0), 1.0);
  EXPECT_TRUE(std::isnan(pm::sin(kInf)));
  EXPECT_TRUE(std::isnan(pm::cos(std::numeric_limits<double>::quiet_NaN())));
}

// Recorded on the Linux build; every build for any platform must agree.
TEST(PortableMath, SameBitsOnEveryPlatform) {
  Fnv tanhHash, expHash, sinHash, cosHash;
  for (int i = 0; i <= 20000; ++i) {
    tanhHash.add(pm::tanh(-10.0f + static_cast<float>(i) * 0.001f));
    expHash.add(pm::exp(-30.0 + i * 0.0017));
    sinHash.add(pm::sin(-60.0 + i * 0.006));
    cosHash.add(pm::cos(-60.0 + i * 0.006));
  }
  EXPECT_EQ(tanhHash.value(), 0x3c8772e8d5e1e4cfull);
  EXPECT_EQ(expHash.value(), 0x86343d3c226281c0ull);
  EXPECT_EQ(sinHash.value(), 0xca7cc336eab7f27full);
  EXPECT_EQ(cosHash.value(), 0xfe93619ff9218443ull);
}

}  // namespace
}  // namespace enginetest
