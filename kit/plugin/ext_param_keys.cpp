// The framework's own extension: the key of each parameter, for hosts that
// address parameters by the words saved states use (the tools' KEY=VALUE).
#include <clapabi/param_keys.h>

#include "kit/plugin/extensions.h"
#include "kit/plugin/plugin.h"

namespace kit {
namespace {

bool get(const clapabi::Plugin* p, clapabi::Id id, char* out, std::uint32_t capacity) noexcept {
  const Plugin* plugin = Plugin::from(p);
  if (!plugin || !out || capacity == 0) return false;
  const ParamInfo* row = findParam(plugin->paramTable(), id);
  // A key cut short would name another parameter, or none: refuse instead.
  if (!row || row->key.empty() || row->key.size() >= capacity) {
    out[0] = '\0';
    return false;
  }
  copyText(out, capacity, row->key.data(), row->key.size());
  return true;
}

constexpr clapabi::PluginParamKeys kTable{get};

}  // namespace

const clapabi::PluginParamKeys* paramKeysExtension() { return &kTable; }

}  // namespace kit
