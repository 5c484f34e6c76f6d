#include "tools/render/preset_catalog.h"

#include <optional>

#include "kit/base/brand.h"
#include "kit/presets/preset_store.h"
#include "tools/render/closest_names.h"
#include "tools/render/render_error.h"
#include "vexa/tables/factory_presets.h"

namespace render {

namespace {

kit::PresetStore storeOf(const PluginSession& session) {
  const char* vendor = session.descriptor().vendor;
  return kit::PresetStore(kit::brandForVendor(vendor != nullptr ? vendor : "").folder,
                          session.pluginId());
}

}  // namespace

std::vector<PresetListing> listPresets(const PluginSession& session) {
  std::vector<PresetListing> out;
  if (session.isVexa())
    for (const kit::FactoryPreset& p : vexa::factoryPresets())
      out.push_back({std::string(p.name), std::string(p.category), true});
  for (std::string& name : storeOf(session).userPresetNames())
    out.push_back({std::move(name), "User", false});
  return out;
}

std::string presetText(const PluginSession& session, const std::string& name) {
  if (session.isVexa()) {
    // When two factory presets share a name the later one wins, as in the plug-in.
    std::optional<std::string> text;
    for (const kit::FactoryPreset& p : vexa::factoryPresets())
      if (p.name == name) text = std::string(p.stateText);
    if (text) return *text;
  }
  const kit::PresetStore store = storeOf(session);
  std::vector<std::string> names;
  for (const PresetListing& p : listPresets(session)) names.push_back(p.name);
  for (const std::string& user : store.userPresetNames())
    if (user == name) {
      if (auto text = store.readUserPreset(name)) return *text;
      throw RenderError("cannot read the user preset " + quoted(name) + " in " +
                        store.presetFolder().string());
    }
  throw RenderError("unknown preset " + quoted(name) + closestHint(names, name) +
                    "; --list-presets shows them all");
}

}  // namespace render
