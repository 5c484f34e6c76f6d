#include "tests/render/render_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <system_error>

#include "kit/values/param_info.h"
#include "vexa/tables/factory_presets.h"
#include "vexa/tables/param_table.h"

namespace render_test {

std::string toolPath() { return VEXA_RENDER_TOOL; }
std::string vexaModulePath() { return VEXA_RENDER_VEXA_MODULE; }
std::string gainDelayModulePath() { return VEXA_RENDER_GAIN_DELAY_MODULE; }
std::string instrumentModulePath() { return VEXA_RENDER_INSTRUMENT_MODULE; }
std::string monoModulePath() { return VEXA_RENDER_MONO_MODULE; }
std::string keysModulePath() { return VEXA_RENDER_KEYS_MODULE; }

// ---- folders and files ------------------------------------------------------

TempFolder::TempFolder() {
  if (!folder_.ok()) throw std::runtime_error("no temporary folder");
  fs::create_directory(presets());
}

// ---- running the tool ---------------------------------------------------------

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(120);

std::vector<char*> argvOf(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

[[noreturn]] void execTool(const TempFolder& folder, std::vector<std::string> args) {
  args.insert(args.begin(), toolPath());
  std::vector<char*> argv = argvOf(args);
  ::setenv("KIT_PRESETS", folder.presets().c_str(), 1);
  if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

int waitStatus(pid_t pid, long* peakKilobytes = nullptr) {
  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (peakKilobytes != nullptr) *peakKilobytes = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads every descriptor until all are closed (or fail), within the limit.
void drain(std::vector<std::pair<int, std::string*>> sources, pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  while (!sources.empty()) {
    std::vector<pollfd> fds;
    for (auto& s : sources) fds.push_back({s.first, POLLIN, 0});
    const int ready = ::poll(fds.data(), fds.size(), 1000);
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      break;
    }
    if (ready <= 0) continue;
    for (std::size_t i = fds.size(); i-- > 0;) {
      if (fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sources[i].second->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  for (auto& s : sources) ::close(s.first);
}

}  // namespace

namespace {

// Standard output to the file when one is given, else into run.out.
ToolRun runWith(const TempFolder& folder, const std::vector<std::string>& args,
                const fs::path* standardOutput) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("no pipes");
  const int file = standardOutput != nullptr ? ::open(standardOutput->c_str(), O_WRONLY | O_CLOEXEC) : -1;
  if (standardOutput != nullptr && file < 0) throw std::runtime_error("cannot open " + standardOutput->string());
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, 0);
    ::dup2(file >= 0 ? file : out[1], 1);
    ::dup2(err[1], 2);
    execTool(folder, args);
  }
  if (file >= 0) ::close(file);
  ::close(out[1]);
  ::close(err[1]);
  ToolRun run;
  drain({{out[0], &run.out}, {err[0], &run.err}}, pid);
  run.status = waitStatus(pid, &run.peakKilobytes);
  return run;
}

}  // namespace

ToolRun runTool(const TempFolder& folder, const std::vector<std::string>& args) {
  return runWith(folder, args, nullptr);
}

ToolRun runToolWithOutputTo(const TempFolder& folder, const std::vector<std::string>& args,
                            const fs::path& standardOutput) {
  return runWith(folder, args, &standardOutput);
}

int startTool(const TempFolder& folder, const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nothing = ::open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) ::dup2(nothing, fd);
    execTool(folder, args);
  }
  return pid;
}

int stopTool(int pid, int signal) {
  ::kill(pid, signal);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

ToolRun runToolOnTerminal(const TempFolder& folder, const std::vector<std::string>& args) {
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) throw std::runtime_error("no terminal");
  if (pid == 0) execTool(folder, args);
  ToolRun run;
  drain({{terminal, &run.err}}, pid);  // ends with EIO once the program is gone
  run.status = waitStatus(pid);
  return run;
}

// ---- audio files ----------------------------------------------------------------

void writeAudio(const fs::path& path, const Signal& channels, int sampleRate, int format) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = static_cast<int>(channels.size());
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
  const std::size_t frames = channels[0].size();
  std::vector<float> interleaved(frames * channels.size());
  for (std::size_t i = 0; i < frames; ++i)
    for (std::size_t c = 0; c < channels.size(); ++c)
      interleaved[i * channels.size() + c] = channels[c][i];
  sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
}

AudioFile readAudio(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) throw std::runtime_error("cannot read " + path.string());
  AudioFile audio;
  audio.sampleRate = info.samplerate;
  audio.format = info.format;
  const auto channels = static_cast<std::size_t>(info.channels);
  audio.channels.assign(channels, {});
  // Read to the end rather than by the header's count, which a streamed
  // file leaves open.
  std::vector<float> interleaved(65536 * channels);
  for (sf_count_t got; (got = sf_readf_float(file, interleaved.data(), 65536)) > 0;)
    for (sf_count_t i = 0; i < got; ++i)
      for (std::size_t c = 0; c < channels; ++c)
        audio.channels[c].push_back(interleaved[static_cast<std::size_t>(i) * channels + c]);
  sf_close(file);
  return audio;
}

