// The module's VST 3 plug-in factory: one audio-module class per plug-in of
// the CLAP factory, each with its class id derived from the CLAP id.
#pragma once

#include "vst3abi/factory.h"

namespace vst3adaptor {

// The one factory of the module; the caller holds one reference more.
vst3abi::IPluginFactory* pluginFactory();

// What the factory says of itself and of its classes.
inline constexpr char kSdkVersion[] = "VST 3.7.12";

}  // namespace vst3adaptor
