// The command line of vexa-render, read into one plain record. Parsing only
// checks the form of each option; what the values mean (a key, a preset, a
// value text) is checked later against the loaded plug-in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/session/value_setting.h"

namespace render {

enum class SampleBits { Int16, Int24, Float32 };
enum class Container { Wav, Aiff, Flac };

struct Options {
  bool help = false;

  std::optional<std::string> module;  // default: the built velmo-vexa.clap
  std::optional<std::string> preset;
  std::optional<std::string> stateFile;
  std::vector<session::ValueSetting> sets;  // each --set KEY=VALUE (or --hq), in order
  std::vector<std::string> automations;  // each "KEY=T:V,T:V,..."
  std::optional<std::string> saveStateFile;

  bool compensate = true;
  std::uint32_t blockSize = 512;
  std::optional<SampleBits> bits;
  std::optional<Container> container;
  bool quiet = false;

  std::optional<std::string> demoFolder;
  bool survey = false;
  bool listPresets = false;
  bool listParams = false;

  std::optional<std::string> input;
  std::optional<std::string> output;  // "-" is standard output
};

// How the tool introduces itself to the plug-in and in its messages.
inline constexpr const char* kToolName = "vexa-render";

// The output name that stands for standard output.
inline constexpr const char* kStandardOutput = "-";

// Throws UsageError for anything malformed: an unknown option, a missing or
// ill-formed value, an option given twice that takes one value, files given
// where the chosen mode takes none.
Options parseOptions(const std::vector<std::string>& args);

const char* usageText();

}  // namespace render
