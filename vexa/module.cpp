// The module's plug-in: Vexa, with its product choices.
#include "kit/plugin/module_entry.h"
#include "vexa/tables/descriptor.h"
#include "vexa/tables/factory_presets.h"
#include "vexa/tables/mark.h"
#include "vexa/vexa.h"

namespace kit {

ModulePlugin modulePlugin() {
  return {&vexa::descriptor(), [](const clapabi::Host* host) -> Plugin* {
            auto* plugin = new vexa::Vexa(host);
            plugin->setThemeName("caldo");
            plugin->setMark(vexa::mark());
            plugin->setKind(PluginKind::Effect);
            return plugin;
          },
          &vexa::factoryPresets};
}

}  // namespace kit
