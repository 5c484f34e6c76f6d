// The presets a plug-in offers by name: the product's factory presets in
// their order, then the user's from the preset store. A factory preset hides
// a user preset of the same name.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/presets/factory_preset.h"
#include "kit/presets/preset_store.h"

namespace kit {

class PresetCatalog {
 public:
  // Main thread: opens the store on the brand's folder for the plug-in id.
  PresetCatalog(std::string_view brandFolder, std::string_view pluginId)
      : store_(brandFolder, pluginId) {}

  // Every operation: main thread, any state.
  PresetStore& store() { return store_; }
  const PresetStore& store() const { return store_; }
  std::vector<std::string> names(std::span<const FactoryPreset> factory) const;
  // The state text of the preset of that exact name; of equal factory names
  // the last wins. Nothing when there is none or its file cannot be read.
  std::optional<std::string> text(std::string_view name,
                                  std::span<const FactoryPreset> factory) const;
  // Saves a user preset under the store's safe form of the name; that name,
  // or nothing when the store refused.
  std::optional<std::string> save(std::string_view name, std::string_view text);

 private:
  PresetStore store_;
};

}  // namespace kit
