// Vector operations for the lane kernels: four lanes in 128-bit registers
// (SSE2, the x86-64 baseline) and, where the translation unit is compiled
// for it, eight lanes in 256-bit registers (AVX2). Every operation is one
// IEEE operation per lane, rounded as the scalar code rounds it, and there
// is no fused multiply-add: a kernel written with them computes the same bits
// as the scalar code that performs the same operations in the same order.
//
// Included only by the kernel translation units, each of which names its
// own namespace in VEXA_LANES_ISA, so code compiled for one instruction set
// is never linked in place of another's.
#pragma once

#ifndef VEXA_LANES_ISA
#error "vector_ops.h belongs to a kernel translation unit that defines VEXA_LANES_ISA"
#endif

#include <emmintrin.h>
#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include <cstdint>

namespace vexa::dsp::lanes::VEXA_LANES_ISA {

struct Ops4 {
  static constexpr int W = 4;  // float lanes
  static constexpr int DW = 2; // double lanes per double vector: two make W
  using F = __m128;
  using D = __m128d;
  using I = __m128i;

  static F load(const float* p) { return _mm_load_ps(p); }
  static void store(float* p, F v) { _mm_store_ps(p, v); }
  static F loadu(const float* p) { return _mm_loadu_ps(p); }
  static void storeu(float* p, F v) { _mm_storeu_ps(p, v); }
  static F set1(float x) { return _mm_set1_ps(x); }
  static F zero() { return _mm_setzero_ps(); }
  static F add(F a, F b) { return _mm_add_ps(a, b); }
  static F sub(F a, F b) { return _mm_sub_ps(a, b); }
  static F mul(F a, F b) { return _mm_mul_ps(a, b); }
  static F div(F a, F b) { return _mm_div_ps(a, b); }
  // std::max(a, b): b when a < b, else a (a when unordered).
  static F maxOf(F a, F b) { return _mm_max_ps(b, a); }
  static F lt(F a, F b) { return _mm_cmplt_ps(a, b); }
  static F gt(F a, F b) { return _mm_cmpgt_ps(a, b); }
  static F eq(F a, F b) { return _mm_cmpeq_ps(a, b); }
  static F notLessEqual(F a, F b) { return _mm_cmpnle_ps(a, b); }  // also where unordered
  static F either(F a, F b) { return _mm_or_ps(a, b); }
  static F and_(F a, F b) { return _mm_and_ps(a, b); }
  static F select(F mask, F t, F f) { return _mm_or_ps(_mm_and_ps(mask, t), _mm_andnot_ps(mask, f)); }
  static F signBit() { return _mm_set1_ps(-0.0f); }
  static F abs(F a) { return _mm_andnot_ps(signBit(), a); }
  static F neg(F a) { return _mm_xor_ps(signBit(), a); }
  static bool any(F mask) { return _mm_movemask_ps(mask) != 0; }
  static bool all(F mask) { return _mm_movemask_ps(mask) == 0xf; }

  static I bits(F a) { return _mm_castps_si128(a); }
  static F fromBits(I a) { return _mm_castsi128_ps(a); }
  static I seti(std::int32_t x) { return _mm_set1_epi32(x); }
  static I addi(I a, I b) { return _mm_add_epi32(a, b); }
  static I subi(I a, I b) { return _mm_sub_epi32(a, b); }
  static I shl23(I a) { return _mm_slli_epi32(a, 23); }
  static F gti(I a, I b) { return _mm_castsi128_ps(_mm_cmpgt_epi32(a, b)); }
  static F eqi(I a, I b) { return _mm_castsi128_ps(_mm_cmpeq_epi32(a, b)); }
  static I selecti(F mask, I t, I f) { return bits(select(mask, fromBits(t), fromBits(f))); }
  static I truncate(F a) { return _mm_cvttps_epi32(a); }  // towards zero, as a C cast
  static F toFloat(I a) { return _mm_cvtepi32_ps(a); }

  // [l, r, l, r]: lane 2 * slot + channel.
  static F pairs(float l, float r) { return _mm_unpacklo_ps(_mm_set1_ps(l), _mm_set1_ps(r)); }

  static D loadd(const double* p) { return _mm_load_pd(p); }
  static void stored(double* p, D v) { _mm_store_pd(p, v); }
  static D loadud(const double* p) { return _mm_loadu_pd(p); }
  static void storeud(double* p, D v) { _mm_storeu_pd(p, v); }
  static D set1d(double x) { return _mm_set1_pd(x); }
  static D zerod() { return _mm_setzero_pd(); }
  static D addd(D a, D b) { return _mm_add_pd(a, b); }
  static D subd(D a, D b) { return _mm_sub_pd(a, b); }
  static D maxd(D a, D b) { return _mm_max_pd(a, b); }
  static D absd(D a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
  static double maxOfLanes(D a) { return _mm_cvtsd_f64(_mm_max_sd(a, _mm_unpackhi_pd(a, a))); }
  static D muld(D a, D b) { return _mm_mul_pd(a, b); }
  static D lowToDouble(F a) { return _mm_cvtps_pd(a); }
  static D highToDouble(F a) { return _mm_cvtps_pd(_mm_movehl_ps(a, a)); }
  static F toFloats(D lo, D hi) { return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)); }
};

