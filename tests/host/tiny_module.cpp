// A tiny plug-in module for the host library's tests. Its plug-in copies
// audio and answers a few extensions; it calls host extensions when a
// parameter event asks it to, so tests can provoke each host call from
// process, from a flush or from another thread, and it counts what it saw
// wrong in the calls it received.
//
// Built several times with one switch each for the loading failures:
// TINY_NO_ENTRY, TINY_OLD_VERSION, TINY_INIT_FALSE, TINY_NO_FACTORY and
// TINY_MISSING_SYMBOL.
#include <clapabi/clapabi.h>
#include <clapabi/presets.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/host/tiny_params.h"

namespace {

using namespace clapabi;

// ---- entry trace: lets a test see init and deinit -----------------------

void trace(const char* what) {
  const char* path = std::getenv("TINY_TRACE");
  if (path == nullptr) return;
  // Binary: one line feed per line on every system.
  if (std::FILE* f = std::fopen(path, "ab")) {
    std::fputs(what, f);
    std::fputc('\n', f);
    std::fclose(f);
  }
}

// ---- descriptors ---------------------------------------------------------

const char* const kFeatures[] = {"audio-effect", "utility", nullptr};

const PluginDescriptor kCopyDescriptor{kVersion,    tiny::kCopyId,  "Tiny Copy",
                                       "Test Vendor", "https://example.invalid/tiny",
                                       "",          "",             "0.1.0",
                                       "Copies audio and calls the host on request",
                                       kFeatures};
const PluginDescriptor kRudeDescriptor{kVersion, tiny::kRudeId, "Tiny Rude", "Test Vendor", "", "",
                                       "",       "0.1.0",       "Calls the host from create",
                                       kFeatures};
const PluginDescriptor kNoInitDescriptor{kVersion, tiny::kNoInitId, "Tiny No Init", "Test Vendor",
                                         "",       "",              "",             "0.1.0",
                                         "Fails its init", kFeatures};
const PluginDescriptor* const kDescriptors[] = {&kCopyDescriptor, &kRudeDescriptor,
                                                &kNoInitDescriptor};

struct ParamRow {
  Id id;
  const char* name;
  double min, max, def;
  std::uint32_t flags;
};
const ParamRow kRows[tiny::kParamCount] = {
    {tiny::kCommand, "Command", 0, 30, 0, kParamIsStepped | kParamIsAutomatable},
    {tiny::kLatency, "Latency", 0, 1000, 0, kParamIsStepped | kParamIsAutomatable},
    {tiny::kEcho, "Echo", 0, 1, 0, kParamIsAutomatable},
    {tiny::kFaults, "Faults", 0, 1e9, 0, kParamIsReadonly},
    {tiny::kRefused, "Refused", 0, 1e9, 0, kParamIsReadonly},
    {tiny::kTicks, "Ticks", 0, 1e9, 0, kParamIsReadonly},
    {tiny::kMenuItems, "Menu items", 0, 1e9, 0, kParamIsReadonly | kParamIsHidden},
    {tiny::kAnswer, "Answer", 0, 1, 0, kParamIsReadonly | kParamIsHidden},
    {tiny::kBlocks, "Blocks", 0, 1e9, 0, kParamIsReadonly | kParamIsHidden},
    {tiny::kBeats, "Beats", -1, 1e9, 0, kParamIsReadonly | kParamIsHidden},
};

// ---- the plug-in ----------------------------------------------------------

struct Tiny {
  Plugin plugin{};
  const Host* host = nullptr;
  double values[tiny::kParamCount]{};
  std::uint32_t latency = 0;
  Id lastTimer = kInvalidId;
  bool guiOpen = false;
  std::uint32_t guiWidth = 0, guiHeight = 0;
};

Tiny& self(const Plugin* p) { return *static_cast<Tiny*>(p->pluginData); }

template <class T>
const T* hostExt(const Tiny& t, const char* id) {
  return static_cast<const T*>(t.host->getExtension(t.host, id));
}

// The builder the plug-in gives to the host's context-menu populate: it
// only counts the items.
bool menuAdd(const ContextMenuBuilder* b, std::uint32_t kind, const void*) {
  if (kind > kContextMenuTitle) return false;
  ++*static_cast<int*>(b->ctx);
  return true;
}
bool menuSupports(const ContextMenuBuilder*, std::uint32_t kind) { return kind <= kContextMenuTitle; }

void runCommand(Tiny& t, int command) {
  const Host* h = t.host;
  switch (command) {
    case tiny::kCmdRequestFlush:
      if (auto* p = hostExt<HostParams>(t, kExtParams)) p->requestFlush(h);
      break;
    case tiny::kCmdLatencyChanged:
      if (auto* l = hostExt<HostLatency>(t, kExtLatency)) l->changed(h);
      break;
    case tiny::kCmdTimerRegister:
      if (auto* ts = hostExt<HostTimerSupport>(t, kExtTimerSupport)) {
        Id id = kInvalidId;
        t.values[tiny::kAnswer] = ts->registerTimer(h, 16, &id) ? 1 : 0;
        if (t.values[tiny::kAnswer] > 0.5) t.lastTimer = id;
      }
      break;
    case tiny::kCmdTimerUnregister:
      if (auto* ts = hostExt<HostTimerSupport>(t, kExtTimerSupport)) {
        t.values[tiny::kAnswer] = ts->unregisterTimer(h, t.lastTimer) ? 1 : 0;
        t.lastTimer = kInvalidId;
      }
      break;
    case tiny::kCmdUnregisterUnknownTimer:
      if (auto* ts = hostExt<HostTimerSupport>(t, kExtTimerSupport))
        t.values[tiny::kAnswer] = ts->unregisterTimer(h, 999) ? 1 : 0;
      break;
    case tiny::kCmdRequestRestart: h->requestRestart(h); break;
    case tiny::kCmdRequestProcess: h->requestProcess(h); break;
    case tiny::kCmdRequestCallback: h->requestCallback(h); break;
    case tiny::kCmdMarkDirty:
      if (auto* s = hostExt<HostState>(t, kExtState)) s->markDirty(h);
      break;
    case tiny::kCmdRescanText:
      if (auto* p = hostExt<HostParams>(t, kExtParams)) p->rescan(h, kParamRescanText);
      break;
    case tiny::kCmdRescanAll:
      if (auto* p = hostExt<HostParams>(t, kExtParams)) p->rescan(h, kParamRescanAll);
      break;
    case tiny::kCmdRequestResize:
      if (auto* g = hostExt<HostGui>(t, kExtGui))
        t.values[tiny::kAnswer] = g->requestResize(h, 640, 480) ? 1 : 0;
      break;
    case tiny::kCmdParamsClear:
      if (auto* p = hostExt<HostParams>(t, kExtParams)) p->clear(h, tiny::kEcho, kParamClearAutomations);
      break;
    case tiny::kCmdGuiHintsChanged:
      if (auto* g = hostExt<HostGui>(t, kExtGui)) g->resizeHintsChanged(h);
      break;
    case tiny::kCmdGuiRequestShow:
      if (auto* g = hostExt<HostGui>(t, kExtGui)) t.values[tiny::kAnswer] = g->requestShow(h) ? 1 : 0;
      break;
    case tiny::kCmdGuiRequestHide:
      if (auto* g = hostExt<HostGui>(t, kExtGui)) t.values[tiny::kAnswer] = g->requestHide(h) ? 1 : 0;
      break;
    case tiny::kCmdGuiClosed:
      if (auto* g = hostExt<HostGui>(t, kExtGui)) g->closed(h, true);
      break;
    case tiny::kCmdMenuPopulate:
    case tiny::kCmdMenuPerform:
    case tiny::kCmdMenuCanPopup:
    case tiny::kCmdMenuPopup: {
      auto* m = hostExt<HostContextMenu>(t, kExtContextMenu);
      if (m == nullptr) m = hostExt<HostContextMenu>(t, kExtContextMenuDraft);
      if (m == nullptr) break;
      const ContextMenuTarget target{kContextMenuTargetParam, tiny::kEcho};
      if (command == tiny::kCmdMenuPerform) {
        t.values[tiny::kAnswer] = m->perform(h, &target, 42) ? 1 : 0;
        break;
      }
      if (command == tiny::kCmdMenuCanPopup) {
        t.values[tiny::kAnswer] = m->canPopup(h) ? 1 : 0;
        break;
      }
      if (command == tiny::kCmdMenuPopup) {
        t.values[tiny::kAnswer] = m->popup(h, &target, 1, 120, 80) ? 1 : 0;
        break;
      }
      int added = 0;
      const ContextMenuBuilder builder{&added, &menuAdd, &menuSupports};
      t.values[tiny::kAnswer] = m->populate(h, &target, &builder) ? 1 : 0;
      t.values[tiny::kMenuItems] = added;
      break;
    }
    default: break;
  }
}

void setParam(Tiny& t, Id id, double value) {
  if (id >= tiny::kParamCount || (kRows[id].flags & kParamIsReadonly) != 0) return;
  t.values[id] = std::clamp(value, kRows[id].min, kRows[id].max);
  if (id == tiny::kCommand) runCommand(t, static_cast<int>(value));
}

// ---- plug-in callbacks ----------------------------------------------------

bool init(const Plugin* p) { return p->desc != &kNoInitDescriptor; }

void destroy(const Plugin* p) { delete &self(p); }

bool activate(const Plugin* p, double, std::uint32_t, std::uint32_t) {
  Tiny& t = self(p);
  t.latency = static_cast<std::uint32_t>(t.values[tiny::kLatency]);
  if (auto* l = hostExt<HostLatency>(t, kExtLatency)) l->changed(t.host);
  return true;
}

void deactivate(const Plugin*) {}
bool startProcessing(const Plugin*) { return true; }
void stopProcessing(const Plugin*) {}
void reset(const Plugin*) {}

// Checks the events of one call and applies the parameter events.
// In process, mark (output channel 0, may be null) gets each Echo value
// added at its sample.
void takeEvents(Tiny& t, const InputEvents* in, const OutputEvents* out, bool inProcess,
                std::uint32_t frames, float* mark) {
  if (in == nullptr) {
    ++t.values[tiny::kFaults];
    return;
  }
  std::uint32_t previous = 0;
  const std::uint32_t count = in->size(in);
  for (std::uint32_t i = 0; i < count; ++i) {
    const EventHeader* e = in->get(in, i);
    if (e == nullptr) {
      ++t.values[tiny::kFaults];
      continue;
    }
    // Out of order, or (in process) outside the block.
    if (e->time < previous || (inProcess && e->time >= frames)) ++t.values[tiny::kFaults];
    previous = e->time;
    if (e->spaceId != kCoreEventSpace || e->type != kEventParamValue) continue;
    const auto* v = reinterpret_cast<const EventParamValue*>(e);
    setParam(t, v->paramId, v->value);
    if (v->paramId != tiny::kEcho) continue;
    if (mark != nullptr && e->time < frames) mark[e->time] += static_cast<float>(v->value);
    if (out != nullptr && !out->tryPush(out, e)) ++t.values[tiny::kRefused];
  }
}

ProcessStatus process(const Plugin* p, const Process* pr) {
  Tiny& t = self(p);
  ++t.values[tiny::kBlocks];
  t.values[tiny::kBeats] =
      pr->transport != nullptr ? static_cast<double>(pr->transport->songPosBeats) / kBeatTimeFactor
                               : -1.0;
  const std::uint32_t n = pr->framesCount;
  for (std::uint32_t port = 0; port < pr->audioOutputsCount; ++port) {
    const AudioBuffer& out = pr->audioOutputs[port];
    for (std::uint32_t c = 0; c < out.channelCount; ++c) {
      const float* from = nullptr;
      if (port < pr->audioInputsCount && c < pr->audioInputs[port].channelCount)
        from = pr->audioInputs[port].data32[c];
      if (from == nullptr)
        std::fill(out.data32[c], out.data32[c] + n, 0.0f);
      else if (from != out.data32[c])
        std::memmove(out.data32[c], from, n * sizeof(float));
    }
  }
  float* mark = pr->audioOutputsCount > 0 && pr->audioOutputs[0].channelCount > 0
                    ? pr->audioOutputs[0].data32[0]
                    : nullptr;
  takeEvents(t, pr->inEvents, pr->outEvents, true, n, mark);
  return kProcessContinue;
}

// ---- extensions -----------------------------------------------------------

std::uint32_t audioPortCount(const Plugin*, bool) { return 1; }
bool audioPortGet(const Plugin*, std::uint32_t index, bool isInput, AudioPortInfo* info) {
  if (index != 0) return false;
  info->id = 0;
  std::snprintf(info->name, sizeof(info->name), "%s", isInput ? "In" : "Out");
  info->flags = kAudioPortIsMain;
  info->channelCount = 2;
  info->portType = kPortStereo;
  info->inPlacePair = 0;
  return true;
}
const PluginAudioPorts kAudioPorts{&audioPortCount, &audioPortGet};

std::uint32_t notePortCount(const Plugin*, bool isInput) { return isInput ? 1 : 0; }
bool notePortGet(const Plugin*, std::uint32_t index, bool isInput, NotePortInfo* info) {
  if (index != 0 || !isInput) return false;
  info->id = 7;
  info->supportedDialects = kNoteDialectClap | kNoteDialectMidi;
  info->preferredDialect = kNoteDialectClap;
  std::snprintf(info->name, sizeof(info->name), "%s", "Notes");
  return true;
}
const PluginNotePorts kNotePorts{&notePortCount, &notePortGet};

std::uint32_t paramCount(const Plugin*) { return tiny::kParamCount; }
bool rude(const Plugin* p) { return p->desc == &kRudeDescriptor; }

bool paramInfo(const Plugin* p, std::uint32_t index, ParamInfo* info) {
  if (index >= tiny::kParamCount) return false;
  std::memset(info, 0, sizeof(*info));
  const ParamRow& r = kRows[index];
  if (rude(p)) {
    // A name that fills the whole array, without its terminating zero.
    std::memset(info->name, 'n', sizeof(info->name));
    return true;
  }
  info->id = r.id;
  info->flags = r.flags;
  std::snprintf(info->name, sizeof(info->name), "%s", r.name);
  std::snprintf(info->module, sizeof(info->module), "%s", index < 3 ? "" : "Readouts");
  info->minValue = r.min;
  info->maxValue = r.max;
  info->defaultValue = r.def;
  return true;
}
bool paramValue(const Plugin* p, Id id, double* out) {
  if (id >= tiny::kParamCount) return false;
  *out = self(p).values[id];
  return true;
}
bool valueToText(const Plugin* p, Id id, double value, char* buffer, std::uint32_t capacity) {
  if (id >= tiny::kParamCount || capacity == 0) return false;
  if (rude(p)) {
    // Ignores the capacity it was given by a few bytes.
    std::memset(buffer, 'x', capacity + 3);
    buffer[capacity + 3] = '\0';
    return true;
  }
  std::snprintf(buffer, capacity, "%.3f %s", value, id == tiny::kLatency ? "smp" : "u");
  return true;
}
bool textToValue(const Plugin*, Id id, const char* text, double* out) {
  if (id >= tiny::kParamCount || text == nullptr) return false;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text) return false;
  *out = v;
  return true;
}
void flush(const Plugin* p, const InputEvents* in, const OutputEvents* out) {
  takeEvents(self(p), in, out, false, 0, nullptr);
}
const PluginParams kParams{&paramCount, &paramInfo, &paramValue, &valueToText, &textToValue, &flush};

