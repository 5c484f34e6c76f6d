// --survey: the demo music through every factory preset, and how loud what
// each one adds is, against the music: a table to choose a preset by ear
// on, and the figures the demo's default stands on.
#pragma once

#include "tools/render/options.h"

namespace render {

// Prints the table on standard output. Throws ToolError when the module is
// not Vexa (only its factory presets are known) or a setting is refused.
void runSurvey(const Options& options);

}  // namespace render
