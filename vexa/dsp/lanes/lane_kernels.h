// The lane kernels, compiled once per instruction set, and what chooses
// among them. Each runs LaneRun over a LaneState exactly as the scalar band
// channels would, lane by lane.
#pragma once

#include <cstdint>

#include "vexa/dsp/lanes/lane_state.h"

#if defined(__x86_64__) || defined(_M_X64)
#define VEXA_LANES_X86 1
#endif

namespace vexa::dsp::lanes {

#if defined(VEXA_LANES_X86)
// SSE2: the x86-64 baseline, always there.
void runLanes4Sse2(LaneState<4>& state, LaneScratch<4>& scratch, const LaneRun& run);
void tanhLanes4Sse2(const float* in, float* out, std::uint32_t n);  // n a multiple of 4

// AVX2 (without fused multiply-adds): only where cpuHasAvx2().
void runLanes4Avx2(LaneState<4>& state, LaneScratch<4>& scratch, const LaneRun& run);
void runLanes8Avx2(LaneState<8>& state, LaneScratch<8>& scratch, const LaneRun& run);
void tanhLanes8Avx2(const float* in, float* out, std::uint32_t n);  // n a multiple of 8

// The processor and the operating system both support AVX2.
bool cpuHasAvx2();
#endif

}  // namespace vexa::dsp::lanes
