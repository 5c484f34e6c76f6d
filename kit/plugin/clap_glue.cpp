#include "kit/plugin/clap_glue.h"

#include "kit/plugin/extensions.h"
#include "kit/plugin/host_call.h"
#include "kit/plugin/plugin.h"

namespace kit {
namespace {

bool init(const clapabi::Plugin*) noexcept { return true; }

void destroy(const clapabi::Plugin* p) noexcept {
  guarded([&] { delete Plugin::from(p); });
}

bool activate(const clapabi::Plugin* p, double sampleRate, std::uint32_t, std::uint32_t) noexcept {
  return guarded(false, [&] {
    Plugin* plugin = Plugin::from(p);
    return plugin && plugin->hostActivate(sampleRate);
  });
}

void deactivate(const clapabi::Plugin* p) noexcept {
  if (Plugin* plugin = Plugin::from(p)) plugin->hostDeactivate();
}

bool startProcessing(const clapabi::Plugin*) noexcept { return true; }

void stopProcessing(const clapabi::Plugin*) noexcept {}

void reset(const clapabi::Plugin* p) noexcept {
  guarded([&] {
    if (Plugin* plugin = Plugin::from(p)) plugin->reset();
  });
}

clapabi::ProcessStatus process(const clapabi::Plugin* p, const clapabi::Process* block) noexcept {
  return guarded(clapabi::kProcessError, [&] {
    Plugin* plugin = Plugin::from(p);
    if (plugin && block) return plugin->hostProcess(*block);
    return clapabi::kProcessContinue;
  });
}

const void* getExtension(const clapabi::Plugin* p, const char* id) noexcept {
  const Plugin* plugin = Plugin::from(p);
  return plugin && id ? findExtension(*plugin, id) : nullptr;
}

void onMainThread(const clapabi::Plugin*) noexcept {}

}  // namespace

clapabi::Plugin ClapGlue::pluginRecord(const clapabi::PluginDescriptor* descriptor, Plugin* plugin) {
  clapabi::Plugin record{};
  record.desc = descriptor;
  record.pluginData = plugin;
  record.init = init;
  record.destroy = destroy;
  record.activate = activate;
  record.deactivate = deactivate;
  record.startProcessing = startProcessing;
  record.stopProcessing = stopProcessing;
  record.reset = reset;
  record.process = process;
  record.getExtension = getExtension;
  record.onMainThread = onMainThread;
  return record;
}

}  // namespace kit
