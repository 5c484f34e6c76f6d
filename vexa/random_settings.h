// Dice and Mutate: random band settings from a seed, set through the
// framework's edits so the host hears every change.
#pragma once

#include <cstdint>

namespace kit {
class Plugin;
}

namespace vexa {

// A new, plausible setting of the three bands; only band parameters change.
void diceBands(kit::Plugin& plugin, std::uint32_t seed);
// Nudges every band's edges and knobs a little; switches stay as they are.
void mutateBands(kit::Plugin& plugin, std::uint32_t seed);

}  // namespace vexa
