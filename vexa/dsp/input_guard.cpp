#include "vexa/dsp/input_guard.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VEXA_GUARD_SSE2 1
#endif

namespace vexa::dsp {

bool allUsable(const float* left, const float* right, std::uint32_t n) {
  std::uint32_t i = 0;
  bool bad = false;
#if defined(VEXA_GUARD_SSE2)
  // One compare per frame pair: |l| + |r| is NaN or infinite when either
  // is, and beyond the limit when either is (it may also be beyond it when
  // both are close below; the caller then looks sample by sample). Four
  // accumulators keep the loads flowing; one test at the end decides.
  const __m128 limit = _mm_set1_ps(kLargestUsableSample);
  const __m128 sign = _mm_set1_ps(-0.0f);
  __m128 acc[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
  for (; i + 16 <= n; i += 16) {
    for (int k = 0; k < 4; ++k) {
      const __m128 l = _mm_andnot_ps(sign, _mm_loadu_ps(left + i + 4 * k));
      const __m128 r = _mm_andnot_ps(sign, _mm_loadu_ps(right + i + 4 * k));
      acc[k] = _mm_or_ps(acc[k], _mm_cmpnle_ps(_mm_add_ps(l, r), limit));
    }
  }
  bad = _mm_movemask_ps(_mm_or_ps(_mm_or_ps(acc[0], acc[1]), _mm_or_ps(acc[2], acc[3]))) != 0;
#endif
  for (; i < n; ++i) bad = bad || !usableSample(left[i]) || !usableSample(right[i]);
  return !bad;
}

void zeroUnusable(const float* in, float* out, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) out[i] = usableSample(in[i]) ? in[i] : 0.0f;
}

}  // namespace vexa::dsp
