// vexa-editor's host: the plug-in's editor embedded in a top-level window of
// ours, driven by a 16 ms timer, with the window following the editor's
// resize requests and the user's resizes going to the editor.
#pragma once

#include <string>
#include <string_view>

#include "tools/editor/editor_options.h"

namespace editor_tool {

// Runs until the window is closed (or the screenshot is written). Throws
// session::ToolError for a module, preset or state that cannot be used and
// for an editor that does not open.
void runEditor(const Options& options);

// The state text with the line of key replaced by key=value (or added at the
// end): how a host that only knows the plug-in's state opens the editor at
// another zoom, or names the preset it loaded.
std::string withSetting(const std::string& state, std::string_view key, std::string_view value);
std::string withZoom(const std::string& state, double zoom);

}  // namespace editor_tool
