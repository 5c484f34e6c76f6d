// A small CLAP effect module for the tests of vexa-render, independent of
// the product: it delays the sound by its Delay parameter (latched at
// activation and reported as its latency, with a restart request when the
// parameter changes while active) and multiplies it by its Gain parameter,
// applying every parameter event at its exact sample. So a test can see
// where an automation point landed and whether latency compensation and
// restarts keep the output aligned, sample for sample.
//
// Built a few times with one switch each for the ways a module can be of no
// use to the tool: GAIN_DELAY_INSTRUMENT (lists no audio effect) and
// GAIN_DELAY_MONO (its ports are mono); and GAIN_DELAY_KEYS, which publishes
// parameter keys through the framework's extension as a module on the
// framework does.
#include <clapabi/clapabi.h>
#include <clapabi/param_keys.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/render/gain_delay_module.h"

namespace {

using namespace clapabi;
using render_test::kDelayId;
using render_test::kGainId;

#ifdef GAIN_DELAY_INSTRUMENT
const char* const kFeatures[] = {"instrument", nullptr};
#else
const char* const kFeatures[] = {"audio-effect", "utility", nullptr};
#endif
#ifdef GAIN_DELAY_MONO
constexpr std::uint32_t kChannels = 1;
#else
constexpr std::uint32_t kChannels = 2;
#endif

const PluginDescriptor kDescriptor{kVersion,      render_test::kGainDelayId,
                                   "Gain Delay",  "Test Vendor",
                                   "",            "",
                                   "",            "0.1.0",
                                   "Delays and scales its input", kFeatures};

struct GainDelay {
  Plugin plugin{};
  const Host* host = nullptr;
  double gain = 0.0;
  double delay = 0.0;
  std::uint32_t latched = 0;
  bool restartAsked = false;
  std::vector<float> lines[2];
  std::size_t write = 0;
};

GainDelay* self(const Plugin* p) { return static_cast<GainDelay*>(p->pluginData); }

double clampParam(Id id, double v) {
  if (id == kGainId) return std::clamp(v, -24.0, 24.0);
  return std::round(std::clamp(v, 0.0, 1000.0));
}

void setParam(GainDelay* g, Id id, double v) {
  if (id == kGainId) g->gain = clampParam(id, v);
  if (id == kDelayId) g->delay = clampParam(id, v);
}

void applyEvent(GainDelay* g, const EventHeader* h) {
  if (h->spaceId == kCoreEventSpace && h->type == kEventParamValue) {
    const auto* e = reinterpret_cast<const EventParamValue*>(h);
    setParam(g, e->paramId, e->value);
  }
}

// ---- params -----------------------------------------------------------------

std::uint32_t paramCount(const Plugin*) { return 2; }

bool paramInfo(const Plugin*, std::uint32_t index, ParamInfo* info) {
  if (index > 1) return false;
  std::memset(info, 0, sizeof *info);
  if (index == 0) {
    *info = ParamInfo{kGainId, kParamIsAutomatable, nullptr, "Gain", "", -24.0, 24.0, 0.0};
  } else {
    *info = ParamInfo{kDelayId, kParamIsAutomatable | kParamIsStepped, nullptr, "Delay", "",
                      0.0, 1000.0, 0.0};
  }
  return true;
}

bool paramValue(const Plugin* p, Id id, double* out) {
  if (id != kGainId && id != kDelayId) return false;
  *out = id == kGainId ? self(p)->gain : self(p)->delay;
  return true;
}

bool valueToText(const Plugin*, Id id, double v, char* out, std::uint32_t capacity) {
  if ((id != kGainId && id != kDelayId) || capacity == 0) return false;
  if (id == kGainId)
    std::snprintf(out, capacity, "%+.2f dB", v);
  else
    std::snprintf(out, capacity, "%.0f smp", v);
  return true;
}

bool textToValue(const Plugin*, Id id, const char* text, double* out) {
  if (id != kGainId && id != kDelayId) return false;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text) return false;
  const std::string rest(end);
  if (rest != "" && rest != " dB" && rest != "dB" && rest != " smp") return false;
  *out = clampParam(id, v);
  return true;
}

void paramsFlush(const Plugin* p, const InputEvents* in, const OutputEvents*) {
  for (std::uint32_t i = 0; in != nullptr && i < in->size(in); ++i) applyEvent(self(p), in->get(in, i));
}

const PluginParams kParams{paramCount, paramInfo, paramValue, valueToText, textToValue,
                           paramsFlush};

bool paramKey(const Plugin*, Id id, char* out, std::uint32_t capacity) {
  const char* key = id == kGainId ? "gain" : id == kDelayId ? "delay" : nullptr;
  if (key == nullptr || out == nullptr || std::strlen(key) >= capacity) return false;
  std::snprintf(out, capacity, "%s", key);
  return true;
}

const PluginParamKeys kParamKeys{paramKey};

// ---- audio ports, latency, state ---------------------------------------------

std::uint32_t portCount(const Plugin*, bool) { return 1; }

