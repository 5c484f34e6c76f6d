// Parameters as the host sees them: info, values, value texts and the flush
// that carries values both ways while the plug-in is not processing.
#include <cstring>

#include "kit/plugin/extensions.h"
#include "kit/plugin/host_call.h"
#include "kit/plugin/plugin.h"

namespace kit {
namespace {

// The host addresses a parameter by id; a row is searched in order, so a
// product whose ids are not positions is served as well.
const ParamInfo* rowById(const Plugin& plugin, clapabi::Id id) noexcept {
  for (const ParamInfo& row : plugin.paramTable())
    if (row.id == id) return &row;
  return nullptr;
}

std::uint32_t count(const clapabi::Plugin* p) noexcept {
  const Plugin* plugin = Plugin::from(p);
  return plugin ? static_cast<std::uint32_t>(plugin->paramTable().size()) : 0;
}

bool getInfo(const clapabi::Plugin* p, std::uint32_t index, clapabi::ParamInfo* info) noexcept {
  const Plugin* plugin = Plugin::from(p);
  if (!plugin || !info || index >= plugin->paramTable().size()) return false;
  const ParamInfo& row = plugin->paramTable()[index];
  std::memset(info, 0, sizeof(*info));
  info->id = row.id;
  info->flags = row.hidden ? clapabi::kParamIsHidden : clapabi::kParamIsAutomatable;
  if (row.stepped()) info->flags |= clapabi::kParamIsStepped;
  if (row.unit == Unit::Choice) info->flags |= clapabi::kParamIsEnum;
  info->cookie = nullptr;
  copyText(info->name, sizeof(info->name), row.name.data(), row.name.size());
  copyText(info->module, sizeof(info->module), row.module.data(), row.module.size());
  info->minValue = row.min;
  info->maxValue = row.max;
  info->defaultValue = row.def;
  return true;
}

bool getValue(const clapabi::Plugin* p, clapabi::Id id, double* out) noexcept {
  const Plugin* plugin = Plugin::from(p);
  if (!plugin || !out || !rowById(*plugin, id)) return false;
  *out = plugin->params().value(id);
  return true;
}

bool valueToText(const clapabi::Plugin* p, clapabi::Id id, double value, char* out,
                 std::uint32_t capacity) noexcept {
  return guarded(false, [&] {
    const Plugin* plugin = Plugin::from(p);
    if (!plugin || !out || capacity == 0 || !rowById(*plugin, id)) return false;
    const std::string text = plugin->paramText(id, value);
    copyText(out, capacity, text.data(), text.size());
    return true;
  });
}

bool textToValue(const clapabi::Plugin* p, clapabi::Id id, const char* text, double* out) noexcept {
  return guarded(false, [&] {
    const Plugin* plugin = Plugin::from(p);
    if (!plugin || !text || !out || !rowById(*plugin, id)) return false;
    const std::optional<double> v = plugin->paramFromText(id, text);
    if (!v) return false;
    *out = *v;
    return true;
  });
}

// Runs on the audio thread while processing; nothing in it allocates.
void flush(const clapabi::Plugin* p, const clapabi::InputEvents* in,
           const clapabi::OutputEvents* out) noexcept {
  guarded([&] {
    if (Plugin* plugin = Plugin::from(p)) plugin->hostParamsFlush(in, out);
  });
}

constexpr clapabi::PluginParams kTable{count, getInfo, getValue, valueToText, textToValue, flush};

}  // namespace

const clapabi::PluginParams* paramsExtension() { return &kTable; }

}  // namespace kit
