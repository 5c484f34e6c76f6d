// The kernels' vector tanh against the scalar portable::tanh, bit for bit:
// across the generator's whole domain [-3, 3] (a dense sample of bit
// patterns and every value near each threshold the computation branches
// on), and outside it, where the kernels hand the lanes to the scalar form.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "kit/plugin/denormal_guard.h"
#include "vexa/dsp/lanes/lane_kernels.h"
#include "vexa/dsp/portable_math.h"

#if defined(VEXA_LANES_X86)

namespace enginetest {
namespace {

using Tanh = void (*)(const float*, float*, std::uint32_t);

std::vector<float> arguments() {
  std::vector<float> v;
  const auto both = [&v](std::uint32_t bits) {
    v.push_back(std::bit_cast<float>(bits));
    v.push_back(-std::bit_cast<float>(bits));
  };
  for (std::uint32_t bits = 0; bits <= 0x40400000u; bits += 997) both(bits);  // 0 .. 3
  // Around every threshold: |z| = 1, |z| = 2^-55, and |z| = half of each
  // expm1 threshold (0.5 ln 2, 1.5 ln 2, 2^-25), and 3 itself.
  const float halves[] = {0.5f * std::bit_cast<float>(0x3eb17218u),
                          0.5f * std::bit_cast<float>(0x3F851592u),
                          0.5f * std::bit_cast<float>(0x33000000u)};
  std::vector<std::uint32_t> centres = {0x3f800000u, 0x24000000u, 0x40400000u};
  for (float h : halves) centres.push_back(std::bit_cast<std::uint32_t>(h));
  for (std::uint32_t c : centres)
    for (std::uint32_t d = 0; d < 4000; ++d) both(c - 2000 + d);
  // Denormals, and where the kernels fall back to the scalar form.
  for (std::uint32_t bits = 1; bits < 0x00800000u; bits += 70001) both(bits);
  for (float x : {3.0000002f, 4.0f, 9.5f, 30.0f, 1e30f, std::numeric_limits<float>::infinity()})
    v.push_back(x), v.push_back(-x);
  v.push_back(std::numeric_limits<float>::quiet_NaN());
  while (v.size() % 8 != 0) v.push_back(0.5f);
  return v;
}

void expectScalarTanh(Tanh tanhLanes, const char* name) {
  const std::vector<float> in = arguments();
  std::vector<float> out(in.size());
  for (bool flushing : {false, true}) {
    // With and without flush-to-zero, as the two callers of tanh may run.
    std::uint32_t mismatches = 0;
    {
      std::optional<kit::DenormalGuard> guard;
      if (flushing) guard.emplace();
      tanhLanes(in.data(), out.data(), static_cast<std::uint32_t>(in.size()));
      for (std::size_t i = 0; i < in.size(); ++i) {
        const float want = vexa::dsp::portable::tanh(in[i]);
        const bool same = std::isnan(want) ? std::isnan(out[i])
                                           : std::bit_cast<std::uint32_t>(want) ==
                                                 std::bit_cast<std::uint32_t>(out[i]);
        if (!same && mismatches++ < 5)
          ADD_FAILURE() << name << ": tanh(" << in[i] << ") = " << out[i] << ", scalar " << want;
      }
    }
    EXPECT_EQ(mismatches, 0u) << name << (flushing ? " with" : " without") << " flush-to-zero";
  }
}

TEST(VectorTanh, Sse2MatchesTheScalarForm) { expectScalarTanh(vexa::dsp::lanes::tanhLanes4Sse2, "sse2"); }

TEST(VectorTanh, Avx2MatchesTheScalarForm) {
  if (!vexa::dsp::lanes::cpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  expectScalarTanh(vexa::dsp::lanes::tanhLanes8Avx2, "avx2");
}

}  // namespace
}  // namespace enginetest

#endif
