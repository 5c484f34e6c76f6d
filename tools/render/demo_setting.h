// What --demo plays when it is given no preset or state. The factory
// presets are made for real mixes and add little to the demo's clean synth
// music (about 23 dB or more below it, see --survey); "Snarl" with its band
// at full Amount adds a part that is plainly heard, a good 17 dB below the
// music, without drowning it.
#pragma once

#include <string>

#include "tools/render/options.h"
#include "tools/session/plugin_session.h"

namespace render {

// The plug-in whose factory presets the demo and the survey play.
inline constexpr const char* kVexaId = "io.vmo.vexa";
inline bool isVexa(const session::PluginSession& session) { return session.pluginId() == kVexaId; }

inline constexpr const char* kDemoPreset = "Snarl";

inline session::ValueSetting demoAmount() {
  return {"band1_amount", "100", "--set band1_amount=100"};
}

// "the factory preset "Snarl" with --set band1_amount=100", for summaries.
inline std::string demoSettingText() {
  return std::string("the factory preset \"") + kDemoPreset + "\" with " + demoAmount().option;
}

}  // namespace render