void writeLongAudio(const fs::path& path, std::size_t channels, std::uint64_t frames,
                    int sampleRate, int format) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = static_cast<int>(channels);
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
  // One second of sound, over and over.
  const Signal piece = testSignal(channels, static_cast<std::size_t>(sampleRate), sampleRate);
  std::vector<float> interleaved(piece[0].size() * channels);
  for (std::size_t i = 0; i < piece[0].size(); ++i)
    for (std::size_t c = 0; c < channels; ++c) interleaved[i * channels + c] = piece[c][i];
  for (std::uint64_t done = 0; done < frames;) {
    const auto n = static_cast<sf_count_t>(std::min<std::uint64_t>(piece[0].size(), frames - done));
    sf_writef_float(file, interleaved.data(), n);
    done += static_cast<std::uint64_t>(n);
  }
  sf_close(file);
}

std::uint64_t audioFrames(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) throw std::runtime_error("cannot read " + path.string());
  sf_close(file);
  return static_cast<std::uint64_t>(info.frames);
}

// ---- signals ---------------------------------------------------------------------

Signal testSignal(std::size_t channels, std::size_t frames, int sampleRate, unsigned seed) {
  Signal out(channels, std::vector<float>(frames));
  std::uint32_t state = 0x12345u * (seed + 1);
  for (std::size_t c = 0; c < channels; ++c)
    for (std::size_t i = 0; i < frames; ++i) {
      state = state * 1664525u + 1013904223u;
      const double noise = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
      const double t = static_cast<double>(i) / sampleRate;
      const double tone = std::sin(2.0 * M_PI * (220.0 * (c + 1) + 30.0 * seed) * t) +
                          0.5 * std::sin(2.0 * M_PI * 3100.0 * t);
      out[c][i] = static_cast<float>(0.15 * tone + 0.1 * noise);
    }
  return out;
}

Signal slice(const Signal& signal, std::size_t from, std::size_t to) {
  Signal out;
  for (const auto& channel : signal)
    out.emplace_back(channel.begin() + static_cast<std::ptrdiff_t>(from),
                     channel.begin() + static_cast<std::ptrdiff_t>(to));
  return out;
}

Signal joined(const Signal& a, const Signal& b) {
  Signal out = a;
  for (std::size_t c = 0; c < out.size(); ++c) out[c].insert(out[c].end(), b[c].begin(), b[c].end());
  return out;
}

Signal stereoOf(const Signal& mono) { return {mono[0], mono[0]}; }

// ---- Vexa's tables ----------------------------------------------------------------

clapabi::Id vexaParam(const std::string& key) {
  const kit::ParamInfo* row = kit::findParamByKey(vexa::paramTable(), key);
  if (row == nullptr) throw std::invalid_argument("no key " + key);
  return row->id;
}

std::string factoryPresetText(const std::string& name) {
  for (const kit::FactoryPreset& p : vexa::factoryPresets())
    if (p.name == name) return std::string(p.stateText);
  throw std::invalid_argument("no preset " + name);
}

std::vector<std::string> bandsOff() {
  return {"--set", "band1_on=off", "--set", "band2_on=off", "--set", "band3_on=off"};
}

std::vector<std::string> withBandsOff(const std::vector<std::string>& args) {
  std::vector<std::string> all = bandsOff();
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// ---- the module driven directly -----------------------------------------------------

DirectPlugin::DirectPlugin(const std::string& modulePath, const std::string& pluginId) {
  std::string error;
  module_ = host::Module::load(modulePath, error);
  if (!module_) throw std::runtime_error(error);
  instance_ = host::Instance::create(*module_, host_, pluginId, error);
  if (!instance_) throw std::runtime_error(error);
}

DirectPlugin::~DirectPlugin() { instance_.reset(); }

void DirectPlugin::set(clapabi::Id id, double value) {
  host::InputEventList in;
  in.add(host::makeParamValue(0, id, value));
  host::OutputEventList out;
  instance_->flush(in, out);
}

Signal DirectPlugin::run(const Signal& stereo, const std::vector<Change>& changes,
                         int sampleRate, std::uint32_t block, bool compensate,
                         std::uint32_t* latencyOut) {
  if (!instance_->active() && !instance_->activate(sampleRate, 1, block))
    throw std::runtime_error("activation failed");
  const std::uint32_t latency = instance_->latency().value_or(0);
  if (latencyOut != nullptr) *latencyOut = latency;
  const std::uint32_t pad = compensate ? latency : 0;
  Signal input = stereo;
  for (auto& channel : input) channel.resize(channel.size() + pad, 0.0f);
  host::InputEventList events;
  for (const Change& c : changes)
    if (c.frame < stereo[0].size())
      events.add(host::makeParamValue(static_cast<std::uint32_t>(c.frame), c.id, c.value));
  host::RunOptions options;
  options.blockSize = block;
  const host::RunResult result = host::process(*instance_, input, events, options);
  if (!result.ok) throw std::runtime_error("a process call failed");
  return slice(result.outputs[0], pad, pad + stereo[0].size());
}

}  // namespace render_test
