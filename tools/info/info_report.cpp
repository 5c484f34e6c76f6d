#include "tools/info/info_report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/preset_scanner.h"

namespace info {

namespace {

struct FlagWord {
  std::uint32_t flag;
  const char* word;
};

std::string words(std::uint32_t flags, std::initializer_list<FlagWord> table) {
  std::string out;
  for (const FlagWord& w : table) {
    if ((flags & w.flag) == 0) continue;
    if (!out.empty()) out += ", ";
    out += w.word;
    flags &= ~w.flag;
  }
  if (flags != 0) {
    char rest[32];
    std::snprintf(rest, sizeof(rest), "0x%x", flags);
    if (!out.empty()) out += ", ";
    out += rest;
  }
  return out.empty() ? "none" : out;
}

std::string number(double x) {
  char text[40];
  std::snprintf(text, sizeof(text), "%.6g", x);
  return text;
}

std::string orNone(const char* text) {
  return text == nullptr || *text == '\0' ? "(none)" : std::string(text);
}

// Rows of cells printed in columns as wide as their widest cell.
class Table {
 public:
  void row(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  void print(std::string& out, const std::string& indent) const {
    std::vector<std::size_t> widths;
    for (const auto& r : rows_)
      for (std::size_t i = 0; i < r.size(); ++i) {
        if (widths.size() <= i) widths.push_back(0);
        widths[i] = std::max(widths[i], r[i].size());
      }
    for (const auto& r : rows_) {
      std::string line = indent;
      for (std::size_t i = 0; i < r.size(); ++i) {
        line += r[i];
        if (i + 1 < r.size()) line.append(widths[i] - r[i].size() + 2, ' ');
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
  }

 private:
  std::vector<std::vector<std::string>> rows_;
};

void describeDescriptor(const clapabi::PluginDescriptor& d, std::string& out) {
  std::string features;
  for (const char* const* f = d.features; f != nullptr && *f != nullptr; ++f)
    features += (features.empty() ? "" : ", ") + std::string(*f);
  Table t;
  t.row({"Id", orNone(d.id)});
  t.row({"Name", orNone(d.name)});
  t.row({"Vendor", orNone(d.vendor)});
  t.row({"Version", orNone(d.version)});
  t.row({"CLAP version", host::versionText(d.clapVersion)});
  t.row({"URL", orNone(d.url)});
  t.row({"Manual URL", orNone(d.manualUrl)});
  t.row({"Support URL", orNone(d.supportUrl)});
  t.row({"Description", orNone(d.description)});
  t.row({"Features", features.empty() ? "(none)" : features});
  t.print(out, "  ");
}

void describeAudioPorts(const host::Instance& instance, std::string& out) {
  out += "\nAudio ports\n";
  if (instance.extension(clapabi::kExtAudioPorts) == nullptr) {
    out += "  none (no audio-ports extension)\n";
    return;
  }
  Table t;
  t.row({"dir", "#", "id", "name", "channels", "type", "flags", "in-place pair"});
  for (bool input : {true, false}) {
    const std::uint32_t count = instance.audioPortCount(input);
    for (std::uint32_t i = 0; i < count; ++i) {
      const auto port = instance.audioPort(i, input);
      if (!port) {
        t.row({input ? "in" : "out", std::to_string(i), "(get failed)"});
        continue;
      }
      t.row({input ? "in" : "out", std::to_string(i), std::to_string(port->id),
             "\"" + std::string(port->name) + "\"", std::to_string(port->channelCount),
             orNone(port->portType), audioPortFlagWords(port->flags),
             port->inPlacePair == clapabi::kInvalidId ? "none" : std::to_string(port->inPlacePair)});
    }
  }
  t.print(out, "  ");
}

void describeNotePorts(const host::Instance& instance, std::string& out) {
  out += "\nNote ports\n";
  if (instance.extension(clapabi::kExtNotePorts) == nullptr) {
    out += "  none (no note-ports extension)\n";
    return;
  }
  const std::uint32_t ins = instance.notePortCount(true);
  const std::uint32_t outs = instance.notePortCount(false);
  if (ins == 0 && outs == 0) {
    out += "  none\n";
    return;
  }
  Table t;
  t.row({"dir", "#", "id", "name", "dialects", "preferred"});
  for (bool input : {true, false}) {
    const std::uint32_t count = input ? ins : outs;
    for (std::uint32_t i = 0; i < count; ++i) {
      const auto port = instance.notePort(i, input);
      if (!port) {
        t.row({input ? "in" : "out", std::to_string(i), "(get failed)"});
        continue;
      }
      t.row({input ? "in" : "out", std::to_string(i), std::to_string(port->id),
             "\"" + std::string(port->name) + "\"", noteDialectWords(port->supportedDialects),
             noteDialectWords(port->preferredDialect)});
    }
  }
  t.print(out, "  ");
}

void describeParams(const host::Instance& instance, std::string& out) {
  if (instance.extension(clapabi::kExtParams) == nullptr) {
    out += "\nParameters\n  none (no params extension)\n";
    return;
  }
  const std::uint32_t count = instance.paramCount();
  out += "\nParameters (" + std::to_string(count) + ")\n";
  Table t;
  t.row({"id", "name", "flags", "min", "max", "default", "text at min", "at default", "at max"});
  auto text = [&](clapabi::Id id, double v) {
    const auto s = instance.valueToText(id, v);
    return s ? "\"" + *s + "\"" : std::string("(no text)");
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto p = instance.paramInfo(i);
    if (!p) {
      t.row({"?", "(get info of index " + std::to_string(i) + " failed)"});
      continue;
    }
    std::string name = p->name;
    if (p->module[0] != '\0') name = std::string(p->module) + " / " + name;
    t.row({std::to_string(p->id), name, paramFlagWords(p->flags), number(p->minValue),
           number(p->maxValue), number(p->defaultValue), text(p->id, p->minValue),
           text(p->id, p->defaultValue), text(p->id, p->maxValue)});
  }
  t.print(out, "  ");
}

bool describePlugin(const host::Module& module, const clapabi::PluginDescriptor& d,
                    const ReportOptions& options, std::string& out, std::string& error) {
  host::Host h;
  const std::string id = d.id != nullptr ? d.id : "";
  out += "\nPlug-in " + id + "\n";
  describeDescriptor(d, out);

  auto instance = host::Instance::create(module, h, id, error);
  if (!instance) {
    out += "\n  Cannot be created: " + error + "\n";
    return false;
  }
  describeAudioPorts(*instance, out);
  describeNotePorts(*instance, out);

  out += "\nProcessing\n";
  Table t;
  char rate[32];
  std::snprintf(rate, sizeof(rate), "%.0f Hz", options.sampleRate);
  if (instance->activate(options.sampleRate, 1, options.maxFrames)) {
    const auto latency = instance->latency();
    t.row({"Latency", latency ? std::to_string(*latency) + " samples (after activation at " +
                                    rate + ")"
                              : std::string("no latency extension")});
    instance->deactivate();
  } else {
    t.row({"Latency", std::string("activation at ") + rate + " failed"});
  }
  const auto hard = instance->hasHardRealtimeRequirement();
  t.row({"Render", !hard    ? std::string("no render extension")
                   : *hard ? std::string("hard realtime requirement (cannot render offline)")
                           : std::string("no hard realtime requirement (can render offline)")});
  t.print(out, "  ");

  describeParams(*instance, out);
  instance.reset();

  const auto misuse = h.misuse();
  if (!misuse.empty()) {
    out += "\nHost notes (calls against the standard)\n";
    for (const auto& m : misuse) out += "  " + m + "\n";
  }
  return true;
}

std::string presetFlagWords(std::uint32_t flags) {
  using namespace clapabi;
  return words(flags, {{kPresetIsFactoryContent, "factory"},
                       {kPresetIsUserContent, "user"},
                       {kPresetIsDemoContent, "demo"},
                       {kPresetIsFavourite, "favourite"}});
}

std::string joinedTexts(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : ", ") + t;
  return out;
}

// One declared location and every preset a crawl of it finds.
void describeLocation(host::PresetScanner& scanner, const host::DeclaredLocation& location,
                      std::string& out) {
  const host::MetadataResult found = scanner.crawl(location);
  const std::string where = location.location ? *location.location : "inside the module";
  out += "\n  " + location.name + ": " + where + ", " + presetFlagWords(location.flags) + " (" +
         std::to_string(found.presets.size()) + (found.presets.size() == 1 ? " preset)\n" : " presets)\n");
  Table t;
  t.row({"name", "load key or file", "flags", "for", "by", "features"});
  for (const host::FoundPreset& p : found.presets) {
    std::vector<std::string> plugins;
    for (const auto& [abi, id] : p.pluginIds) plugins.push_back(abi + " " + id);
    const std::string key = p.loadKey ? *p.loadKey
                            : p.location.empty() ? "(none)"
                                                 : std::filesystem::path(p.location).filename().string();
    t.row({"\"" + p.name.value_or("") + "\"", key,
           p.flags ? presetFlagWords(*p.flags) : presetFlagWords(location.flags) + " (the location's)",
           joinedTexts(plugins), joinedTexts(p.creators), joinedTexts(p.features)});
  }
  if (!found.presets.empty()) t.print(out, "    ");
  for (const host::MetadataError& e : found.errors) out += "    error: " + e.message + "\n";
  if (!found.returned) out += "    (get metadata answered false for part of it)\n";
}

// The module's preset providers, as a host's preset browser crawls them.
bool describePresets(const host::Module& module, std::string& out, std::string& error) {
  out += "\nPresets\n";
  const clapabi::PresetDiscoveryFactory* factory = host::presetDiscoveryFactory(module);
  if (factory == nullptr) {
    out += "  none (no preset-discovery factory)\n";
    return true;
  }
  const auto providers = host::presetProviders(*factory);
  if (providers.empty()) out += "  none (the preset-discovery factory lists no provider)\n";
  for (const host::ProviderInfo& info : providers) {
    out += "  Provider " + info.id + " (\"" + info.name + "\"" +
           (info.vendor ? ", " + *info.vendor : std::string()) + ")\n";
    std::string failure;
    auto scanner = host::PresetScanner::open(*factory, info.id, failure);
    if (!scanner) {
      out += "  Cannot be opened: " + failure + "\n";
      if (error.empty()) error = failure;
      continue;
    }
    std::vector<std::string> types;
    for (const host::DeclaredFiletype& f : scanner->filetypes())
      types.push_back(f.name + (f.extension.empty() ? " (every file)" : " (." + f.extension + ")"));
    out += "  Filetypes: " + (types.empty() ? std::string("(none)") : joinedTexts(types)) + "\n";
    for (const host::DeclaredLocation& location : scanner->locations())
      describeLocation(*scanner, location, out);
    if (scanner->locations().empty()) out += "  No locations\n";
    const auto misuse = scanner->misuse();
    if (!misuse.empty()) {
      out += "\n  Host notes (calls against the standard)\n";
      for (const auto& m : misuse) out += "    " + m + "\n";
    }
  }
  return error.empty();
}

}  // namespace

std::string paramFlagWords(std::uint32_t flags) {
  using namespace clapabi;
  return words(flags, {{kParamIsAutomatable, "automatable"},
                       {kParamIsStepped, "stepped"},
                       {kParamIsEnum, "enum"},
                       {kParamIsPeriodic, "periodic"},
                       {kParamIsHidden, "hidden"},
                       {kParamIsReadonly, "read-only"},
                       {kParamIsBypass, "bypass"},
                       {kParamIsAutomatablePerNoteId, "automatable per note id"},
                       {kParamIsAutomatablePerKey, "automatable per key"},
                       {kParamIsAutomatablePerChannel, "automatable per channel"},
                       {kParamIsAutomatablePerPort, "automatable per port"},
                       {kParamIsModulatable, "modulatable"},
                       {kParamIsModulatablePerNoteId, "modulatable per note id"},
                       {kParamIsModulatablePerKey, "modulatable per key"},
                       {kParamIsModulatablePerChannel, "modulatable per channel"},
                       {kParamIsModulatablePerPort, "modulatable per port"},
                       {kParamRequiresProcess, "requires process"}});
}

std::string audioPortFlagWords(std::uint32_t flags) {
  using namespace clapabi;
  return words(flags, {{kAudioPortIsMain, "main"},
                       {kAudioPortSupports64Bits, "supports 64-bit"},
                       {kAudioPortPrefers64Bits, "prefers 64-bit"},
                       {kAudioPortRequiresCommonSampleSize, "common sample size"}});
}

std::string noteDialectWords(std::uint32_t dialects) {
  using namespace clapabi;
  return words(dialects, {{kNoteDialectClap, "clap"},
                          {kNoteDialectMidi, "midi"},
                          {kNoteDialectMidiMpe, "midi-mpe"},
                          {kNoteDialectMidi2, "midi2"}});
}

bool report(const host::Module& module, std::string& text, std::string& error,
            const ReportOptions& options) {
  text.clear();
  error.clear();
  Table head;
  head.row({"Module", module.path()});
  head.row({"CLAP version", host::versionText(module.entry().clapVersion)});
  const std::uint32_t count = module.pluginCount();
  head.row({"Plug-ins", std::to_string(count)});
  head.print(text, "");
  for (std::uint32_t i = 0; i < count; ++i) {
    const clapabi::PluginDescriptor* d = module.descriptor(i);
    if (d == nullptr || d->id == nullptr) {
      text += "\nPlug-in at index " + std::to_string(i) + ": no descriptor\n";
      continue;
    }
    // A plug-in that cannot be created does not hide the others.
    std::string failure;
    if (!describePlugin(module, *d, options, text, failure) && error.empty()) error = failure;
  }
  describePresets(module, text, error);
  return error.empty();
}

}  // namespace info
