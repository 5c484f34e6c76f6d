// The module's one plug-in, as the product names it for the CLAP entry.
#pragma once

#include <clapabi/clapabi.h>

namespace kit {

class Plugin;

struct ModulePlugin {
  const clapabi::PluginDescriptor* descriptor;
  // Constructs the product for a host and makes its product choices. Main
  // thread, from the factory's create.
  Plugin* (*create)(const clapabi::Host* host);
};

// Defined by the product, once per module.
ModulePlugin modulePlugin();

}  // namespace kit
