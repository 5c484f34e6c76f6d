// Saved state through the host's streams, as "kit-state 1" text.
#include "kit/plugin/extensions.h"
#include "kit/plugin/host_call.h"
#include "kit/plugin/plugin.h"

namespace kit {
namespace {

bool save(const clapabi::Plugin* p, const clapabi::OutputStream* stream) noexcept {
  return guarded(false, [&] {
    const Plugin* plugin = Plugin::from(p);
    return plugin && plugin->saveToStream(stream);
  });
}

bool load(const clapabi::Plugin* p, const clapabi::InputStream* stream) noexcept {
  return guarded(false, [&] {
    Plugin* plugin = Plugin::from(p);
    return plugin && plugin->loadFromStream(stream);
  });
}

constexpr clapabi::PluginState kTable{save, load};

}  // namespace

const clapabi::PluginState* stateExtension() { return &kTable; }

}  // namespace kit
