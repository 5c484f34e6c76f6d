// Preset load: the host's browser loads what preset discovery reported, a
// factory preset by its name or a user preset file by its path, the same
// way the preset bar loads it. The host hears of the outcome through its
// own preset-load extension, before the call returns.
#include <optional>
#include <string>
#include <string_view>

#include "kit/base/utf8_path.h"
#include "kit/plugin/extensions.h"
#include "kit/plugin/host_call.h"
#include "kit/plugin/plugin.h"

namespace kit {
namespace {

bool isFactoryPreset(const Plugin& plugin, std::string_view name) {
  for (const FactoryPreset& f : plugin.factoryPresets())
    if (f.name == name) return true;
  return false;
}

// Loads the preset, or leaves error naming why not.
bool load(Plugin& plugin, std::uint32_t kind, const char* location, const char* key,
          const char*& error) {
  if (kind == clapabi::kPresetLocationPlugin) {
    if (key == nullptr || !isFactoryPreset(plugin, key)) {
      error = "no factory preset has this load key";
      return false;
    }
    if (!plugin.loadPreset(key)) {
      error = "the factory preset does not load";
      return false;
    }
    return true;
  }
  if (kind != clapabi::kPresetLocationFile) {
    error = "unknown location kind";
    return false;
  }
  // Only files the preset bar offers: a path elsewhere is refused, not read.
  const std::optional<std::string> name =
      location ? plugin.presetStore().userPresetNameOf(pathFromUtf8(location)) : std::nullopt;
  if (!name) {
    error = "not a preset file of the user preset folder";
    return false;
  }
  const std::optional<std::string> text = plugin.presetStore().readUserPreset(*name);
  if (!text) {
    error = "the preset file cannot be read";
    return false;
  }
  if (!plugin.loadPresetText(*name, *text)) {
    error = "the file holds no preset";
    return false;
  }
  return true;
}

const clapabi::HostPresetLoad* hostPresetLoad(const Plugin& plugin) {
  if (const auto* table = plugin.hostExtension<clapabi::HostPresetLoad>(clapabi::kExtPresetLoad))
    return table;
  return plugin.hostExtension<clapabi::HostPresetLoad>(clapabi::kExtPresetLoadCompat);
}

bool fromLocation(const clapabi::Plugin* p, std::uint32_t kind, const char* location,
                  const char* key) noexcept {
  Plugin* plugin = Plugin::from(p);
  if (plugin == nullptr) return false;
  const char* error = "the preset cannot be loaded now";  // what is left after an exception
  const bool loaded = guarded(false, [&] { return load(*plugin, kind, location, key, error); });
  guarded([&] {
    const clapabi::HostPresetLoad* host = hostPresetLoad(*plugin);
    if (host == nullptr) return;
    if (!loaded) {
      if (host->onError) host->onError(plugin->host(), kind, location, key, 0, error);
    } else if (host->loaded) {
      // A factory preset sits in the module, a container: it is named by its
      // key and has no location; a user file is a preset of its own.
      const bool inModule = kind == clapabi::kPresetLocationPlugin;
      host->loaded(plugin->host(), kind, inModule ? nullptr : location, inModule ? key : nullptr);
    }
  });
  return loaded;
}

constexpr clapabi::PluginPresetLoad kTable{fromLocation};

}  // namespace

const clapabi::PluginPresetLoad* presetLoadExtension() { return &kTable; }

}  // namespace kit
