// What the tests of vexa-render stand on: the built tool run as a separate
// program in a private folder, audio files written and read back through
// libsndfile, test signals, and the same module driven directly through the
// host library, to say what the tool's output must be.
#pragma once

#include <sndfile.h>

#include <clapabi/clapabi.h>
#include <clapabi/presets.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tools/host/events.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"
#include "tools/host/run.h"

namespace render_test {

namespace fs = std::filesystem;
using host::Signal;

// Built files, named by the build.
std::string toolPath();
std::string vexaModulePath();
std::string gainDelayModulePath();
std::string instrumentModulePath();  // the test module listing no audio effect
std::string monoModulePath();        // the test module with mono ports
std::string keysModulePath();        // the test module publishing parameter keys

// A fresh folder under the system's temporary folder, removed with all it
// holds when the test ends. Each holds a "presets" folder that every run of
// the tool gets as KIT_PRESETS; while it lives, plug-ins made in the test
// itself use it too, so no test reads or writes the user's own presets.
class TempFolder {
 public:
  TempFolder();  // throws std::runtime_error when no folder can be made

  const fs::path& path() const { return folder_.path(); }
  fs::path operator/(const std::string& name) const { return folder_ / name; }
  fs::path presets() const { return folder_ / "presets"; }

 private:
  test_support::TempFolder folder_{"vexa-render-test"};
  test_support::ScopedEnv presetsVariable_{"KIT_PRESETS", presets().string()};
};

struct ToolRun {
  int status = -1;  // exit status; -1 when it died by a signal
  std::string out;
  std::string err;  // on a terminal run: everything the terminal showed
  long peakKilobytes = 0;  // the largest resident memory the program had
};

// Runs vexa-render with the arguments, KIT_PRESETS pointing into the folder
// and the folder as working directory; standard input is empty.
ToolRun runTool(const TempFolder& folder, const std::vector<std::string>& args);
// The same with standard output sent to a file, opened for writing as it
// is (neither made nor emptied first).
ToolRun runToolWithOutputTo(const TempFolder& folder, const std::vector<std::string>& args,
                            const fs::path& standardOutput);
// Starts the tool without waiting for it (its output goes nowhere); the
// caller ends it with stopTool, which returns the signal that ended it, or 0
// when it exited by itself.
int startTool(const TempFolder& folder, const std::vector<std::string>& args);
int stopTool(int pid, int signal);
// The same with standard output and error on a terminal of its own.
ToolRun runToolOnTerminal(const TempFolder& folder, const std::vector<std::string>& args);

struct AudioFile {
  Signal channels;
  int sampleRate = 0;
  int format = 0;
  std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

inline constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

void writeAudio(const fs::path& path, const Signal& channels, int sampleRate,
                int format = kFloatWav);
AudioFile readAudio(const fs::path& path);
// A long file written a piece at a time, so that the test itself stays
// small: testSignal's kind of sound, `frames` long.
void writeLongAudio(const fs::path& path, std::size_t channels, std::uint64_t frames,
                    int sampleRate, int format);
// The frames a file's header gives, without reading the samples.
std::uint64_t audioFrames(const fs::path& path);
using test_support::fileBytes;
using test_support::folderNames;
using test_support::writeFile;

// Noise and tones at about -12 dBFS, different in each channel, the same
// for the same seed.
Signal testSignal(std::size_t channels, std::size_t frames, int sampleRate, unsigned seed = 1);
// Frames [from, to) of every channel.
Signal slice(const Signal& signal, std::size_t from, std::size_t to);
Signal joined(const Signal& a, const Signal& b);
Signal stereoOf(const Signal& mono);

// One change at an absolute input frame.
struct Change {
  std::uint64_t frame;
  clapabi::Id id;
  double value;
};

// Vexa's id of a parameter key, and the state text of a factory preset.
clapabi::Id vexaParam(const std::string& key);
std::string factoryPresetText(const std::string& name);
// --set arguments that switch every band of Vexa off, so nothing is added.
std::vector<std::string> bandsOff();
// Those, then the arguments.
std::vector<std::string> withBandsOff(const std::vector<std::string>& args);

// The module driven by hand, as the tool should drive it.
class DirectPlugin {
 public:
  DirectPlugin(const std::string& modulePath, const std::string& pluginId);
  ~DirectPlugin();

  host::Instance& instance() { return *instance_; }
  bool loadState(const std::string& text) { return instance_->loadState(text); }
  // A factory preset by its name, as a host's preset browser loads it.
  bool loadFactoryPreset(const std::string& name) {
    return instance_->loadPresetFrom(clapabi::kPresetLocationPlugin, nullptr, name.c_str());
  }
  void set(clapabi::Id id, double value);
  std::optional<double> textToValue(clapabi::Id id, const std::string& text) const {
    return instance_->textToValue(id, text);
  }

  // Activates at the rate with blocks of `block` frames and plays the
  // stereo input with the changes. With compensation the input is followed
  // by latency frames of silence and the first latency frames of the result
  // are dropped, so the result is as long as the input.
  Signal run(const Signal& stereo, const std::vector<Change>& changes, int sampleRate,
             std::uint32_t block, bool compensate, std::uint32_t* latency = nullptr);

 private:
  std::unique_ptr<host::Module> module_;
  host::Host host_;
  std::unique_ptr<host::Instance> instance_;
};

}  // namespace render_test
