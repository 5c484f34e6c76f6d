#include "tools/render/survey.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/render/automation.h"
#include "tools/render/demo_music.h"
#include "tools/render/demo_setting.h"
#include "tools/render/levels.h"
#include "tools/render/listing.h"
#include "tools/render/plugin_session.h"
#include "tools/render/render_error.h"
#include "tools/render/render_streams.h"
#include "tools/render/renderer.h"
#include "tools/render/settings.h"
#include "vexa/tables/factory_presets.h"

namespace render {

namespace {

struct Played {
  Level music, added;
};

// A fresh plug-in for each setting, so that none inherits another's values.
Played play(const Options& o, const host::Signal& music, const SettingsRequest& request) {
  PluginSession session(o.module ? *o.module : defaultModulePath());
  if (!session.isVexa())
    throw RenderError("--survey plays Vexa's factory presets, and " + quoted(session.pluginName()) +
                      " is not Vexa");
  applySettings(session, request);
  const std::vector<ParamChange> changes = readAutomation(session, o.automations, kDemoSampleRate);
  SignalSource source(music, nullptr);
  OutputSink sink(2, nullptr, nullptr);
  renderStream(session, source, sink, changes, {kDemoSampleRate, o.blockSize, o.compensate});
  return {source.level(), sink.addedLevel()};
}

std::string belowText(const Played& p) {
  if (!(p.added.rms > 0.0)) return "nothing added";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f dB", -decibelsOver(p.added.rms, p.music.rms));
  return text;
}

}  // namespace

void runSurvey(const Options& o) {
  const host::Signal music = demoMusic(kDemoSampleRate);
  std::vector<std::vector<std::string>> rows{
      {"preset", "category", "added peak", "added RMS", "below the music"}};
  Level musicLevel;
  const auto row = [&](const std::string& name, const std::string& category,
                       const SettingsRequest& request) {
    const Played p = play(o, music, request);
    musicLevel = p.music;
    rows.push_back({name, category, dbfs(p.added.peak), dbfs(p.added.rms), belowText(p)});
  };
  for (const kit::FactoryPreset& preset : vexa::factoryPresets())
    row(std::string(preset.name), std::string(preset.category),
        {std::string(preset.name), std::nullopt, o.sets});
  std::vector<ValueSetting> demo{demoAmount()};
  demo.insert(demo.end(), o.sets.begin(), o.sets.end());
  row(std::string(kDemoPreset) + " with " + demoAmount().param + "=" + demoAmount().value,
      "(--demo)", {kDemoPreset, std::nullopt, demo});

  std::printf("What each factory preset adds to the demo music (RMS %s, peak %s):\n",
              dbfs(musicLevel.rms).c_str(), dbfs(musicLevel.peak).c_str());
  printTable(rows);
}

}  // namespace render
