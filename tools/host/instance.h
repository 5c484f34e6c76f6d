// One plug-in created through a module's factory and driven as a host
// drives it: lifecycle calls in the order the standard allows, and typed
// wrappers for every plug-in extension a host uses. A missing extension
// gives an empty answer (no value, false, 0), never a crash.
#pragma once

#include <clapabi/clapabi.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/host/events.h"
#include "tools/host/host.h"
#include "tools/host/module.h"
#include "tools/host/streams.h"

namespace host {

class Instance {
 public:
  // Creates the plug-in with that id and initialises it. Null with a
  // message in error when the factory returns null, the plug-in record is
  // incomplete or init fails (the plug-in is destroyed again then).
  // The module and the host must outlive the instance.
  static std::unique_ptr<Instance> create(const Module& module, Host& host, std::string_view id,
                                          std::string& error);
  // Stops processing and deactivates when needed, then destroys the plug-in.
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  const clapabi::Plugin* plugin() const { return plugin_; }
  const clapabi::PluginDescriptor* descriptor() const { return plugin_->desc; }
  Host& host() const { return host_; }
  Lifecycle state() const { return state_; }
  bool active() const { return state_ == Lifecycle::Activated || state_ == Lifecycle::Processing; }
  double sampleRate() const { return sampleRate_; }
  std::uint32_t maxFrames() const { return maxFrames_; }

  // ---- lifecycle. Calls the standard forbids in the current state (a
  // second activate, processing while inactive) are not made: they answer
  // false or do nothing.
  bool activate(double sampleRate, std::uint32_t minFrames = 1, std::uint32_t maxFrames = 4096);
  void deactivate();  // stops processing first when needed
  bool startProcessing();
  void stopProcessing();
  void reset();
  // Starts processing first when the plug-in is active but not processing;
  // kProcessError without a call when it is not active.
  clapabi::ProcessStatus process(const clapabi::Process& process);
  void onMainThread();

  // The plug-in's answer for an extension id, asked anew on every call.
  const void* extension(const char* id) const;
  template <class Table>
  const Table* extension(const char* id) const {
    return static_cast<const Table*>(extension(id));
  }

  // ---- params
  std::uint32_t paramCount() const;
  std::optional<clapabi::ParamInfo> paramInfo(std::uint32_t index) const;
  std::vector<clapabi::ParamInfo> params() const;
  std::optional<double> paramValue(clapabi::Id id) const;
  // The text for a value, using a buffer of that capacity; no value when
  // the plug-in answers false or leaves the text unterminated.
  std::optional<std::string> valueToText(clapabi::Id id, double value,
                                         std::uint32_t capacity = 256) const;
  std::optional<double> textToValue(clapabi::Id id, const std::string& text) const;
  bool flush(const InputEventList& in, OutputEventList& out);

  // ---- ports
  std::uint32_t audioPortCount(bool isInput) const;
  std::optional<clapabi::AudioPortInfo> audioPort(std::uint32_t index, bool isInput) const;
  std::vector<clapabi::AudioPortInfo> audioPorts(bool isInput) const;
  std::uint32_t notePortCount(bool isInput) const;
  std::optional<clapabi::NotePortInfo> notePort(std::uint32_t index, bool isInput) const;
  std::vector<clapabi::NotePortInfo> notePorts(bool isInput) const;

  // ---- latency and render
  std::optional<std::uint32_t> latency() const;
  std::optional<bool> hasHardRealtimeRequirement() const;
  bool setRenderMode(clapabi::RenderMode mode) const;

  // ---- state
  bool saveState(MemoryOutputStream& stream) const;
  std::optional<std::string> saveState() const;
  bool loadState(MemoryInputStream& stream);
  bool loadState(std::string bytes);

  // ---- gui
  bool guiIsApiSupported(const char* api, bool isFloating) const;
  std::optional<std::pair<std::string, bool>> guiPreferredApi() const;
  bool guiCreate(const char* api, bool isFloating);
  void guiDestroy();
  bool guiSetScale(double scale);
  std::optional<std::pair<std::uint32_t, std::uint32_t>> guiSize() const;
  bool guiCanResize() const;
  std::optional<clapabi::GuiResizeHints> guiResizeHints() const;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> guiAdjustSize(std::uint32_t width,
                                                                       std::uint32_t height) const;
  bool guiSetSize(std::uint32_t width, std::uint32_t height);
  bool guiSetParent(const clapabi::Window& window);
  bool guiSetTransient(const clapabi::Window& window);
  void guiSuggestTitle(const char* title);
  bool guiShow();
  bool guiHide();

  // ---- preset load: the plug-in's answer, asked under the standard's id
  // and then the draft's; false without the extension. A report through
  // the host's preset-load extension that contradicts the answer is misuse.
  bool loadPresetFrom(std::uint32_t locationKind, const char* location, const char* loadKey);

  // ---- timer: false without the plug-in's timer-support extension
  bool onTimer(clapabi::Id id);

 private:
  explicit Instance(Host& host) : host_(host) {}
  void setState(Lifecycle state);
  const clapabi::PluginGui* gui() const;

  Host& host_;
  const clapabi::Plugin* plugin_ = nullptr;
  Lifecycle state_ = Lifecycle::None;
  double sampleRate_ = 0.0;
  std::uint32_t maxFrames_ = 0;
};

}  // namespace host
