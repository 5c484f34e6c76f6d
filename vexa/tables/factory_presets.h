// Vexa's twenty built-in presets in five categories.
#pragma once

#include <span>

#include "kit/presets/factory_preset.h"

namespace vexa {

// Built once on first use (thread-safe) and kept for the life of the module;
// every call returns the same list.
std::span<const kit::FactoryPreset> factoryPresets();

}  // namespace vexa
