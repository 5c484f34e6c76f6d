// The host's process context as a CLAP transport event.
#pragma once

#include <clapabi/clapabi.h>

#include "vst3abi/processing.h"

namespace vst3adaptor {

// The transport at the block's first sample; sampleRate is the rate the
// plug-in runs at, used when the context gives none.
clapabi::EventTransport transportFrom(const vst3abi::ProcessContext& context, double sampleRate);

// The same transport `frames` samples later: the positions move on while
// it plays.
void advanceTransport(clapabi::EventTransport& transport, double frames, double sampleRate);

}  // namespace vst3adaptor
