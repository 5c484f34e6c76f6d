// The lane kernels for SSE2, four lanes.
#define VEXA_LANES_ISA sse2
#include "vexa/dsp/lanes/lane_kernel.h"
#include "vexa/dsp/lanes/lane_kernels.h"

namespace vexa::dsp::lanes {

void runLanes4Sse2(LaneState<4>& state, LaneScratch<4>& scratch, const LaneRun& run) {
  sse2::runLanes<sse2::Ops4>(state, scratch, run);
}

void tanhLanes4Sse2(const float* in, float* out, std::uint32_t n) {
  sse2::tanhMany<sse2::Ops4>(in, out, n);
}

}  // namespace vexa::dsp::lanes
