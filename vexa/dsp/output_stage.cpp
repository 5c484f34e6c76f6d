#include "vexa/dsp/output_stage.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VEXA_OUTPUT_SSE2 1
#endif

namespace vexa::dsp {
namespace {

bool finite(const Biquad& f) {
  return std::isfinite(f.b0) && std::isfinite(f.b1) && std::isfinite(f.b2) &&
         std::isfinite(f.a1) && std::isfinite(f.a2);
}

// The pass-through of one channel while nothing is added and the glides
// rest: out = (0 + dry) + side, then Mix and Delta when they are not 1.
void passThrough(const float* in, float* out, std::uint32_t n, float side, float m, float g) {
  const bool weighed = m != 1.0f || g != 1.0f;
  std::uint32_t i = 0;
#if defined(VEXA_OUTPUT_SSE2)
  const __m128 zero = _mm_setzero_ps(), sideV = _mm_set1_ps(side);
  const __m128 mV = _mm_set1_ps(m), gV = _mm_set1_ps(g);
  for (; i + 4 <= n; i += 4) {
    const __m128 dry = _mm_loadu_ps(in + i);
    __m128 y = _mm_add_ps(_mm_add_ps(zero, dry), sideV);
    if (weighed) y = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(y, dry), mV), _mm_mul_ps(gV, dry));
    _mm_storeu_ps(out + i, y);
  }
#endif
  for (; i < n; ++i) {
    const float dry = in[i];
    float y = (0.0f + dry) + side;
    if (weighed) y = (y - dry) * m + g * dry;
    out[i] = y;
  }
}

}  // namespace

void OutputStage::run(const float* sumL, const float* sumR, const float* inL, const float* inR,
                      float* outL, float* outR, std::uint32_t n) {
  const bool silent = sumL == nullptr;
  const bool steady = width.settled() && dryPath.mix.settled() && dryPath.dryGain.settled();
  const std::uint64_t length = dryPath.lineLength();
  const std::uint64_t delay = dryPath.delay;
  float* lineL = dryPath.delayLeft.data();
  float* lineR = dryPath.delayRight.data();
  std::uint64_t write = dryPath.writeIndex;

  if (silent && delay == 0 && widthFilter.z1 == 0.0f && widthFilter.z2 == 0.0f &&
      finite(widthFilter) && n > 0) {
    // Nothing is added and the width filter rests: its input and output are
    // +0 on every frame (and so is its memory after one), the side signal is
    // +0 times the width, and the dry sample is the frame's own input. The
    // lines keep only their last writes; they are made first, while the
    // input is sure to be intact.
    const std::uint64_t kept = std::min<std::uint64_t>(n, length);
    std::uint64_t at = (write + (n - kept)) % length;
    for (std::uint64_t i = n - kept; i < n; ++i) {
      at = at + 1 == length ? 0 : at + 1;
      lineL[at] = inL[i];
      lineR[at] = inR[i];
    }
    dryPath.writeIndex = (write + n) % length;
    widthFilter.z1 = 0.0f;
    widthFilter.z2 = 0.0f;
    if (steady) {
      // Settled glides stay where they are: no steps to take.
      const float side = 0.0f * width.current;
      passThrough(inL, outL, n, side, dryPath.mix.current, dryPath.dryGain.current);
      passThrough(inR, outR, n, -side, dryPath.mix.current, dryPath.dryGain.current);
      return;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      const float w = width.step(), m = dryPath.mix.step(), g = dryPath.dryGain.step();
      const float dryL = inL[i], dryR = inR[i];
      const float side = 0.0f * w;
      float left = (0.0f + dryL) + side;
      float right = (0.0f + dryR) - side;
      if (m != 1.0f || g != 1.0f) {
        left = (left - dryL) * m + g * dryL;
        right = (right - dryR) * m + g * dryR;
      }
      outL[i] = left;
      outR[i] = right;
    }
    return;
  }

  // The glides do not depend on the signal: all their steps first.
  float w[kMaxBlock], m[kMaxBlock], g[kMaxBlock];
  width.steps(w, n);
  dryPath.mix.steps(m, n);
  dryPath.dryGain.steps(g, n);

  Biquad filter = widthFilter;
  for (std::uint32_t i = 0; i < n; ++i) {
    const float xL = inL[i], xR = inR[i];
    const float sl = silent ? 0.0f : sumL[i], sr = silent ? 0.0f : sumR[i];
    const float mid = (sl + sr) * 0.5f;
    const float y = filter.run(mid);
    const float side = (2.0f * y - mid) * w[i];
    write = write + 1 == length ? 0 : write + 1;
    const std::uint64_t read = write >= delay ? write - delay : write + length - delay;
    lineL[write] = xL;
    const float dryL = lineL[read];
    lineR[write] = xR;
    const float dryR = lineR[read];
    float left = sl + dryL + side;
    float right = sr + dryR - side;
    if (m[i] != 1.0f || g[i] != 1.0f) {
      left = (left - dryL) * m[i] + g[i] * dryL;
      right = (right - dryR) * m[i] + g[i] * dryR;
    }
    outL[i] = left;
    outR[i] = right;
  }
  widthFilter.z1 = filter.z1;
  widthFilter.z2 = filter.z2;
  dryPath.writeIndex = write;
}

}  // namespace vexa::dsp
