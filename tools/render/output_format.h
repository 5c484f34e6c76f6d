// The file format of the output: the input's, unless --bits or --out-format
// says otherwise.
#pragma once

#include <optional>

#include "tools/render/options.h"

namespace render {

// Throws ToolError when libsndfile cannot write the combination (FLAC with
// float samples, say), naming what would work.
int outputFormat(int inputFormat, std::optional<SampleBits> bits,
                 std::optional<Container> container, int channels, int sampleRate);

}  // namespace render
