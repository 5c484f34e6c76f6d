// The lane kernels for AVX2: eight lanes, and four with the same encoding.
// This file alone is compiled with AVX2 enabled (never with FMA), and runs
// only after cpuHasAvx2() said yes.
#if !defined(__AVX2__)
#error "kernel_avx2.cpp must be compiled with AVX2 enabled"
#endif
#if defined(__FMA__)
#error "kernel_avx2.cpp must be compiled without FMA: a fused multiply-add rounds once, not twice"
#endif

#define VEXA_LANES_ISA avx2
#include "vexa/dsp/lanes/lane_kernel.h"
#include "vexa/dsp/lanes/lane_kernels.h"

namespace vexa::dsp::lanes {

void runLanes4Avx2(LaneState<4>& state, LaneScratch<4>& scratch, const LaneRun& run) {
  avx2::runLanes<avx2::Ops4>(state, scratch, run);
}

void runLanes8Avx2(LaneState<8>& state, LaneScratch<8>& scratch, const LaneRun& run) {
  avx2::runLanes<avx2::Ops8>(state, scratch, run);
}

void tanhLanes8Avx2(const float* in, float* out, std::uint32_t n) {
  avx2::tanhMany<avx2::Ops8>(in, out, n);
}

}  // namespace vexa::dsp::lanes
