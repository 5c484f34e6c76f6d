#include "kit/ui/controls/toggles.h"

#include <array>

#include "kit/plugin/plugin.h"
#include "kit/ui/controls/control.h"

namespace kit::ui {
namespace {

std::vector<KeyRow::RowKey> rowKeys(const Plugin& plugin, std::span<const ToggleKey> keys) {
  std::vector<KeyRow::RowKey> out;
  out.reserve(keys.size());
  for (const ToggleKey& k : keys) {
    const ParamInfo& row = paramRow(plugin, k.paramId);
    out.push_back({&row, std::string(k.label.empty() ? row.name : k.label)});
  }
  return out;
}

}  // namespace

Toggles::Toggles(Plugin& owner, Rect rect, std::span<const ToggleKey> toggleKeys)
    : KeyRow(owner, rect, rowKeys(owner, toggleKeys)) {}

bool Toggles::isOn(std::size_t index) const {
  return plugin.params().value(keys[index].param->id) > 0.5;
}

void Toggles::press(std::size_t index) {
  const std::uint32_t id = keys[index].param->id;
  const bool on = isOn(index);
  plugin.beginEdit(id);
  plugin.performEdit(id, on ? 0.0 : 1.0);
  plugin.endEdit(id);
}

Toggle::Toggle(Plugin& owner, std::uint32_t paramId, Rect rect, std::string_view label)
    : Toggles(owner, rect, std::span<const ToggleKey>(std::array<ToggleKey, 1>{{{paramId, label}}})) {}

}  // namespace kit::ui
