// The presets a plug-in offers, found as a host's preset browser finds them:
// through the module's preset-discovery providers, and loaded through the
// plug-in's preset-load extension. A module without a provider is offered
// the user presets in the framework's preset folder of its plug-in's id,
// which go in through its state load.
#pragma once

#include <clapabi/presets.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/session/plugin_session.h"

namespace session {

struct PresetListing {
  std::string name;
  std::string category;  // the preset's features; "User" for user presets
  bool user = false;
  // Where the plug-in loads it from: a location kind with the file or the
  // load key inside the module.
  std::uint32_t locationKind = clapabi::kPresetLocationPlugin;
  std::string location;
  std::string loadKey;
};

// The presets for the session's plug-in: those that are not the user's (the
// factory's) in the order the provider reports them, then the user's by
// name. Throws ToolError when a provider cannot be opened.
std::vector<PresetListing> listPresets(const PluginSession& session);

// Loads the preset with exactly this name (the factory's before the user's,
// as the plug-in itself looks them up). Throws ToolError with the closest
// names on a miss, and with the plug-in's own message when it refuses.
void loadPreset(PluginSession& session, const std::string& name);

}  // namespace session
