// The module's one plug-in, as the product names it for the CLAP entry.
#pragma once

#include <span>

#include <clapabi/clapabi.h>

#include "kit/presets/factory_preset.h"

namespace kit {

class Plugin;

struct ModulePlugin {
  const clapabi::PluginDescriptor* descriptor;
  // Constructs the product for a host and makes its product choices. Main
  // thread, from the factory's create.
  Plugin* (*create)(const clapabi::Host* host);
  // The product's built-in presets, the list its plug-ins offer, for a
  // host's preset scanner, which makes no plug-in; null for none. Called
  // from any thread.
  std::span<const FactoryPreset> (*factoryPresets)() = nullptr;
};

// Defined by the product, once per module.
ModulePlugin modulePlugin();

}  // namespace kit
