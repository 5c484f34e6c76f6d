#include "tools/render/options.h"

#include <charconv>
#include <functional>
#include <map>
#include <string_view>

#include "tools/session/tool_error.h"

namespace render {

using session::UsageError;
using session::ValueSetting;
using session::excerpt;
using session::quoted;

namespace {

template <class T>
void setOnce(std::optional<T>& slot, T value, const std::string& option) {
  if (slot) throw UsageError(option + " is given twice");
  slot = std::move(value);
}

void setFlagOnce(bool& flag, const std::string& option) {
  if (flag) throw UsageError(option + " is given twice");
  flag = true;
}

std::uint32_t parseBlockSize(const std::string& text) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 1 || value > 16384)
    throw UsageError("--block takes a whole number of frames from 1 to 16384, not " +
                     quoted(excerpt(text)));
  return value;
}

SampleBits parseBits(const std::string& text) {
  if (text == "16") return SampleBits::Int16;
  if (text == "24") return SampleBits::Int24;
  if (text == "32f") return SampleBits::Float32;
  throw UsageError("--bits takes 16, 24 or 32f, not " + quoted(excerpt(text)));
}

Container parseContainer(const std::string& text) {
  if (text == "wav") return Container::Wav;
  if (text == "aiff") return Container::Aiff;
  if (text == "flac") return Container::Flac;
  throw UsageError("--out-format takes wav, aiff or flac, not " + quoted(excerpt(text)));
}

ValueSetting parseSet(const std::string& text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0)
    throw UsageError("--set takes KEY=VALUE, not " + quoted(excerpt(text)));
  return {text.substr(0, eq), text.substr(eq + 1), "--set " + excerpt(text)};
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  using WithValue = std::function<void(const std::string& value, const std::string& option)>;
  const std::map<std::string, WithValue, std::less<>> valued{
      {"--module", [&](auto& v, auto& n) { setOnce(o.module, v, n); }},
      {"--preset", [&](auto& v, auto& n) { setOnce(o.preset, v, n); }},
      {"--state", [&](auto& v, auto& n) { setOnce(o.stateFile, v, n); }},
      {"--set", [&](auto& v, auto&) { o.sets.push_back(parseSet(v)); }},
      {"--automate", [&](auto& v, auto&) { o.automations.push_back(v); }},
      {"--save-state", [&](auto& v, auto& n) { setOnce(o.saveStateFile, v, n); }},
      {"--block", [&](auto& v, auto&) { o.blockSize = parseBlockSize(v); }},
      {"--bits", [&](auto& v, auto& n) { setOnce(o.bits, parseBits(v), n); }},
      {"--out-format", [&](auto& v, auto& n) { setOnce(o.container, parseContainer(v), n); }},
      {"--demo", [&](auto& v, auto& n) { setOnce(o.demoFolder, v, n); }},
  };
  std::vector<std::string> files;
  bool onlyFiles = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyFiles || arg.size() < 2 || arg[0] != '-') {
      files.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "-h" || arg == "--help") {
      o.help = true;
    } else if (arg == "-q" || arg == "--quiet") {
      o.quiet = true;
    } else if (arg == "--hq") {
      o.sets.push_back({"hq", "on", "--hq"});
    } else if (arg == "--no-compensate") {
      o.compensate = false;
    } else if (arg == "--survey") {
      setFlagOnce(o.survey, arg);
    } else if (arg == "--list-presets") {
      setFlagOnce(o.listPresets, arg);
    } else if (arg == "--list-params") {
      setFlagOnce(o.listParams, arg);
    } else {
      const std::size_t eq = arg.find('=');
      const std::string name = arg.substr(0, eq);
      const auto it = valued.find(name);
      if (it == valued.end()) throw UsageError("unknown option " + quoted(excerpt(arg)));
      if (eq != std::string::npos) {
        it->second(arg.substr(eq + 1), name);
      } else if (i + 1 < args.size()) {
        it->second(args[++i], name);
      } else {
        throw UsageError(name + " needs a value");
      }
    }
  }
  if (o.help) return o;

  const bool listing = o.listPresets || o.listParams;
  if (o.survey) {
    if (!files.empty()) throw UsageError("--survey takes no input or output file");
    if (listing || o.demoFolder)
      throw UsageError("--survey cannot be combined with --demo or a listing");
    if (o.preset || o.stateFile)
      throw UsageError("--survey plays every factory preset; leave out --preset and --state");
    if (o.saveStateFile) throw UsageError("--survey keeps no setting; leave out --save-state");
  } else if (listing || o.demoFolder) {
    if (!files.empty())
      throw UsageError(std::string(listing ? "--list-presets and --list-params take"
                                           : "--demo takes") +
                       " no input or output file");
    if (listing && o.demoFolder) throw UsageError("--demo cannot be combined with a listing");
    if (o.demoFolder && o.container && *o.container != Container::Wav)
      throw UsageError("--demo writes WAV files; leave out --out-format");
    if (o.demoFolder && o.demoFolder->empty()) throw UsageError("--demo needs a folder");
  } else if (files.size() == 2) {
    o.input = files[0];
    o.output = files[1];
  } else if (!(files.empty() && o.saveStateFile)) {
    throw UsageError(files.size() == 1 ? "an output file is missing after " + quoted(files[0])
                     : files.empty()   ? "nothing to do: give an input and an output file"
                                         ", or --demo DIR"
                                       : "too many files: give one input and one output file");
  }
  return o;
}

