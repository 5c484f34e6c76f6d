// A CLAP plug-in written straight on our CLAP declarations, carried by the
// VST 3 adaptor, for what Vexa does not use: a mono side-chain port, nested
// module paths, read-only, hidden and bypass parameters, a tail, the
// transport, timers and file descriptors without an editor, requests of
// the host from the audio thread, and gestures it sends itself. It does
// gain and records everything in a State the test reads.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/vst3/probe_state.h"

namespace probe_module {
namespace {

using namespace clapabi;

State gState;

const char* const kFeatures[] = {"audio-effect", "delay", "stereo", nullptr};
const PluginDescriptor kDescriptor{kVersion, "test.probe", "Probe", "Tests", "", "", "",
                                   "0.0.1", "Records what it gets", kFeatures};

int indexOf(Id id) {
  switch (id) {
    case kGain: return 0;
    case kMode: return 1;
    case kMeter: return 2;
    case kBypass: return 3;
    default: return -1;
  }
}

// ---- ports ---------------------------------------------------------------------

std::uint32_t portCount(const Plugin*, bool isInput) { return isInput ? 2 : 1; }
bool portGet(const Plugin*, std::uint32_t index, bool isInput, AudioPortInfo* info) {
  if (index >= (isInput ? 2u : 1u)) return false;
  *info = AudioPortInfo{};
  info->id = index;
  std::snprintf(info->name, sizeof(info->name), "%s", index == 1 ? "Side" : isInput ? "Main In" : "Main Out");
  info->flags = index == 0 ? std::uint32_t{kAudioPortIsMain} : 0u;
  info->channelCount = index == 1 ? 1 : 2;
  info->portType = index == 1 ? kPortMono : kPortStereo;
  info->inPlacePair = kInvalidId;
  return true;
}
const PluginAudioPorts kPorts{portCount, portGet};

// ---- params ---------------------------------------------------------------------

std::uint32_t paramCount(const Plugin*) { return 4; }
bool paramInfo(const Plugin*, std::uint32_t index, ParamInfo* info) {
  struct Row {
    Id id;
    std::uint32_t flags;
    const char* name;
    const char* module;
    double min, max, def;
  };
  static const Row rows[] = {
      {kGain, kParamIsAutomatable, "Gain", "Amp", 0, 2, 1},
      {kMode, kParamIsAutomatable | kParamIsStepped | kParamIsEnum, "Mode", "Amp/Shape", 0, 3, 0},
      {kMeter, kParamIsReadonly | kParamIsHidden, "Meter", "", 0, 1, 0},
      {kBypass, kParamIsAutomatable | kParamIsStepped | kParamIsBypass, "Bypass", "", 0, 1, 0},
  };
  if (index >= 4) return false;
  const Row& r = rows[index];
  *info = ParamInfo{};
  info->id = r.id;
  info->flags = r.flags;
  std::snprintf(info->name, sizeof(info->name), "%s", r.name);
  std::snprintf(info->module, sizeof(info->module), "%s", r.module);
  info->minValue = r.min;
  info->maxValue = r.max;
  info->defaultValue = r.def;
  return true;
}
bool paramValue(const Plugin*, Id id, double* out) {
  const int i = indexOf(id);
  if (i < 0) return false;
  *out = gState.values[i];
  return true;
}
bool valueToText(const Plugin*, Id id, double value, char* out, std::uint32_t capacity) {
  if (indexOf(id) < 0 || capacity == 0) return false;
  std::snprintf(out, capacity, "%.3f", value);
  return true;
}
bool textToValue(const Plugin*, Id id, const char* text, double* out) {
  if (indexOf(id) < 0) return false;
  char* end = nullptr;
  *out = std::strtod(text, &end);
  return end != text;
}

void applyEvents(const InputEvents* in, std::uint32_t frames) {
  if (!in) return;
  const std::uint32_t n = in->size(in);
  for (std::uint32_t i = 0; i < n; ++i) {
    const EventHeader* h = in->get(in, i);
    if (h->type == kEventTransport) continue;
    if (h->spaceId != kCoreEventSpace || h->type != kEventParamValue) continue;
    const auto* v = reinterpret_cast<const EventParamValue*>(h);
    if (frames > 0 && h->time >= frames) std::abort();  // the host broke the block's bounds
    gState.events.push_back({h->time, v->paramId, v->value});
    const int index = indexOf(v->paramId);
    if (index >= 0) gState.values[index] = v->value;
  }
}

void sendOut(const OutputEvents* out) {
  std::size_t g = 0, v = 0;
  for (int kind : gState.sendOrder) {
    if (kind == 0 && g < gState.sendGestures.size()) out->tryPush(out, &gState.sendGestures[g++].header);
    if (kind == 1 && v < gState.sendValues.size()) {
      const EventParamValue& e = gState.sendValues[v++];
      const int index = indexOf(e.paramId);
      if (index >= 0) gState.values[index] = e.value;
      out->tryPush(out, &e.header);
    }
  }
  gState.sendOrder.clear();
  gState.sendGestures.clear();
  gState.sendValues.clear();
}

void paramFlush(const Plugin*, const InputEvents* in, const OutputEvents* out) {
  ++gState.flushes;
  applyEvents(in, 0);
  sendOut(out);
}
const PluginParams kParams{paramCount, paramInfo, paramValue, valueToText, textToValue, paramFlush};

// ---- state, latency, tail, render, timers, descriptors ---------------------------------

bool stateSave(const Plugin*, const OutputStream* stream) {
  char text[128];
  const int n = std::snprintf(text, sizeof(text), "probe %.17g %.17g", gState.values[0], gState.values[1]);
  return stream->write(stream, text, static_cast<std::uint64_t>(n)) == n;
}
bool stateLoad(const Plugin*, const InputStream* stream) {
  char text[128] = {};
  std::int64_t got = 0, n = 0;
  while ((n = stream->read(stream, text + got, sizeof(text) - 1 - static_cast<std::size_t>(got))) > 0) got += n;
  if (n < 0) return false;
  double gain = 0, mode = 0;
  if (std::sscanf(text, "probe %lf %lf", &gain, &mode) != 2) return false;
  gState.values[0] = gain;
  gState.values[1] = mode;
  return true;
}
const PluginState kState{stateSave, stateLoad};

std::uint32_t latencyGet(const Plugin*) { return gState.latency; }
const PluginLatency kLatency{latencyGet};

std::uint32_t tailGet(const Plugin*) { return kTail; }
const PluginTail kTailTable{tailGet};

bool renderHard(const Plugin*) { return false; }
bool renderSet(const Plugin*, RenderMode mode) {
  gState.renderMode = mode;
  return true;
}
const PluginRender kRender{renderHard, renderSet};

void onTimer(const Plugin*, Id) { ++gState.timers; }
const PluginTimerSupport kTimers{onTimer};

void onFd(const Plugin*, int fd, std::uint32_t) { gState.fds.push_back(fd); }
const PluginPosixFdSupport kFds{onFd};

// ---- the plug-in ----------------------------------------------------------------

bool init(const Plugin*) { return true; }
void destroy(const Plugin*) { gState.plugin = nullptr; }
bool activate(const Plugin*, double rate, std::uint32_t, std::uint32_t maxFrames) {
  ++gState.activations;
  gState.sampleRate = rate;
  gState.maxFrames = maxFrames;
  if (gState.duringActivate) gState.duringActivate(gState.duringActivateContext);
  return true;
}
void deactivate(const Plugin*) { ++gState.deactivations; }
bool startProcessing(const Plugin*) {
  ++gState.starts;
  return true;
}
void stopProcessing(const Plugin*) { ++gState.stops; }
void reset(const Plugin*) {}

ProcessStatus process(const Plugin*, const Process* p) {
  ++gState.processCalls;
  if (p->framesCount > gState.maxFrames) std::abort();  // more than it was activated for
  gState.frames.push_back(p->framesCount);
  gState.hadTransport = p->transport != nullptr;
  if (p->transport) gState.transport = *p->transport;
  gState.inputPorts = p->audioInputsCount;
  if (p->audioInputsCount > 1) {
    gState.sideChannels = p->audioInputs[1].channelCount;
    gState.sideConstant = p->audioInputs[1].constantMask;
  }
  gState.mainConstant = p->audioInputs[0].constantMask;
  const auto* threads =
      static_cast<const HostThreadCheck*>(gState.host->getExtension(gState.host, kExtThreadCheck));
  gState.sawMainAudioThread = threads && threads->isAudioThread(gState.host) &&
                              !threads->isMainThread(gState.host);
  applyEvents(p->inEvents, p->framesCount);
  sendOut(p->outEvents);
  const float gain = static_cast<float>(gState.values[3] > 0.5 ? 1.0 : gState.values[0]);
  for (std::uint32_t c = 0; c < 2; ++c)
    for (std::uint32_t i = 0; i < p->framesCount; ++i)
      p->audioOutputs[0].data32[c][i] = p->audioInputs[0].data32[c][i] * gain;
  return kProcessContinue;
}

const void* getExtension(const Plugin*, const char* id) {
  const auto is = [id](const char* name) { return std::strcmp(id, name) == 0; };
  if (is(kExtAudioPorts)) return &kPorts;
  if (is(kExtParams)) return &kParams;
  if (is(kExtState)) return &kState;
  if (is(kExtLatency)) return &kLatency;
  if (is(kExtTail)) return &kTailTable;
  if (is(kExtRender)) return &kRender;
  if (is(kExtTimerSupport)) return &kTimers;
  if (is(kExtPosixFdSupport)) return &kFds;
  return nullptr;
}

void onMainThread(const Plugin*) { ++gState.mainThreadCalls; }

Plugin gPlugin{&kDescriptor, nullptr, init, destroy, activate, deactivate, startProcessing,
               stopProcessing, reset, process, getExtension, onMainThread};

// ---- factory and entry ------------------------------------------------------------

std::uint32_t count(const PluginFactory*) { return 1; }
const PluginDescriptor* descriptor(const PluginFactory*, std::uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
const Plugin* create(const PluginFactory*, const Host* host, const char* id) {
  if (std::strcmp(id, kDescriptor.id) != 0) return nullptr;
  gState = State{};
  gState.host = host;
  gState.plugin = &gPlugin;
  return &gPlugin;
}
const PluginFactory kFactory{count, descriptor, create};

std::string gEntryPath;
bool entryInit(const char* path) {
  gEntryPath = path ? path : "(null)";
  return true;
}
void entryDeinit() {}
const void* entryFactory(const char* id) {
  return std::strcmp(id, kPluginFactoryId) == 0 ? &kFactory : nullptr;
}

}  // namespace
}  // namespace probe_module

extern "C" CLAPABI_EXPORT const clapabi::PluginEntry clap_entry{
    clapabi::kVersion, probe_module::entryInit, probe_module::entryDeinit,
    probe_module::entryFactory};

extern "C" CLAPABI_EXPORT probe_module::State* probe_state() {
  return &probe_module::gState;
}

extern "C" CLAPABI_EXPORT const char* probe_entry_path() { return probe_module::gEntryPath.c_str(); }
