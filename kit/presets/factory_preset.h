// Presets as the framework lists them: the product's built-in ones, and the
// rows of the preset browser.
#pragma once

#include <string>
#include <string_view>

namespace kit {

// A preset compiled into the product: its state text is "kit-state 1" text.
struct FactoryPreset {
  std::string_view name;
  std::string_view category;
  std::string_view stateText;
};

// One row of the preset browser's listing.
struct PresetEntry {
  std::string name;
  std::string category;  // "User" for every user preset
  bool favourite = false;
};

}  // namespace kit
