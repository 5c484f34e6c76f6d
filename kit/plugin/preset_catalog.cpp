#include "kit/plugin/preset_catalog.h"

#include <utility>

namespace kit {

std::vector<std::string> PresetCatalog::names(std::span<const FactoryPreset> factory) const {
  std::vector<std::string> names;
  for (const FactoryPreset& f : factory) names.emplace_back(f.name);
  for (std::string& n : store_.userPresetNames()) names.push_back(std::move(n));
  return names;
}

std::optional<std::string> PresetCatalog::text(std::string_view name,
                                               std::span<const FactoryPreset> factory) const {
  std::optional<std::string> text;
  for (const FactoryPreset& f : factory)
    if (f.name == name) text = std::string(f.stateText);
  if (!text) text = store_.readUserPreset(name);
  return text;
}

std::optional<std::string> PresetCatalog::save(std::string_view name, std::string_view text) {
  std::string clean = PresetStore::cleanPresetName(name);
  if (!store_.writeUserPreset(clean, text)) return std::nullopt;
  return clean;
}

}  // namespace kit
