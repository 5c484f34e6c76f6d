// Bringing a fresh plug-in to the setting the user asked for, in the order a
// host would: the plug-in's defaults, a preset, a saved state, then single
// values. Presets and states go in through the plug-in's own state load,
// exactly as a host restores a project; single values through a params
// flush. All of it happens before activation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/render/options.h"
#include "tools/render/pending_file.h"
#include "tools/render/plugin_session.h"

namespace render {

struct SettingsRequest {
  std::optional<std::string> preset;
  std::optional<std::string> stateFile;
  std::vector<ValueSetting> sets;
};

// Throws RenderError for an unknown preset or parameter, a value that does
// not parse, and a state file that cannot be read or that the plug-in refuses.
void applySettings(PluginSession& session, const SettingsRequest& request);

// The plug-in's saved state, as a host would keep it in a project.
std::string savedState(PluginSession& session);

// Where --save-state writes: claimed before any work, so that a file that
// cannot be written fails at once; written and committed with the others.
std::unique_ptr<PendingFile> claimStateFile(const std::string& path);

}  // namespace render
