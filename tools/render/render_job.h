// What one run of vexa-render does, from the parsed command line to the
// files and the summary: load the plug-in, bring it to its setting, list,
// save the setting, or render a file or the demo.
#pragma once

#include "tools/render/options.h"

namespace render {

// Throws ToolError (or UsageError) for anything the user has to change;
// nothing is written then.
void runJob(const Options& options);

}  // namespace render
