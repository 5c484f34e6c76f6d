// The plug-in always plays stereo: a mono file goes in as two equal
// channels and comes out as their average, so a mono file stays mono (and
// what Width spreads cancels, as it does on any mono fold-down).
#pragma once

#include <cstddef>

#include "tools/host/run.h"

namespace render {

host::Signal toStereo(const host::Signal& file);
host::Signal toChannels(const host::Signal& stereo, std::size_t channels);

}  // namespace render
