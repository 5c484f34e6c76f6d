// Flush-to-zero and denormals-are-zero for the life of one scope: the audio
// path runs with them on, and the host gets its own setting back on every way
// out.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
#include <xmmintrin.h>
#define KIT_DENORMALS_SSE 1
#elif defined(__aarch64__)
#define KIT_DENORMALS_ARM64 1
#endif

namespace kit {

class DenormalGuard {
 public:
  DenormalGuard() {
#if defined(KIT_DENORMALS_SSE)
    saved_ = _mm_getcsr();
    _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
#elif defined(KIT_DENORMALS_ARM64)
    asm volatile("mrs %0, fpcr" : "=r"(saved_));
    asm volatile("msr fpcr, %0" : : "r"(saved_ | kFlushToZero));
#endif
  }
  ~DenormalGuard() {
#if defined(KIT_DENORMALS_SSE)
    _mm_setcsr(saved_);
#elif defined(KIT_DENORMALS_ARM64)
    asm volatile("msr fpcr, %0" : : "r"(saved_));
#endif
  }
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

 private:
#if defined(KIT_DENORMALS_SSE)
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;
  unsigned saved_ = 0;
#elif defined(KIT_DENORMALS_ARM64)
  static constexpr std::uint64_t kFlushToZero = 1ull << 24;
  std::uint64_t saved_ = 0;
#endif
};

}  // namespace kit