#if defined(__AVX2__)
struct Ops8 {
  static constexpr int W = 8;
  static constexpr int DW = 4;
  using F = __m256;
  using D = __m256d;
  using I = __m256i;

  static F load(const float* p) { return _mm256_load_ps(p); }
  static void store(float* p, F v) { _mm256_store_ps(p, v); }
  static F loadu(const float* p) { return _mm256_loadu_ps(p); }
  static void storeu(float* p, F v) { _mm256_storeu_ps(p, v); }
  static F set1(float x) { return _mm256_set1_ps(x); }
  static F zero() { return _mm256_setzero_ps(); }
  static F add(F a, F b) { return _mm256_add_ps(a, b); }
  static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static F mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static F div(F a, F b) { return _mm256_div_ps(a, b); }
  static F maxOf(F a, F b) { return _mm256_max_ps(b, a); }
  static F lt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static F gt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  static F eq(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
  static F notLessEqual(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_NLE_UQ); }
  static F either(F a, F b) { return _mm256_or_ps(a, b); }
  static F and_(F a, F b) { return _mm256_and_ps(a, b); }
  static F select(F mask, F t, F f) { return _mm256_blendv_ps(f, t, mask); }
  static F signBit() { return _mm256_set1_ps(-0.0f); }
  static F abs(F a) { return _mm256_andnot_ps(signBit(), a); }
  static F neg(F a) { return _mm256_xor_ps(signBit(), a); }
  static bool any(F mask) { return _mm256_movemask_ps(mask) != 0; }
  static bool all(F mask) { return _mm256_movemask_ps(mask) == 0xff; }

  static I bits(F a) { return _mm256_castps_si256(a); }
  static F fromBits(I a) { return _mm256_castsi256_ps(a); }
  static I seti(std::int32_t x) { return _mm256_set1_epi32(x); }
  static I addi(I a, I b) { return _mm256_add_epi32(a, b); }
  static I subi(I a, I b) { return _mm256_sub_epi32(a, b); }
  static I shl23(I a) { return _mm256_slli_epi32(a, 23); }
  static F gti(I a, I b) { return _mm256_castsi256_ps(_mm256_cmpgt_epi32(a, b)); }
  static F eqi(I a, I b) { return _mm256_castsi256_ps(_mm256_cmpeq_epi32(a, b)); }
  static I selecti(F mask, I t, I f) { return bits(select(mask, fromBits(t), fromBits(f))); }
  static I truncate(F a) { return _mm256_cvttps_epi32(a); }
  static F toFloat(I a) { return _mm256_cvtepi32_ps(a); }

  static F pairs(float l, float r) {
    return _mm256_unpacklo_ps(_mm256_set1_ps(l), _mm256_set1_ps(r));
  }

  static D loadd(const double* p) { return _mm256_load_pd(p); }
  static void stored(double* p, D v) { _mm256_store_pd(p, v); }
  static D loadud(const double* p) { return _mm256_loadu_pd(p); }
  static void storeud(double* p, D v) { _mm256_storeu_pd(p, v); }
  static D set1d(double x) { return _mm256_set1_pd(x); }
  static D zerod() { return _mm256_setzero_pd(); }
  static D addd(D a, D b) { return _mm256_add_pd(a, b); }
  static D subd(D a, D b) { return _mm256_sub_pd(a, b); }
  static D maxd(D a, D b) { return _mm256_max_pd(a, b); }
  static D absd(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  static double maxOfLanes(D a) {
    const __m128d m = _mm_max_pd(_mm256_castpd256_pd128(a), _mm256_extractf128_pd(a, 1));
    return _mm_cvtsd_f64(_mm_max_sd(m, _mm_unpackhi_pd(m, m)));
  }
  static D muld(D a, D b) { return _mm256_mul_pd(a, b); }
  static D lowToDouble(F a) { return _mm256_cvtps_pd(_mm256_castps256_ps128(a)); }
  static D highToDouble(F a) { return _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1)); }
  static F toFloats(D lo, D hi) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(lo)), _mm256_cvtpd_ps(hi), 1);
  }
};
#endif

// The widest float vector of the translation unit: the passes that treat
// every sample alike run on it, whatever the lanes of the band state.
#if defined(__AVX2__)
using Widest = Ops8;
#else
using Widest = Ops4;
#endif

}  // namespace vexa::dsp::lanes::VEXA_LANES_ISA
