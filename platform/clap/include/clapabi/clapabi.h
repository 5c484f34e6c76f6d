// Our declarations of the part of the CLAP 1.2.6 C interface that the
// module and our own hosts use. Layouts, constants and ids follow the
// published standard exactly, so a host built against the official headers
// exchanges these records with us unchanged; the checks at the end pin every
// size and offset the standard fixes.
//
// The names are our own: the standard fixes bytes, not spellings.
#pragma once

#include <cstddef>
#include <cstdint>

// Marks the one symbol a module exports, its entry: visible on ELF systems
// (everything else is hidden), exported from the DLL on Windows.
#if defined(_WIN32)
#define CLAPABI_EXPORT __declspec(dllexport)
#else
#define CLAPABI_EXPORT __attribute__((visibility("default")))
#endif

namespace clapabi {

// All callbacks use the platform's C calling convention.
extern "C" {

using Id = std::uint32_t;
inline constexpr Id kInvalidId = UINT32_MAX;
inline constexpr std::size_t kNameSize = 256;
inline constexpr std::size_t kPathSize = 1024;

struct Version {
  std::uint32_t major;
  std::uint32_t minor;
  std::uint32_t revision;
};
inline constexpr Version kVersion{1, 2, 6};

// ---- events -------------------------------------------------------------

struct EventHeader {
  std::uint32_t size;  // of the whole event, header included
  std::uint32_t time;  // sample offset within the block
  std::uint16_t spaceId;
  std::uint16_t type;
  std::uint32_t flags;
};

inline constexpr std::uint16_t kCoreEventSpace = 0;

enum EventFlag : std::uint32_t {
  kEventIsLive = 1u << 0,
  kEventDontRecord = 1u << 1,
};

enum EventType : std::uint16_t {
  kEventNoteOn = 0,
  kEventNoteOff = 1,
  kEventNoteChoke = 2,
  kEventNoteEnd = 3,
  kEventNoteExpression = 4,
  kEventParamValue = 5,
  kEventParamMod = 6,
  kEventParamGestureBegin = 7,
  kEventParamGestureEnd = 8,
  kEventTransport = 9,
  kEventMidi = 10,
  kEventMidiSysex = 11,
  kEventMidi2 = 12,
};

struct EventNote {
  EventHeader header;
  std::int32_t noteId;
  std::int16_t portIndex;
  std::int16_t channel;
  std::int16_t key;
  double velocity;
};

struct EventParamValue {
  EventHeader header;
  Id paramId;
  void* cookie;
  std::int32_t noteId;
  std::int16_t portIndex;
  std::int16_t channel;
  std::int16_t key;
  double value;
};

struct EventParamMod {
  EventHeader header;
  Id paramId;
  void* cookie;
  std::int32_t noteId;
  std::int16_t portIndex;
  std::int16_t channel;
  std::int16_t key;
  double amount;
};

struct EventParamGesture {
  EventHeader header;
  Id paramId;
};

using BeatTime = std::int64_t;
using SecTime = std::int64_t;
inline constexpr double kBeatTimeFactor = 2147483648.0;  // 2^31
inline constexpr double kSecTimeFactor = 2147483648.0;

enum TransportFlag : std::uint32_t {
  kTransportHasTempo = 1u << 0,
  kTransportHasBeatsTimeline = 1u << 1,
  kTransportHasSecondsTimeline = 1u << 2,
  kTransportHasTimeSignature = 1u << 3,
  kTransportIsPlaying = 1u << 4,
  kTransportIsRecording = 1u << 5,
  kTransportIsLoopActive = 1u << 6,
  kTransportIsWithinPreRoll = 1u << 7,
};

struct EventTransport {
  EventHeader header;
  std::uint32_t flags;
  BeatTime songPosBeats;
  SecTime songPosSeconds;
  double tempo;
  double tempoInc;
  BeatTime loopStartBeats;
  BeatTime loopEndBeats;
  SecTime loopStartSeconds;
  SecTime loopEndSeconds;
  BeatTime barStart;
  std::int32_t barNumber;
  std::uint16_t timeSigNumerator;
  std::uint16_t timeSigDenominator;
};

struct EventMidi {
  EventHeader header;
  std::uint16_t portIndex;
  std::uint8_t data[3];
};

struct InputEvents {
  void* ctx;
  std::uint32_t (*size)(const InputEvents* list);
  const EventHeader* (*get)(const InputEvents* list, std::uint32_t index);
};

struct OutputEvents {
  void* ctx;
  bool (*tryPush)(const OutputEvents* list, const EventHeader* event);
};

// ---- audio and process --------------------------------------------------

struct AudioBuffer {
  float** data32;
  double** data64;
  std::uint32_t channelCount;
  std::uint32_t latency;
  std::uint64_t constantMask;
};

struct Process {
  std::int64_t steadyTime;
  std::uint32_t framesCount;
  const EventTransport* transport;
  const AudioBuffer* audioInputs;
  AudioBuffer* audioOutputs;
  std::uint32_t audioInputsCount;
  std::uint32_t audioOutputsCount;
  const InputEvents* inEvents;
  const OutputEvents* outEvents;
};

using ProcessStatus = std::int32_t;
inline constexpr ProcessStatus kProcessError = 0;
inline constexpr ProcessStatus kProcessContinue = 1;
inline constexpr ProcessStatus kProcessContinueIfNotQuiet = 2;
inline constexpr ProcessStatus kProcessTail = 3;
inline constexpr ProcessStatus kProcessSleep = 4;

// ---- host, plug-in, descriptor, factory, entry --------------------------

struct Host {
  Version clapVersion;
  void* hostData;
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  const void* (*getExtension)(const Host* host, const char* extensionId);
  void (*requestRestart)(const Host* host);
  void (*requestProcess)(const Host* host);
  void (*requestCallback)(const Host* host);
};

struct PluginDescriptor {
  Version clapVersion;
  const char* id;
  const char* name;
  const char* vendor;
  const char* url;
  const char* manualUrl;
  const char* supportUrl;
  const char* version;
  const char* description;
  const char* const* features;  // ends with a null pointer
};

struct Plugin {
  const PluginDescriptor* desc;
  void* pluginData;
  bool (*init)(const Plugin* plugin);
  void (*destroy)(const Plugin* plugin);
  bool (*activate)(const Plugin* plugin, double sampleRate, std::uint32_t minFrames,
                   std::uint32_t maxFrames);
  void (*deactivate)(const Plugin* plugin);
  bool (*startProcessing)(const Plugin* plugin);
  void (*stopProcessing)(const Plugin* plugin);
  void (*reset)(const Plugin* plugin);
  ProcessStatus (*process)(const Plugin* plugin, const Process* process);
  const void* (*getExtension)(const Plugin* plugin, const char* id);
  void (*onMainThread)(const Plugin* plugin);
};

inline constexpr const char kPluginFactoryId[] = "clap.plugin-factory";

struct PluginFactory {
  std::uint32_t (*getPluginCount)(const PluginFactory* factory);
  const PluginDescriptor* (*getPluginDescriptor)(const PluginFactory* factory,
                                                 std::uint32_t index);
  const Plugin* (*createPlugin)(const PluginFactory* factory, const Host* host,
                                const char* pluginId);
};

struct PluginEntry {
  Version clapVersion;
  bool (*init)(const char* pluginPath);
  void (*deinit)();
  const void* (*getFactory)(const char* factoryId);
};

// ---- extension: audio ports ---------------------------------------------

inline constexpr const char kExtAudioPorts[] = "clap.audio-ports";
inline constexpr const char kPortMono[] = "mono";
inline constexpr const char kPortStereo[] = "stereo";

enum AudioPortFlag : std::uint32_t {
  kAudioPortIsMain = 1u << 0,
  kAudioPortSupports64Bits = 1u << 1,
  kAudioPortPrefers64Bits = 1u << 2,
  kAudioPortRequiresCommonSampleSize = 1u << 3,
};

struct AudioPortInfo {
  Id id;
  char name[kNameSize];
  std::uint32_t flags;
  std::uint32_t channelCount;
  const char* portType;
  Id inPlacePair;
};

struct PluginAudioPorts {
  std::uint32_t (*count)(const Plugin* plugin, bool isInput);
  bool (*get)(const Plugin* plugin, std::uint32_t index, bool isInput, AudioPortInfo* info);
};

// ---- extension: note ports ----------------------------------------------

inline constexpr const char kExtNotePorts[] = "clap.note-ports";

enum NoteDialect : std::uint32_t {
  kNoteDialectClap = 1u << 0,
  kNoteDialectMidi = 1u << 1,
  kNoteDialectMidiMpe = 1u << 2,
  kNoteDialectMidi2 = 1u << 3,
};

struct NotePortInfo {
  Id id;
  std::uint32_t supportedDialects;
  std::uint32_t preferredDialect;
  char name[kNameSize];
};

struct PluginNotePorts {
  std::uint32_t (*count)(const Plugin* plugin, bool isInput);
  bool (*get)(const Plugin* plugin, std::uint32_t index, bool isInput, NotePortInfo* info);
};

// ---- extension: params --------------------------------------------------

inline constexpr const char kExtParams[] = "clap.params";

enum ParamInfoFlag : std::uint32_t {
  kParamIsStepped = 1u << 0,
  kParamIsPeriodic = 1u << 1,
  kParamIsHidden = 1u << 2,
  kParamIsReadonly = 1u << 3,
  kParamIsBypass = 1u << 4,
  kParamIsAutomatable = 1u << 5,
  kParamIsAutomatablePerNoteId = 1u << 6,
  kParamIsAutomatablePerKey = 1u << 7,
  kParamIsAutomatablePerChannel = 1u << 8,
  kParamIsAutomatablePerPort = 1u << 9,
  kParamIsModulatable = 1u << 10,
  kParamIsModulatablePerNoteId = 1u << 11,
  kParamIsModulatablePerKey = 1u << 12,
  kParamIsModulatablePerChannel = 1u << 13,
  kParamIsModulatablePerPort = 1u << 14,
  kParamRequiresProcess = 1u << 15,
  kParamIsEnum = 1u << 16,
};

struct ParamInfo {
  Id id;
  std::uint32_t flags;
  void* cookie;
  char name[kNameSize];
  char module[kPathSize];
  double minValue;
  double maxValue;
  double defaultValue;
};

struct PluginParams {
  std::uint32_t (*count)(const Plugin* plugin);
  bool (*getInfo)(const Plugin* plugin, std::uint32_t paramIndex, ParamInfo* info);
  bool (*getValue)(const Plugin* plugin, Id paramId, double* outValue);
  bool (*valueToText)(const Plugin* plugin, Id paramId, double value, char* outBuffer,
                      std::uint32_t outBufferCapacity);
  bool (*textToValue)(const Plugin* plugin, Id paramId, const char* text, double* outValue);
  void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

enum ParamRescanFlag : std::uint32_t {
  kParamRescanValues = 1u << 0,
  kParamRescanText = 1u << 1,
  kParamRescanInfo = 1u << 2,
  kParamRescanAll = 1u << 3,
};

enum ParamClearFlag : std::uint32_t {
  kParamClearAll = 1u << 0,
  kParamClearAutomations = 1u << 1,
  kParamClearModulations = 1u << 2,
};

struct HostParams {
  void (*rescan)(const Host* host, std::uint32_t flags);
  void (*clear)(const Host* host, Id paramId, std::uint32_t flags);
  void (*requestFlush)(const Host* host);
};

// ---- extension: latency -------------------------------------------------

inline constexpr const char kExtLatency[] = "clap.latency";

struct PluginLatency {
  std::uint32_t (*get)(const Plugin* plugin);
};

struct HostLatency {
  void (*changed)(const Host* host);
};

// ---- extension: render --------------------------------------------------

inline constexpr const char kExtRender[] = "clap.render";

using RenderMode = std::int32_t;
inline constexpr RenderMode kRenderRealtime = 0;
inline constexpr RenderMode kRenderOffline = 1;

struct PluginRender {
  bool (*hasHardRealtimeRequirement)(const Plugin* plugin);
  bool (*set)(const Plugin* plugin, RenderMode mode);
};

// ---- extension: state ---------------------------------------------------

inline constexpr const char kExtState[] = "clap.state";

struct InputStream {
  void* ctx;
  // Returns the bytes read, 0 at the end of the stream, below 0 on error.
  std::int64_t (*read)(const InputStream* stream, void* buffer, std::uint64_t size);
};

struct OutputStream {
  void* ctx;
  // Returns the bytes written, below 0 on error.
  std::int64_t (*write)(const OutputStream* stream, const void* buffer, std::uint64_t size);
};

struct PluginState {
  bool (*save)(const Plugin* plugin, const OutputStream* stream);
  bool (*load)(const Plugin* plugin, const InputStream* stream);
};

struct HostState {
  void (*markDirty)(const Host* host);
};

// ---- extension: gui -----------------------------------------------------

inline constexpr const char kExtGui[] = "clap.gui";
inline constexpr const char kWindowApiWin32[] = "win32";
inline constexpr const char kWindowApiCocoa[] = "cocoa";
inline constexpr const char kWindowApiX11[] = "x11";
inline constexpr const char kWindowApiWayland[] = "wayland";

struct Window {
  const char* api;
  union {
    unsigned long x11;
    void* cocoa;
    void* win32;
    void* ptr;
  };
};

struct GuiResizeHints {
  bool canResizeHorizontally;
  bool canResizeVertically;
  bool preserveAspectRatio;
  std::uint32_t aspectRatioWidth;
  std::uint32_t aspectRatioHeight;
};

struct PluginGui {
  bool (*isApiSupported)(const Plugin* plugin, const char* api, bool isFloating);
  bool (*getPreferredApi)(const Plugin* plugin, const char** api, bool* isFloating);
  bool (*create)(const Plugin* plugin, const char* api, bool isFloating);
  void (*destroy)(const Plugin* plugin);
  bool (*setScale)(const Plugin* plugin, double scale);
  bool (*getSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
  bool (*canResize)(const Plugin* plugin);
  bool (*getResizeHints)(const Plugin* plugin, GuiResizeHints* hints);
  bool (*adjustSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
  bool (*setSize)(const Plugin* plugin, std::uint32_t width, std::uint32_t height);
  bool (*setParent)(const Plugin* plugin, const Window* window);
  bool (*setTransient)(const Plugin* plugin, const Window* window);
  void (*suggestTitle)(const Plugin* plugin, const char* title);
  bool (*show)(const Plugin* plugin);
  bool (*hide)(const Plugin* plugin);
};

struct HostGui {
  void (*resizeHintsChanged)(const Host* host);
  bool (*requestResize)(const Host* host, std::uint32_t width, std::uint32_t height);
  bool (*requestShow)(const Host* host);
  bool (*requestHide)(const Host* host);
  void (*closed)(const Host* host, bool wasDestroyed);
};

// ---- extension: timer support -------------------------------------------

inline constexpr const char kExtTimerSupport[] = "clap.timer-support";

struct PluginTimerSupport {
  void (*onTimer)(const Plugin* plugin, Id timerId);
};

struct HostTimerSupport {
  bool (*registerTimer)(const Host* host, std::uint32_t periodMs, Id* timerId);
  bool (*unregisterTimer)(const Host* host, Id timerId);
};

// ---- extension: context menu --------------------------------------------

inline constexpr const char kExtContextMenu[] = "clap.context-menu/1";
inline constexpr const char kExtContextMenuDraft[] = "clap.context-menu.draft/0";

enum ContextMenuTargetKind : std::uint32_t {
  kContextMenuTargetGlobal = 0,
  kContextMenuTargetParam = 1,
};

struct ContextMenuTarget {
  std::uint32_t kind;
  Id id;
};

enum ContextMenuItemKind : std::uint32_t {
  kContextMenuEntry = 0,
  kContextMenuCheckEntry = 1,
  kContextMenuSeparator = 2,
  kContextMenuBeginSubmenu = 3,
  kContextMenuEndSubmenu = 4,
  kContextMenuTitle = 5,
};

struct ContextMenuEntry {
  const char* label;
  bool isEnabled;
  Id actionId;
};

struct ContextMenuCheckEntry {
  const char* label;
  bool isEnabled;
  bool isChecked;
  Id actionId;
};

struct ContextMenuItemTitle {
  const char* title;
  bool isEnabled;
};

struct ContextMenuSubmenu {
  const char* label;
  bool isEnabled;
};

struct ContextMenuBuilder {
  void* ctx;
  bool (*addItem)(const ContextMenuBuilder* builder, std::uint32_t itemKind,
                  const void* itemData);
  bool (*supports)(const ContextMenuBuilder* builder, std::uint32_t itemKind);
};

struct PluginContextMenu {
  bool (*populate)(const Plugin* plugin, const ContextMenuTarget* target,
                   const ContextMenuBuilder* builder);
  bool (*perform)(const Plugin* plugin, const ContextMenuTarget* target, Id actionId);
};

struct HostContextMenu {
  bool (*populate)(const Host* host, const ContextMenuTarget* target,
                   const ContextMenuBuilder* builder);
  bool (*perform)(const Host* host, const ContextMenuTarget* target, Id actionId);
  bool (*canPopup)(const Host* host);
  bool (*popup)(const Host* host, const ContextMenuTarget* target, std::int32_t screenIndex,
                std::int32_t x, std::int32_t y);
};

// ---- extension: tail ------------------------------------------------------

inline constexpr const char kExtTail[] = "clap.tail";

struct PluginTail {
  // Samples of sound after the input stops; INT32_MAX means without end.
  std::uint32_t (*get)(const Plugin* plugin);
};

// ---- extension: posix fd support ------------------------------------------

inline constexpr const char kExtPosixFdSupport[] = "clap.posix-fd-support";

enum PosixFdFlag : std::uint32_t {
  kPosixFdRead = 1u << 0,
  kPosixFdWrite = 1u << 1,
  kPosixFdError = 1u << 2,
};

struct PluginPosixFdSupport {
  void (*onFd)(const Plugin* plugin, int fd, std::uint32_t flags);
};

struct HostPosixFdSupport {
  bool (*registerFd)(const Host* host, int fd, std::uint32_t flags);
  bool (*modifyFd)(const Host* host, int fd, std::uint32_t flags);
  bool (*unregisterFd)(const Host* host, int fd);
};

// ---- extension: thread check ----------------------------------------------

inline constexpr const char kExtThreadCheck[] = "clap.thread-check";

struct HostThreadCheck {
  bool (*isMainThread)(const Host* host);
  bool (*isAudioThread)(const Host* host);
};

}  // extern "C"

// ---- layout checks (LP64 / LLP64, 64-bit pointers) ------------------------

static_assert(sizeof(void*) == 8, "the module is built for 64-bit hosts only");
static_assert(sizeof(Version) == 12);
static_assert(sizeof(EventHeader) == 16);
static_assert(offsetof(EventHeader, time) == 4);
static_assert(offsetof(EventHeader, spaceId) == 8);
static_assert(offsetof(EventHeader, type) == 10);
static_assert(offsetof(EventHeader, flags) == 12);
static_assert(sizeof(EventNote) == 40);
static_assert(offsetof(EventNote, noteId) == 16);
static_assert(offsetof(EventNote, key) == 24);
static_assert(offsetof(EventNote, velocity) == 32);
static_assert(sizeof(EventParamValue) == 56);
static_assert(offsetof(EventParamValue, paramId) == 16);
static_assert(offsetof(EventParamValue, cookie) == 24);
static_assert(offsetof(EventParamValue, noteId) == 32);
static_assert(offsetof(EventParamValue, portIndex) == 36);
static_assert(offsetof(EventParamValue, channel) == 38);
static_assert(offsetof(EventParamValue, key) == 40);
static_assert(offsetof(EventParamValue, value) == 48);
static_assert(sizeof(EventParamMod) == 56);
static_assert(sizeof(EventParamGesture) == 20);
static_assert(offsetof(EventParamGesture, paramId) == 16);
static_assert(sizeof(EventTransport) == 104);
static_assert(offsetof(EventTransport, flags) == 16);
static_assert(offsetof(EventTransport, songPosBeats) == 24);
static_assert(offsetof(EventTransport, tempo) == 40);
static_assert(offsetof(EventTransport, barStart) == 88);
static_assert(offsetof(EventTransport, barNumber) == 96);
static_assert(offsetof(EventTransport, timeSigNumerator) == 100);
static_assert(offsetof(EventTransport, timeSigDenominator) == 102);
static_assert(sizeof(EventMidi) == 24);
static_assert(offsetof(EventMidi, data) == 18);
static_assert(sizeof(InputEvents) == 24);
static_assert(sizeof(OutputEvents) == 16);
static_assert(sizeof(AudioBuffer) == 32);
static_assert(offsetof(AudioBuffer, channelCount) == 16);
static_assert(offsetof(AudioBuffer, constantMask) == 24);
static_assert(sizeof(Process) == 64);
static_assert(offsetof(Process, framesCount) == 8);
static_assert(offsetof(Process, transport) == 16);
static_assert(offsetof(Process, audioInputs) == 24);
static_assert(offsetof(Process, audioOutputs) == 32);
static_assert(offsetof(Process, audioInputsCount) == 40);
static_assert(offsetof(Process, audioOutputsCount) == 44);
static_assert(offsetof(Process, inEvents) == 48);
static_assert(offsetof(Process, outEvents) == 56);
static_assert(sizeof(Host) == 88);
static_assert(offsetof(Host, hostData) == 16);
static_assert(offsetof(Host, getExtension) == 56);
static_assert(sizeof(PluginDescriptor) == 88);
static_assert(offsetof(PluginDescriptor, id) == 16);
static_assert(offsetof(PluginDescriptor, features) == 80);
static_assert(sizeof(Plugin) == 96);
static_assert(offsetof(Plugin, init) == 16);
static_assert(offsetof(Plugin, process) == 72);
static_assert(offsetof(Plugin, onMainThread) == 88);
static_assert(sizeof(PluginFactory) == 24);
static_assert(sizeof(PluginEntry) == 40);
static_assert(offsetof(PluginEntry, init) == 16);
static_assert(offsetof(PluginEntry, getFactory) == 32);
static_assert(sizeof(AudioPortInfo) == 288);
static_assert(offsetof(AudioPortInfo, flags) == 260);
static_assert(offsetof(AudioPortInfo, channelCount) == 264);
static_assert(offsetof(AudioPortInfo, portType) == 272);
static_assert(offsetof(AudioPortInfo, inPlacePair) == 280);
static_assert(sizeof(NotePortInfo) == 268);
static_assert(offsetof(NotePortInfo, name) == 12);
static_assert(sizeof(ParamInfo) == 1320);
static_assert(offsetof(ParamInfo, cookie) == 8);
static_assert(offsetof(ParamInfo, name) == 16);
static_assert(offsetof(ParamInfo, module) == 272);
static_assert(offsetof(ParamInfo, minValue) == 1296);
static_assert(offsetof(ParamInfo, defaultValue) == 1312);
static_assert(sizeof(PluginParams) == 48);
static_assert(sizeof(HostParams) == 24);
static_assert(sizeof(InputStream) == 16);
static_assert(sizeof(OutputStream) == 16);
static_assert(sizeof(Window) == 16);
static_assert(sizeof(GuiResizeHints) == 12);
static_assert(offsetof(GuiResizeHints, aspectRatioWidth) == 4);
static_assert(sizeof(PluginGui) == 120);
static_assert(sizeof(HostGui) == 40);
static_assert(sizeof(HostTimerSupport) == 16);
static_assert(sizeof(ContextMenuTarget) == 8);
static_assert(sizeof(ContextMenuEntry) == 16);
static_assert(sizeof(ContextMenuCheckEntry) == 16);
static_assert(offsetof(ContextMenuCheckEntry, actionId) == 12);
static_assert(sizeof(ContextMenuBuilder) == 24);
static_assert(sizeof(HostContextMenu) == 32);
static_assert(sizeof(PluginTail) == 8);
static_assert(sizeof(PluginPosixFdSupport) == 8);
static_assert(sizeof(HostPosixFdSupport) == 24);
static_assert(sizeof(HostThreadCheck) == 16);

}  // namespace clapabi
