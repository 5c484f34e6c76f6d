// Latency: always the figure reported at the last activation. A change while
// active goes through a restart request instead (see the process dispatch).
#include "kit/plugin/extensions.h"
#include "kit/plugin/plugin.h"

namespace kit {
namespace {

std::uint32_t get(const clapabi::Plugin* p) noexcept {
  const Plugin* plugin = Plugin::from(p);
  return plugin ? plugin->reportedLatency() : 0;
}

constexpr clapabi::PluginLatency kTable{get};

}  // namespace

const clapabi::PluginLatency* latencyExtension() { return &kTable; }

}  // namespace kit
