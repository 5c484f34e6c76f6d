// Bringing a fresh plug-in to the setting the user asked for, in the order a
// host would: the plug-in's defaults, a preset, a saved state, then single
// values. A preset goes in as a host's preset browser loads it (see
// preset_catalog.h), a state through the plug-in's own state load, exactly
// as a host restores a project, and single values through a params flush.
// All of it happens before activation.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/session/plugin_session.h"
#include "tools/session/value_setting.h"

namespace session {

struct SettingsRequest {
  std::optional<std::string> preset;
  std::optional<std::string> stateFile;
  std::vector<ValueSetting> sets;
};

// Throws ToolError for an unknown preset or parameter, a value that does
// not parse, and a state file that cannot be read or that the plug-in refuses.
void applySettings(PluginSession& session, const SettingsRequest& request);

// The plug-in's saved state, as a host would keep it in a project.
std::string savedState(PluginSession& session);

}  // namespace session
