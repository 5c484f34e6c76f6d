// --automate KEY=T:V,T:V,...: parameter changes at given times, which the
// renderer sends as parameter-value events at their exact sample inside the
// blocks. Each point sets the value from its time on (a step).
#pragma once

#include <clapabi/clapabi.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/session/plugin_session.h"

namespace render {

struct ParamChange {
  std::uint64_t frame = 0;  // in the input's timeline
  clapabi::Id id = clapabi::kInvalidId;
  double value = 0.0;
};

// Reads every --automate text against the plug-in: keys, times (seconds, 0
// or later) and values in the parameter's text form. The changes come back
// ordered by frame; changes at one frame keep the order they were given in.
// Throws ToolError for a malformed text, an unknown key or a bad value.
std::vector<ParamChange> readAutomation(const session::PluginSession& session,
                                        const std::vector<std::string>& lanes, double sampleRate);

}  // namespace render
