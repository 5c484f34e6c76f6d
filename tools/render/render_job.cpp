#include "tools/render/render_job.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "tools/demo/demo_music.h"
#include "tools/render/audio_file.h"
#include "tools/render/automation.h"
#include "tools/render/demo_setting.h"
#include "tools/render/levels.h"
#include "tools/render/listing.h"
#include "tools/render/output_format.h"
#include "tools/render/pending_file.h"
#include "tools/render/progress.h"
#include "tools/render/render_streams.h"
#include "tools/render/renderer.h"
#include "tools/render/same_file_check.h"
#include "tools/render/summary.h"
#include "tools/render/survey.h"
#include "tools/session/plugin_session.h"
#include "tools/session/settings.h"
#include "tools/session/tool_error.h"

namespace render {

using session::PluginSession;
using session::SettingsRequest;
using session::ToolError;
using session::applySettings;
using session::defaultModulePath;
using session::quoted;
using session::savedState;

namespace {

void note(const Options& o, const std::string& text) {
  if (!o.quiet) std::fprintf(stderr, "vexa-render: %s\n", text.c_str());
}

// Damaged input is worth a word even to a quiet run.
void warn(const std::string& text) { std::fprintf(stderr, "vexa-render: warning: %s\n", text.c_str()); }

std::string seconds(std::uint64_t frames, int rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(frames) / rate);
  return text;
}

class Observer final : public RenderObserver {
 public:
  Observer(const Options& options, ProgressBar& bar, std::uint64_t total)
      : options_(options), bar_(bar), total_(total) {}
  void progress(std::uint64_t done) override { bar_.update(done, total_); }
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
  std::uint64_t total_;
};

// Standard output takes audio only where libsndfile can finish the file:
// anywhere it can seek back to the header, and in a pipe only as FLAC,
// whose header may stay open.
void checkStandardOutput(int format) {
  struct stat st {};
  if (::fstat(STDOUT_FILENO, &st) != 0)
    throw ToolError(std::string("cannot write to standard output: ") + std::strerror(errno));
  if (::isatty(STDOUT_FILENO) == 1)
    throw ToolError(
        "standard output is a terminal; send it to a file or a pipe "
        "(vexa-render in.wav - > out.wav)");
  const bool pipe = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
  if (pipe && (format & SF_FORMAT_TYPEMASK) != SF_FORMAT_FLAC)
    throw ToolError("cannot write " + formatName(format) +
                    " to a pipe: its header is finished at the end, which a pipe cannot take "
                    "back; give --out-format flac, or send standard output to a file");
}

// Where one audio output goes: a pending file that replaces its target
// once complete, or standard output.
class AudioOutput {
 public:
  AudioOutput(const std::string& path, int format, int rate, std::size_t channels) : path_(path) {
    if (path == kStandardOutput) {
      checkStandardOutput(format);
      writer_ = std::make_unique<AudioWriter>(STDOUT_FILENO, format, rate, channels,
                                              [](const std::string& why) {
                                                return "cannot write to standard output: " + why;
                                              });
      return;
    }
    pending_ = std::make_unique<PendingFile>(path);
    PendingFile* pending = pending_.get();
    writer_ = std::make_unique<AudioWriter>(
        pending->fd(), format, rate, channels,
        [pending](const std::string& why) { return pending->failure(why); });
  }

  AudioWriter& writer() { return *writer_; }
  bool toStandardOutput() const { return !pending_; }
  std::string shown() const { return pending_ ? path_ : "standard output"; }
  void finish() { writer_->close(); }
  void commit() {
    if (pending_) pending_->commit();
  }

 private:
  std::string path_;
  // The writer goes first: it must never outlive the descriptor it writes to.
  std::unique_ptr<PendingFile> pending_;
  std::unique_ptr<AudioWriter> writer_;
};

// Where the demo's files go; the folder is made when missing.
struct DemoFiles {
  std::string dry, wet, added;
};

DemoFiles demoFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path at(folder);
  return {(at / "demo-dry.wav").string(), (at / "demo-vexa.wav").string(),
          (at / "demo-added.wav").string()};
}

void makeFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder))
    throw ToolError("cannot make the folder " + quoted(folder) +
                    (ec ? ": " + ec.message() : ": a file of that name is in the way"));
}

// Every file the command line names, what is read first.
std::vector<ArgumentFile> argumentFiles(const Options& o) {
  std::vector<ArgumentFile> files;
  if (o.input) files.push_back({*o.input, "the input", "", false, std::nullopt});
  if (o.stateFile) files.push_back({*o.stateFile, "the --state file", "", false, std::nullopt});
  if (o.module) files.push_back({*o.module, "the module", "", false, std::nullopt});
  if (o.output && *o.output == kStandardOutput) {
    // Only a file that standard output was sent to can be the same as another.
    if (const auto id = identityOfDescriptor(STDOUT_FILENO))
      files.push_back({*o.output, "standard output", "", true, id});
  } else if (o.output) {
    files.push_back({*o.output, "the output", "", true, std::nullopt});
  }
  if (o.demoFolder) {
    const DemoFiles demo = demoFiles(*o.demoFolder);
    for (const std::string& path : {demo.dry, demo.wet, demo.added})
      files.push_back({path, "the output", "", true, std::nullopt});
  }
  if (o.saveStateFile)
    files.push_back({*o.saveStateFile, "the state file", "the state file", true, std::nullopt});
  return files;
}

void warnUnusedChanges(const Options& o, const std::vector<ParamChange>& changes,
                       std::uint64_t frames, int rate) {
  std::size_t late = 0;
  for (const ParamChange& c : changes) late += c.frame >= frames ? 1 : 0;
  if (late == 0) return;
  note(o, std::to_string(late) + " automation point(s) lie at or after the end of the input (" +
              seconds(frames, rate) + ") and are not used");
}

void warnDamage(const AudioReader& reader) {
  if (reader.endedEarly())
    warn(quoted(reader.path()) + " is shorter than its header says: " +
         std::to_string(reader.framesRead()) + " of " + std::to_string(*reader.statedFrames()) +
         " frames (" + seconds(reader.framesRead(), reader.sampleRate()) + " of " +
         seconds(*reader.statedFrames(), reader.sampleRate()) + "); rendered what it holds");
  if (reader.nonFiniteSamples() > 0)
    warn(quoted(reader.path()) + " holds " + std::to_string(reader.nonFiniteSamples()) +
         " non-finite sample(s) (NaN or infinity); the plug-in got them as they are, and the "
         "levels leave them out");
}

}  // namespace

