#include "tools/render/render_job.h"

#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "tools/render/audio_file.h"
#include "tools/render/automation.h"
#include "tools/render/demo_music.h"
#include "tools/render/levels.h"
#include "tools/render/listing.h"
#include "tools/render/output_format.h"
#include "tools/render/pending_file.h"
#include "tools/render/plugin_session.h"
#include "tools/render/progress.h"
#include "tools/render/render_error.h"
#include "tools/render/renderer.h"
#include "tools/render/settings.h"
#include "tools/render/stereo.h"
#include "tools/render/summary.h"

namespace render {

namespace {

constexpr const char* kDemoPreset = "Mix Sparkle";

void note(const Options& o, const std::string& text) {
  if (!o.quiet) std::fprintf(stderr, "vexa-render: %s\n", text.c_str());
}

class Observer final : public RenderObserver {
 public:
  Observer(const Options& options, ProgressBar& bar) : options_(options), bar_(bar) {}
  void progress(std::uint64_t done, std::uint64_t total) override { bar_.update(done, total); }
  void restarted(const Restart& r, double rate) override {
    bar_.clear();
    char text[200];
    std::snprintf(text, sizeof text,
                  "the plug-in asked for a restart; deactivated and re-activated it at %.3f s "
                  "(latency %u -> %u samples)",
                  static_cast<double>(r.frame) / rate, r.latencyBefore, r.latencyAfter);
    note(options_, text);
  }

 private:
  const Options& options_;
  ProgressBar& bar_;
};

// Where the demo's two files go; the folder is made when missing.
struct DemoFiles {
  std::string dry, wet;
};

DemoFiles demoFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder))
    throw RenderError("cannot make the folder " + quoted(folder) +
                      (ec ? ": " + ec.message() : ": a file of that name is in the way"));
  return {(fs::path(folder) / "demo-dry.wav").string(), (fs::path(folder) / "demo-vexa.wav").string()};
}

void warnUnusedChanges(const Options& o, const std::vector<ParamChange>& changes,
                       std::size_t frames, int rate) {
  std::size_t late = 0;
  for (const ParamChange& c : changes) late += c.frame >= frames ? 1 : 0;
  if (late == 0) return;
  char text[160];
  std::snprintf(text, sizeof text,
                "%zu automation point(s) lie at or after the end of the input (%.3f s) and are "
                "not used",
                late, static_cast<double>(frames) / rate);
  note(o, text);
}

Summary summarise(const AudioData& input, const AudioData& output, const RenderResult& result,
                  bool compensated, const std::string& inputName, const std::string& outputName) {
  Summary s;
  s.input = inputName;
  s.output = outputName;
  s.inputFormat = formatName(input.format);
  s.outputFormat = formatName(output.format);
  const int sub = output.format & SF_FORMAT_SUBMASK;
  s.outputIsFloat = sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
  s.sampleRate = input.sampleRate;
  s.channels = input.channels.size();
  s.seconds = static_cast<double>(input.frames()) / input.sampleRate;
  s.in = measure(input.channels);
  s.out = measure(output.channels);
  s.added = measureAdded(output.channels, input.channels, result.alignment);
  s.latency = result.latency;
  s.finalLatency = result.restarts.empty() ? result.latency : result.restarts.back().latencyAfter;
  s.compensated = compensated;
  s.restarts = result.restarts.size();
  s.cpuSeconds = result.cpuSeconds;
  return s;
}

}  // namespace

void runJob(const Options& o) {
  // The input first: a wrong file is the commonest mistake and costs no plug-in.
  AudioData input;
  if (o.input) input = readAudioFile(*o.input);

  PluginSession session(o.module ? *o.module : defaultModulePath());
  SettingsRequest request{o.preset, o.stateFile, o.sets};
  if (o.demoFolder && !o.preset && !o.stateFile && session.isVexa()) request.preset = kDemoPreset;
  applySettings(session, request);
  // The setting as it stands now, before automation moves it.
  std::optional<std::string> state;
  std::unique_ptr<PendingFile> stateFile;
  if (o.saveStateFile) {
    state = savedState(session);
    stateFile = claimStateFile(*o.saveStateFile);
  }

  if (o.listPresets || o.listParams || (!o.input && !o.demoFolder)) {
    if (o.listPresets) printPresets(session);
    if (o.listParams) printParams(session);
    if (stateFile) {
      stateFile->write(*state);
      stateFile->commit();
      note(o, "saved the setting to " + *o.saveStateFile);
    }
    return;
  }

  if (o.demoFolder) {
    input.channels = demoMusic(kDemoSampleRate);
    input.sampleRate = kDemoSampleRate;
    input.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  }
  const int format = outputFormat(input.format, o.bits, o.container,
                                  static_cast<int>(input.channels.size()), input.sampleRate);
  const std::vector<ParamChange> changes =
      readAutomation(session, o.automations, input.sampleRate);

  // Claim the outputs before the work, so an unwritable one fails at once.
  std::unique_ptr<PendingFile> dryFile;
  std::unique_ptr<PendingFile> outFile;
  if (o.demoFolder) {
    const DemoFiles files = demoFiles(*o.demoFolder);
    dryFile = std::make_unique<PendingFile>(files.dry);
    outFile = std::make_unique<PendingFile>(files.wet);
  } else {
    outFile = std::make_unique<PendingFile>(*o.output);
  }

  warnUnusedChanges(o, changes, input.frames(), input.sampleRate);
  const double seconds = static_cast<double>(input.frames()) / input.sampleRate;
  RenderResult result;
  {
    ProgressBar bar(progressWanted(o.quiet, seconds), input.sampleRate);
    Observer observer(o, bar);
    RenderSettings settings{static_cast<double>(input.sampleRate), o.blockSize, o.compensate};
    result = renderSignal(session, toStereo(input.channels), changes, settings, &observer);
  }

  AudioData output;
  output.channels = toChannels(result.output, input.channels.size());
  output.sampleRate = input.sampleRate;
  output.format = format;
  if (dryFile) {
    AudioData dry = input;
    dry.format = format;
    writeAudioFile(*dryFile, dry);
  }
  writeAudioFile(*outFile, output);
  if (stateFile) stateFile->write(*state);
  // Only now that every file is whole does any of them replace its target.
  for (PendingFile* file : {dryFile.get(), outFile.get(), stateFile.get()})
    if (file != nullptr) file->commit();

  for (const std::string& broken : session.misuse())
    note(o, "the plug-in broke a host rule: " + broken);
  if (o.quiet) return;
  printSummary(summarise(input, output, result, o.compensate,
                         dryFile ? dryFile->target() : *o.input, outFile->target()));
  if (state) std::printf("  setting  saved to %s\n", o.saveStateFile->c_str());
}

}  // namespace render
