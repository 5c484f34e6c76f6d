// The CLAP plug-in record and its callbacks: thin functions that find the
// kit::Plugin behind the record and call it.
#pragma once

#include <clapabi/clapabi.h>

namespace kit {

class Plugin;

struct ClapGlue {
  // Main thread, from the constructor. Each callback runs on the thread the
  // host calls it on and forwards to the kit::Plugin operation of that name.
  static clapabi::Plugin pluginRecord(const clapabi::PluginDescriptor* descriptor, Plugin* plugin);
};

}  // namespace kit
