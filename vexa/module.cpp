// The module's plug-in: Vexa, with its product choices.
#include "kit/plugin/module_entry.h"
#include "vexa/tables/descriptor.h"
#include "vexa/tables/factory_presets.h"
#include "vexa/tables/mark.h"
#include "vexa/vexa.h"

#if defined(VEXA_EDITOR)
#include "kit/ui/window.h"
#endif

namespace kit {

ModulePlugin modulePlugin() {
  return {&vexa::descriptor(), [](const clapabi::Host* host) -> Plugin* {
            auto* plugin = new vexa::Vexa(host);
            plugin->setThemeName("caldo");
            plugin->setMark(vexa::mark());
            plugin->setKind(PluginKind::Effect);
#if defined(VEXA_EDITOR)
            plugin->setEditorFactory(&ui::createEditor);
#endif
            return plugin;
          },
          &vexa::factoryPresets};
}

}  // namespace kit