std::uint32_t latencyGet(const Plugin* p) { return self(p).latency; }
const PluginLatency kLatency{&latencyGet};

bool renderHard(const Plugin*) { return false; }
bool renderSet(const Plugin*, RenderMode mode) { return mode == kRenderRealtime || mode == kRenderOffline; }
const PluginRender kRender{&renderHard, &renderSet};

// State: "tiny" and the three settable values, one a line.
bool stateSave(const Plugin* p, const OutputStream* stream) {
  const Tiny& t = self(p);
  char text[256];
  const int n = std::snprintf(text, sizeof(text), "tiny\n%.17g\n%.17g\n%.17g\n", t.values[0],
                              t.values[1], t.values[2]);
  for (int done = 0; done < n;) {
    const std::int64_t wrote = stream->write(stream, text + done, static_cast<std::uint64_t>(n - done));
    if (wrote <= 0) return false;
    done += static_cast<int>(wrote);
  }
  return true;
}
bool stateLoad(const Plugin* p, const InputStream* stream) {
  std::string text;
  char chunk[7];  // an odd size, so chunk edges fall anywhere
  for (;;) {
    const std::int64_t got = stream->read(stream, chunk, sizeof(chunk));
    if (got < 0) return false;
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  double v[3];
  if (std::sscanf(text.c_str(), "tiny\n%lf\n%lf\n%lf\n", &v[0], &v[1], &v[2]) != 3) return false;
  Tiny& t = self(p);
  for (int i = 0; i < 3; ++i) t.values[i] = v[i];
  return true;
}
const PluginState kState{&stateSave, &stateLoad};

// A gui without a window: enough state to answer every call.
bool guiSupported(const Plugin*, const char* api, bool floating) {
  return api != nullptr && std::strcmp(api, kWindowApiX11) == 0 && !floating;
}
bool guiPreferred(const Plugin*, const char** api, bool* floating) {
  *api = kWindowApiX11;
  *floating = false;
  return true;
}
bool guiCreate(const Plugin* p, const char*, bool) {
  Tiny& t = self(p);
  t.guiOpen = true;
  t.guiWidth = 400;
  t.guiHeight = 300;
  return true;
}
void guiDestroy(const Plugin* p) { self(p).guiOpen = false; }
bool guiScale(const Plugin*, double) { return false; }
bool guiGetSize(const Plugin* p, std::uint32_t* w, std::uint32_t* h) {
  const Tiny& t = self(p);
  if (!t.guiOpen) return false;
  *w = t.guiWidth;
  *h = t.guiHeight;
  return true;
}
bool guiCanResize(const Plugin*) { return true; }
bool guiHints(const Plugin*, GuiResizeHints* hints) {
  *hints = GuiResizeHints{true, true, false, 0, 0};
  return true;
}
bool guiAdjust(const Plugin* p, std::uint32_t* w, std::uint32_t* h) {
  if (!self(p).guiOpen) return false;
  *w = std::max<std::uint32_t>(*w, 200);
  *h = std::max<std::uint32_t>(*h, 100);
  return true;
}
bool guiSetSize(const Plugin* p, std::uint32_t w, std::uint32_t h) {
  Tiny& t = self(p);
  if (!t.guiOpen || w < 200 || h < 100) return false;
  t.guiWidth = w;
  t.guiHeight = h;
  return true;
}
bool guiParent(const Plugin* p, const Window*) { return self(p).guiOpen; }
bool guiTransient(const Plugin*, const Window*) { return false; }
void guiTitle(const Plugin*, const char*) {}
bool guiShow(const Plugin* p) { return self(p).guiOpen; }
bool guiHide(const Plugin* p) { return self(p).guiOpen; }
const PluginGui kGui{&guiSupported, &guiPreferred, &guiCreate,  &guiDestroy,   &guiScale,
                     &guiGetSize,   &guiCanResize, &guiHints,   &guiAdjust,    &guiSetSize,
                     &guiParent,    &guiTransient, &guiTitle,   &guiShow,      &guiHide};

void onTimer(const Plugin* p, Id) { ++self(p).values[tiny::kTicks]; }
const PluginTimerSupport kTimer{&onTimer};

// Preset load whose load key says what to answer and what to tell the
// host: "<answer>:<report>", each "ok" or "error". The two that disagree
// are the misuse the host must see.
bool fromLocation(const Plugin* p, std::uint32_t kind, const char* location, const char* key) {
  const Tiny& t = self(p);
  const std::string_view k(key ? key : "");
  const bool answer = k.starts_with("ok:");
  const auto* load = hostExt<HostPresetLoad>(t, kExtPresetLoad);
  if (load == nullptr) return answer;
  if (k.ends_with(":ok")) load->loaded(t.host, kind, location, key);
  if (k.ends_with(":error")) load->onError(t.host, kind, location, key, 0, "as asked");
  return answer;
}
const PluginPresetLoad kPresetLoad{&fromLocation};

const void* getExtension(const Plugin*, const char* id) {
  const std::string_view name(id);
  if (name == kExtAudioPorts) return &kAudioPorts;
  if (name == kExtNotePorts) return &kNotePorts;
  if (name == kExtParams) return &kParams;
  if (name == kExtLatency) return &kLatency;
  if (name == kExtRender) return &kRender;
  if (name == kExtState) return &kState;
  if (name == kExtGui) return &kGui;
  if (name == kExtTimerSupport) return &kTimer;
  if (name == kExtPresetLoad) return &kPresetLoad;
  return nullptr;
}

void onMainThread(const Plugin* p) { ++self(p).values[tiny::kTicks]; }

// ---- factory and entry ----------------------------------------------------

std::uint32_t pluginCount(const PluginFactory*) { return 3; }

const PluginDescriptor* descriptorAt(const PluginFactory*, std::uint32_t index) {
  return index < 3 ? kDescriptors[index] : nullptr;
}

const Plugin* createPlugin(const PluginFactory*, const Host* host, const char* id) {
  const PluginDescriptor* desc = nullptr;
  for (const PluginDescriptor* d : kDescriptors)
    if (std::strcmp(d->id, id) == 0) desc = d;
  if (desc == nullptr) return nullptr;
  auto* t = new Tiny();
  t->host = host;
  t->plugin = Plugin{desc,        t,       &init,    &destroy, &activate, &deactivate,
                     &startProcessing, &stopProcessing, &reset, &process, &getExtension,
                     &onMainThread};
  // The rude one uses the host before its init, which the standard forbids;
  // it also writes past text buffers and leaves names unterminated (above).
  if (desc == &kRudeDescriptor) host->requestCallback(host);
  return &t->plugin;
}

const PluginFactory kFactory{&pluginCount, &descriptorAt, &createPlugin};

#ifdef TINY_MISSING_SYMBOL
}  // namespace
extern "C" void tiny_symbol_nobody_defines();
namespace {
#endif

bool entryInit(const char*) {
  trace("init");
#ifdef TINY_MISSING_SYMBOL
  tiny_symbol_nobody_defines();
#endif
#ifdef TINY_INIT_FALSE
  return false;
#else
  return true;
#endif
}

void entryDeinit() { trace("deinit"); }

const void* entryFactory(const char* id) {
#ifdef TINY_NO_FACTORY
  (void)id;
  (void)kFactory;
  return nullptr;
#else
  return std::strcmp(id, kPluginFactoryId) == 0 ? &kFactory : nullptr;
#endif
}

}  // namespace

#ifdef TINY_NO_ENTRY
// A valid entry, but not under the name a host looks for.
#define TINY_ENTRY_NAME tiny_entry_by_another_name
#else
#define TINY_ENTRY_NAME clap_entry
#endif
extern "C" CLAPABI_EXPORT const clapabi::PluginEntry TINY_ENTRY_NAME{
#ifdef TINY_OLD_VERSION
    clapabi::Version{0, 9, 0},
#else
    clapabi::kVersion,
#endif
    &entryInit, &entryDeinit, &entryFactory};