void runJob(const Options& o) {
  refuseSameFiles(argumentFiles(o));
  if (o.survey) {
    runSurvey(o);
    return;
  }
  // The input first: a wrong file is the commonest mistake and costs no plug-in.
  std::unique_ptr<AudioReader> reader;
  if (o.input) reader = std::make_unique<AudioReader>(*o.input);

  PluginSession session(o.module ? *o.module : defaultModulePath(), kToolName);
  SettingsRequest request{o.preset, o.stateFile, o.sets};
  const bool demoDefault = o.demoFolder && !o.preset && !o.stateFile && isVexa(session);
  if (demoDefault) {
    request.preset = kDemoPreset;
    request.sets.insert(request.sets.begin(), demoAmount());
  }
  applySettings(session, request);
  // The setting as it stands now, before automation moves it.
  std::optional<std::string> state;
  std::unique_ptr<PendingFile> stateFile;
  if (o.saveStateFile) {
    state = savedState(session);
    // Claimed before any work, so that a file that cannot be written fails
    // at once; written and committed with the others.
    stateFile = std::make_unique<PendingFile>(*o.saveStateFile, "the state file");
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

  const int rate = reader ? reader->sampleRate() : demo::kSampleRate;
  const std::size_t channels = reader ? reader->channels() : 2;
  const int inputFormat = reader ? reader->format() : SF_FORMAT_WAV | SF_FORMAT_PCM_24;
  const int format =
      outputFormat(inputFormat, o.bits, o.container, static_cast<int>(channels), rate);
  const std::vector<ParamChange> changes = readAutomation(session, o.automations, rate);

  // Claim the outputs before the work, so an unwritable one fails at once.
  std::unique_ptr<AudioOutput> dry, out, added;
  std::optional<DemoFiles> demo;
  if (o.demoFolder) {
    makeFolder(*o.demoFolder);
    demo = demoFiles(*o.demoFolder);
    dry = std::make_unique<AudioOutput>(demo->dry, format, rate, channels);
    out = std::make_unique<AudioOutput>(demo->wet, format, rate, channels);
    added = std::make_unique<AudioOutput>(demo->added, format, rate, channels);
  } else {
    out = std::make_unique<AudioOutput>(*o.output, format, rate, channels);
  }

  const host::Signal music = demo ? demo::music(demo::kSampleRate) : host::Signal{};
  std::unique_ptr<FileSource> fileSource;
  std::unique_ptr<SignalSource> musicSource;
  StereoSource* source = nullptr;
  if (reader) {
    source = (fileSource = std::make_unique<FileSource>(*reader)).get();
  } else {
    source = (musicSource = std::make_unique<SignalSource>(music, &dry->writer())).get();
  }
  OutputSink sink(channels, &out->writer(), added ? &added->writer() : nullptr);

  const std::uint64_t stated = reader ? reader->statedFrames().value_or(0) : music[0].size();
  RenderResult result;
  {
    ProgressBar bar(progressWanted(o.quiet, static_cast<double>(stated) / rate), rate);
    Observer observer(o, bar, stated);
    const RenderSettings settings{static_cast<double>(rate), o.blockSize, o.compensate};
    result = renderStream(session, *source, sink, changes, settings, &observer);
  }

  for (AudioOutput* file : {dry.get(), out.get(), added.get()})
    if (file != nullptr) file->finish();
  if (stateFile) stateFile->write(*state);
  // Only now that every file is whole does any of them replace its target.
  for (AudioOutput* file : {dry.get(), out.get(), added.get()})
    if (file != nullptr) file->commit();
  if (stateFile) stateFile->commit();

  if (reader) warnDamage(*reader);
  warnUnusedChanges(o, changes, result.frames, rate);
  for (const std::string& broken : session.misuse())
    note(o, "the plug-in broke a host rule: " + broken);
  if (o.quiet) return;

  Summary s;
  s.input = demo ? demo->dry : *o.input;
  s.inputWord = demo ? "music" : "input";
  s.output = out->shown();
  s.inputFormat = formatName(inputFormat);
  s.outputFormat = formatName(format);
  const int sub = format & SF_FORMAT_SUBMASK;
  s.outputIsFloat = sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
  s.sampleRate = rate;
  s.channels = channels;
  s.seconds = static_cast<double>(result.frames) / rate;
  s.in = fileSource ? fileSource->level() : musicSource->level();
  s.out = sink.outputLevel();
  s.added = sink.addedLevel();
  s.latency = result.latency;
  s.finalLatency = result.restarts.empty() ? result.latency : result.restarts.back().latencyAfter;
  s.compensated = o.compensate;
  s.restarts = result.restarts.size();
  s.cpuSeconds = result.cpuSeconds;
  // Standard output carries the audio, so the words go to standard error.
  std::FILE* words = out->toStandardOutput() ? stderr : stdout;
  printSummary(s, words);
  if (demoDefault) std::fprintf(words, "  setting  %s\n", demoSettingText().c_str());
  if (added) std::fprintf(words, "  added    written to %s\n", demo->added.c_str());
  if (state) std::fprintf(words, "  setting  saved to %s\n", o.saveStateFile->c_str());
}

}  // namespace render
