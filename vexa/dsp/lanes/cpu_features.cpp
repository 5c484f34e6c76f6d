#include "vexa/dsp/lanes/lane_kernels.h"

#if defined(VEXA_LANES_X86) && !defined(__GNUC__)
#include <immintrin.h>
#include <intrin.h>
#endif

namespace vexa::dsp::lanes {

#if defined(VEXA_LANES_X86)
bool cpuHasAvx2() {
#if defined(__GNUC__)
  // Checks the operating system's saving of the wide registers as well.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
#else
  int r[4];
  __cpuid(r, 1);
  const bool osSaves = (r[2] & (1 << 27)) != 0 && (r[2] & (1 << 28)) != 0;  // OSXSAVE, AVX
  if (!osSaves || (_xgetbv(0) & 6) != 6) return false;
  __cpuidex(r, 7, 0);
  return (r[1] & (1 << 5)) != 0;
#endif
}
#endif

}  // namespace vexa::dsp::lanes
