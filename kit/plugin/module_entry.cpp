// The module entry with its plug-in and preset-discovery factories. This
// file is linked into the module itself (not kept in a library) so that
// clap_entry is always present; it is the only symbol the module exports.
#include <cstring>

#include <clapabi/clapabi.h>

#include "kit/plugin/host_call.h"
#include "kit/plugin/module_entry.h"
#include "kit/plugin/plugin.h"
#include "kit/plugin/preset_discovery.h"

namespace kit {
namespace {

std::uint32_t pluginCount(const clapabi::PluginFactory*) noexcept { return 1; }

const clapabi::PluginDescriptor* pluginDescriptor(const clapabi::PluginFactory*,
                                                  std::uint32_t index) noexcept {
  return index == 0 ? modulePlugin().descriptor : nullptr;
}

// Constructing the product allocates: a failure is a null plug-in, never an
// exception in the host.
const clapabi::Plugin* createPlugin(const clapabi::PluginFactory*, const clapabi::Host* host,
                                    const char* id) noexcept {
  return guarded(static_cast<const clapabi::Plugin*>(nullptr), [&]() -> const clapabi::Plugin* {
    const ModulePlugin m = modulePlugin();
    if (!id || std::strcmp(id, m.descriptor->id) != 0) return nullptr;
    Plugin* plugin = m.create(host);
    return plugin ? plugin->clapPlugin() : nullptr;
  });
}

constexpr clapabi::PluginFactory kFactory{pluginCount, pluginDescriptor, createPlugin};

bool entryInit(const char*) noexcept { return true; }
void entryDeinit() noexcept {}

const void* entryFactory(const char* id) noexcept {
  if (id == nullptr) return nullptr;
  if (std::strcmp(id, clapabi::kPluginFactoryId) == 0) return &kFactory;
  // Scanners of the draft's time still ask by its id; the interface is the same.
  if (std::strcmp(id, clapabi::kPresetDiscoveryFactoryId) == 0 ||
      std::strcmp(id, clapabi::kPresetDiscoveryFactoryIdCompat) == 0)
    return presetDiscoveryFactory();
  return nullptr;
}

}  // namespace
}  // namespace kit

extern "C" CLAPABI_EXPORT const clapabi::PluginEntry clap_entry{
    clapabi::kVersion, kit::entryInit, kit::entryDeinit, kit::entryFactory};
