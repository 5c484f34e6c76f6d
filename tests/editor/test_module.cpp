// The test product as a CLAP module with the framework's editor, so the
// end-to-end tests drive the real gui extension through clap_entry.
#include "kit/plugin/module_entry.h"
#include "kit/ui/window.h"
#include "tests/editor/editor_product.h"

namespace kit {

ModulePlugin modulePlugin() {
  return {&editor_test::productDescriptor(), [](const clapabi::Host* host) -> Plugin* {
            auto* plugin = new editor_test::Product(host);
            plugin->setThemeName("sorvic");
            plugin->setEditorFactory(&ui::createEditor);
            return plugin;
          }};
}

}  // namespace kit
