// The CLAP plug-in record and its callbacks: thin functions that find the
// kit::Plugin behind the record and call it.
#pragma once

#include <clapabi/clapabi.h>

namespace kit {

class Plugin;

struct ClapGlue {
  static clapabi::Plugin pluginRecord(const clapabi::PluginDescriptor* descriptor, Plugin* plugin);
};

}  // namespace kit
