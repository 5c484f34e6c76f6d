// The presets a plug-in offers, as the tool sees them: Vexa's factory
// presets (CLAP has no way to list them, so they come from the product's
// table), then the user presets in the framework's preset folder of the
// plug-in's id.
#pragma once

#include <string>
#include <vector>

#include "tools/session/plugin_session.h"

namespace session {

struct PresetListing {
  std::string name;
  std::string category;  // "User" for user presets
  bool factory = false;
};

// Factory presets in the product's order, then user presets by name.
std::vector<PresetListing> listPresets(const PluginSession& session);

// The state text of the preset with exactly this name (factory before user,
// as the plug-in itself looks them up). Throws ToolError with the closest
// names on a miss, and when a user preset file cannot be read.
std::string presetText(const PluginSession& session, const std::string& name);

}  // namespace session
