// The command line of vexa-editor, read into one plain record.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/session/tool_error.h"

namespace editor_tool {

using session::UsageError;

// One scripted input for screenshots, in editor pixels.
struct ScriptStep {
  enum class Kind { Move, Click, RightClick } kind = Kind::Click;
  int x = 0;
  int y = 0;
};

struct Options {
  bool help = false;
  std::optional<std::string> module;  // default: the built velmo-vexa.clap
  std::optional<std::string> stateFile;
  std::optional<std::string> preset;
  std::optional<double> zoom;  // 0.5 .. 3
  bool silent = false;         // no demo signal
  // Screenshot: after settleTicks timer ticks, the steps in order (each
  // followed by a few ticks), then the window's picture is written and the
  // editor closes.
  std::optional<std::string> screenshot;
  std::vector<ScriptStep> steps;
  int settleTicks = 90;
};

// Throws UsageError for an unknown option, a missing or ill-formed value, or
// a value option given twice.
Options parseOptions(const std::vector<std::string>& args);

const char* usageText();

}  // namespace editor_tool