const char* usageText() {
  return R"(Usage: vexa-render [options] INPUT OUTPUT
       vexa-render [options] --demo DIR
       vexa-render [options] --survey
       vexa-render [options] --list-presets | --list-params
       vexa-render [options] --save-state FILE

Plays an audio file (WAV, AIFF or FLAC; mono or stereo, any rate and any
length) through a CLAP audio effect, by default Vexa, and writes the result.
The file streams through in blocks, so memory stays the same however long
it is. OUTPUT - writes to standard output: any format when that is a file,
FLAC only when it is a pipe (--out-format flac), since WAV and AIFF finish
their headers at the end. An output that is a symbolic link is written
through to the file it points at; one that is not a regular file, or that
is the same file as the input, a state file or the module, is refused.

Settings, applied in this order after the plug-in's defaults:
  --preset NAME          a factory or user preset, by its exact name
  --state FILE           a saved state ("kit-state 1" text), as a host restores it
  --set KEY=VALUE        one parameter, VALUE in its own text form (2k, on, 30 %);
                         repeatable; KEY is a parameter key the module publishes,
                         else a parameter's name or id
  --hq                   the same as --set hq=on
  --save-state FILE      keep the resulting setting in FILE
  --automate KEY=T:V,... set KEY to V at T seconds, sample-accurately; repeatable

Processing:
  --no-compensate        keep the raw stream: output late by the plug-in's latency
  --block N              frames per process call (default 512, at most 16384)
  --module PATH          another CLAP module (.clap) instead of Vexa

Output (default: the input's format, rate and channel count):
  --bits 16|24|32f       sample format of the output
  --out-format wav|aiff|flac
                         file type of the output

Other:
  --demo DIR             synthesise eight seconds of music and write
                         DIR/demo-dry.wav, DIR/demo-vexa.wav and
                         DIR/demo-added.wav (what the plug-in adds, as Delta
                         plays it); without --preset or --state the setting
                         is the factory preset "Snarl" with band1_amount=100
  --survey               how loud each factory preset's added part is on the
                         demo music, and how far below the music; writes
                         nothing (--set values apply after each preset)
  --list-presets         factory then user presets, with their categories
  --list-params          every parameter after the chosen settings
  -q, --quiet            no progress bar, notes or summary; warnings and
                         errors only
  -h, --help             this text

A file shorter than its header says, and NaN or infinite samples in the
input, are warned about on standard error; the exit status stays 0.
)";
}

}  // namespace render
