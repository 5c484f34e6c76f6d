#include "tools/session/preset_catalog.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "kit/base/brand.h"
#include "kit/presets/preset_store.h"
#include "tools/host/preset_scanner.h"
#include "tools/session/closest_names.h"
#include "tools/session/tool_error.h"

namespace session {

namespace {

bool isFor(const host::FoundPreset& preset, const std::string& pluginId) {
  return std::any_of(preset.pluginIds.begin(), preset.pluginIds.end(),
                     [&](const auto& id) { return id.first == "clap" && id.second == pluginId; });
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : ", ") + t;
  return out;
}

// Every preset the module's providers report for this plug-in.
std::vector<PresetListing> discovered(const PluginSession& session,
                                      const clapabi::PresetDiscoveryFactory& factory) {
  std::vector<PresetListing> out;
  for (const host::ProviderInfo& provider : host::presetProviders(factory)) {
    std::string error;
    const auto scanner =
        host::PresetScanner::open(factory, provider.id, error, session.identity());
    if (!scanner)
      throw ToolError("cannot read the presets of " + quoted(session.pluginName()) + ": " + error);
    for (const host::DeclaredLocation& location : scanner->locations()) {
      // A preset that cannot be read is left out, as a host's browser leaves it.
      for (host::FoundPreset& found : scanner->crawl(location).presets) {
        if (!found.name || found.name->empty() || !isFor(found, session.pluginId())) continue;
        const std::uint32_t flags = found.flags.value_or(location.flags);
        const bool user = (flags & clapabi::kPresetIsUserContent) != 0 &&
                          (flags & clapabi::kPresetIsFactoryContent) == 0;
        out.push_back({std::move(*found.name), user ? "User" : joined(found.features), user,
                       found.locationKind, std::move(found.location),
                       found.loadKey.value_or("")});
      }
    }
  }
  std::stable_partition(out.begin(), out.end(), [](const PresetListing& p) { return !p.user; });
  const auto users = std::find_if(out.begin(), out.end(), [](const auto& p) { return p.user; });
  std::stable_sort(users, out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return out;
}

// A module without a provider: the framework's user preset folder of its id.
kit::PresetStore storeOf(const PluginSession& session) {
  const char* vendor = session.descriptor().vendor;
  return kit::PresetStore(kit::brandForVendor(vendor != nullptr ? vendor : "").folder,
                          session.pluginId());
}

void loadFromStore(PluginSession& session, const std::string& name) {
  const kit::PresetStore store = storeOf(session);
  const std::optional<std::string> text = store.readUserPreset(name);
  if (!text)
    throw ToolError("cannot read the user preset " + quoted(name) + " in " +
                    store.presetFolder().string());
  if (!session.instance().loadState(*text))
    throw ToolError(quoted(session.pluginName()) + " refused the preset " + quoted(name));
}

void loadDiscovered(PluginSession& session, const PresetListing& preset) {
  const bool inFile = preset.locationKind == clapabi::kPresetLocationFile;
  const char* location = inFile ? preset.location.c_str() : nullptr;
  const char* loadKey = preset.loadKey.empty() ? nullptr : preset.loadKey.c_str();
  const int errors = session.host().presetLoad().errors;
  if (session.instance().loadPresetFrom(preset.locationKind, location, loadKey)) return;
  const host::PresetLoadCalls calls = session.host().presetLoad();
  const bool offered = session.instance().extension(clapabi::kExtPresetLoad) != nullptr ||
                       session.instance().extension(clapabi::kExtPresetLoadCompat) != nullptr;
  std::string why;
  if (calls.errors != errors && !calls.lastMessage.empty()) why = ": " + calls.lastMessage;
  if (!offered) why = " (it offers no preset load)";
  throw ToolError(quoted(session.pluginName()) + " could not load the preset " +
                  quoted(preset.name) + why);
}

}  // namespace

std::vector<PresetListing> listPresets(const PluginSession& session) {
  if (const auto* factory = host::presetDiscoveryFactory(session.module()))
    return discovered(session, *factory);
  std::vector<PresetListing> out;
  for (std::string& name : storeOf(session).userPresetNames())
    out.push_back({std::move(name), "User", true, clapabi::kPresetLocationFile, "", ""});
  return out;
}

void loadPreset(PluginSession& session, const std::string& name) {
  const std::vector<PresetListing> presets = listPresets(session);
  const auto named = [&](bool user) {
    return std::find_if(presets.begin(), presets.end(),
                        [&](const PresetListing& p) { return p.user == user && p.name == name; });
  };
  auto found = named(false);
  if (found == presets.end()) found = named(true);
  if (found == presets.end()) {
    std::vector<std::string> names;
    for (const PresetListing& p : presets) names.push_back(p.name);
    throw ToolError("unknown preset " + quoted(name) + closestHint(names, name) +
                    "; --list-presets shows them all");
  }
  if (host::presetDiscoveryFactory(session.module()) != nullptr)
    loadDiscovered(session, *found);
  else
    loadFromStore(session, name);
}

}  // namespace session
