#include "kit/plugin/extensions.h"

#include <algorithm>
#include <cstring>

#include "kit/plugin/plugin.h"

namespace kit {

const void* findExtension(const Plugin& plugin, const char* id) noexcept {
  const auto is = [id](const char* name) { return std::strcmp(id, name) == 0; };
  if (is(clapabi::kExtNotePorts))
    return plugin.kind() == PluginKind::Effect ? nullptr : notePortsExtension();
  if (is(clapabi::kExtLatency)) return latencyExtension();
  if (is(clapabi::kExtRender)) return renderExtension();
  if (is(clapabi::kExtParams)) return paramsExtension();
  if (is(clapabi::kExtKitParamKeys)) return paramKeysExtension();
  if (is(clapabi::kExtState)) return stateExtension();
  if (is(clapabi::kExtAudioPorts)) return audioPortsExtension();
  // Without an editor framework in the module there is no editor to offer.
  if (is(clapabi::kExtGui)) return plugin.hasEditorFactory() ? guiExtension() : nullptr;
  if (is(clapabi::kExtTimerSupport))
    return plugin.hasEditorFactory() ? timerSupportExtension() : nullptr;
  // Hosts of the draft's time ask by its id; the table is the same.
  if (is(clapabi::kExtPresetLoad) || is(clapabi::kExtPresetLoadCompat)) return presetLoadExtension();
  return nullptr;
}

void copyText(char* out, std::size_t capacity, const char* text, std::size_t length) noexcept {
  if (!out || capacity == 0) return;
  const std::size_t n = text ? std::min(length, capacity - 1) : 0;
  if (n > 0) std::memcpy(out, text, n);  // an empty view may carry no pointer
  out[n] = '\0';
}

}  // namespace kit
