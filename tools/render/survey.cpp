#include "tools/render/survey.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/demo/demo_music.h"
#include "tools/render/automation.h"
#include "tools/render/demo_setting.h"
#include "tools/render/levels.h"
#include "tools/render/listing.h"
#include "tools/render/render_streams.h"
#include "tools/render/renderer.h"
#include "tools/session/plugin_session.h"
#include "tools/session/preset_catalog.h"
#include "tools/session/settings.h"
#include "tools/session/tool_error.h"

namespace render {

using session::PluginSession;
using session::PresetListing;
using session::SettingsRequest;
using session::ToolError;
using session::ValueSetting;
using session::applySettings;
using session::defaultModulePath;
using session::listPresets;
using session::quoted;

namespace {

struct Played {
  Level music, added;
};

// A fresh plug-in for each setting, so that none inherits another's values.
Played play(const Options& o, const host::Signal& music, const SettingsRequest& request) {
  PluginSession session(o.module ? *o.module : defaultModulePath(), kToolName);
  applySettings(session, request);
  const std::vector<ParamChange> changes =
      readAutomation(session, o.automations, demo::kSampleRate);
  SignalSource source(music, nullptr);
  OutputSink sink(2, nullptr, nullptr);
  renderStream(session, source, sink, changes, {demo::kSampleRate, o.blockSize, o.compensate});
  return {source.level(), sink.addedLevel()};
}

// Vexa's factory presets, as its provider lists them.
std::vector<PresetListing> factoryPresets(const Options& o) {
  const PluginSession session(o.module ? *o.module : defaultModulePath(), kToolName);
  if (!isVexa(session))
    throw ToolError("--survey plays Vexa's factory presets, and " + quoted(session.pluginName()) +
                    " is not Vexa");
  std::vector<PresetListing> presets = listPresets(session);
  std::erase_if(presets, [](const PresetListing& p) { return p.user; });
  return presets;
}

std::string belowText(const Played& p) {
  if (!(p.added.rms > 0.0)) return "nothing added";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f dB", -decibelsOver(p.added.rms, p.music.rms));
  return text;
}

}  // namespace

void runSurvey(const Options& o) {
  const host::Signal music = demo::music(demo::kSampleRate);
  std::vector<std::vector<std::string>> rows{
      {"preset", "category", "added peak", "added RMS", "below the music"}};
  Level musicLevel;
  const auto row = [&](const std::string& name, const std::string& category,
                       const SettingsRequest& request) {
    const Played p = play(o, music, request);
    musicLevel = p.music;
    rows.push_back({name, category, dbfs(p.added.peak), dbfs(p.added.rms), belowText(p)});
  };
  for (const PresetListing& preset : factoryPresets(o))
    row(preset.name, preset.category, {preset.name, std::nullopt, o.sets});
  std::vector<ValueSetting> demo{demoAmount()};
  demo.insert(demo.end(), o.sets.begin(), o.sets.end());
  row(std::string(kDemoPreset) + " with " + demoAmount().param + "=" + demoAmount().value,
      "(--demo)", {kDemoPreset, std::nullopt, demo});

  std::printf("What each factory preset adds to the demo music (RMS %s, peak %s):\n",
              dbfs(musicLevel.rms).c_str(), dbfs(musicLevel.peak).c_str());
  printTable(rows);
}

}  // namespace render
