// Preset discovery: the module's provider, which tells a host's preset
// scanner of the product's factory presets and of the user preset files,
// without making a plug-in. Everything it reports comes from the product's
// constant tables and from the disk, read afresh on every call, so any
// number of providers may run on scanner threads while plug-ins run.
//
// Compiled into the module beside its entry, as it reads the product's
// modulePlugin().
#pragma once

#include <clapabi/presets.h>

namespace kit {

// The factory of the module's one provider.
const clapabi::PresetDiscoveryFactory* presetDiscoveryFactory();

}  // namespace kit