bool portInfo(const Plugin*, std::uint32_t index, bool, AudioPortInfo* info) {
  if (index != 0) return false;
  std::memset(info, 0, sizeof *info);
  info->id = 0;
  std::snprintf(info->name, sizeof info->name, "Main");
  info->flags = kAudioPortIsMain;
  info->channelCount = kChannels;
  info->portType = kChannels == 2 ? kPortStereo : kPortMono;
  info->inPlacePair = kInvalidId;
  return true;
}

const PluginAudioPorts kPorts{portCount, portInfo};

std::uint32_t latencyGet(const Plugin* p) { return self(p)->latched; }
const PluginLatency kLatency{latencyGet};

bool stateSave(const Plugin* p, const OutputStream* stream) {
  char text[128];
  const int n = std::snprintf(text, sizeof text, "gain-delay\n%.17g\n%.17g\n", self(p)->gain,
                              self(p)->delay);
  return stream->write(stream, text, static_cast<std::uint64_t>(n)) == n;
}

bool stateLoad(const Plugin* p, const InputStream* stream) {
  std::string text;
  char buffer[256];
  for (std::int64_t got; (got = stream->read(stream, buffer, sizeof buffer)) != 0;) {
    if (got < 0) return false;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  double gain = 0.0, delay = 0.0;
  if (std::sscanf(text.c_str(), "gain-delay\n%lf\n%lf", &gain, &delay) != 2) return false;
  setParam(self(p), kGainId, gain);
  setParam(self(p), kDelayId, delay);
  return true;
}

const PluginState kState{stateSave, stateLoad};

// ---- the plug-in -----------------------------------------------------------

bool init(const Plugin*) { return true; }
void destroy(const Plugin* p) { delete self(p); }

bool activate(const Plugin* p, double, std::uint32_t, std::uint32_t) {
  GainDelay* g = self(p);
  g->latched = static_cast<std::uint32_t>(g->delay);
  g->restartAsked = false;
  for (auto& line : g->lines) line.assign(g->latched + 1, 0.0f);
  g->write = 0;
  return true;
}

void deactivate(const Plugin*) {}
bool startProcessing(const Plugin*) { return true; }
void stopProcessing(const Plugin*) {}
void reset(const Plugin*) {}

ProcessStatus process(const Plugin* p, const Process* process) {
  GainDelay* g = self(p);
  const InputEvents* in = process->inEvents;
  const std::uint32_t count = in != nullptr ? in->size(in) : 0;
  std::uint32_t next = 0;
  const std::size_t length = g->lines[0].size();
  for (std::uint32_t i = 0; i < process->framesCount; ++i) {
    for (; next < count && in->get(in, next)->time <= i; ++next) applyEvent(g, in->get(in, next));
    const float factor = render_test::gainFactor(g->gain);
    for (std::uint32_t c = 0; c < kChannels; ++c) {
      std::vector<float>& line = g->lines[c];
      line[g->write] = process->audioInputs[0].data32[c][i];
      const std::size_t read = (g->write + length - g->latched) % length;
      process->audioOutputs[0].data32[c][i] = line[read] * factor;
    }
    g->write = (g->write + 1) % length;
  }
  for (; next < count; ++next) applyEvent(g, in->get(in, next));
  if (static_cast<std::uint32_t>(g->delay) != g->latched && !g->restartAsked) {
    g->restartAsked = true;
    g->host->requestRestart(g->host);
  }
  return kProcessContinue;
}

const void* extension(const Plugin*, const char* id) {
  const std::string_view name(id);
  if (name == kExtParams) return &kParams;
  if (name == kExtAudioPorts) return &kPorts;
  if (name == kExtLatency) return &kLatency;
  if (name == kExtState) return &kState;
#ifdef GAIN_DELAY_KEYS
  if (name == kExtKitParamKeys) return &kParamKeys;
#endif
  return nullptr;
}

void onMainThread(const Plugin*) {}

// ---- factory and entry -----------------------------------------------------

std::uint32_t pluginCount(const PluginFactory*) { return 1; }
const PluginDescriptor* descriptorAt(const PluginFactory*, std::uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}

const Plugin* create(const PluginFactory*, const Host* host, const char* id) {
  if (std::string_view(id) != kDescriptor.id) return nullptr;
  auto* g = new GainDelay;
  g->host = host;
  g->plugin = Plugin{&kDescriptor, g,     init,    destroy,   activate,  deactivate,
                     startProcessing, stopProcessing, reset, process, extension, onMainThread};
  return &g->plugin;
}

const PluginFactory kFactory{pluginCount, descriptorAt, create};

bool entryInit(const char*) { return true; }
void entryDeinit() {}
const void* entryFactory(const char* id) {
  return std::string_view(id) == kPluginFactoryId ? &kFactory : nullptr;
}

}  // namespace

extern "C" CLAPABI_EXPORT const clapabi::PluginEntry clap_entry{
    clapabi::kVersion, entryInit, entryDeinit, entryFactory};
