#include "tools/host/instance.h"

#include <cstring>
#include <string>

#include <clapabi/presets.h>

namespace host {

namespace {

// A name the plug-in wrote into a fixed array, when it is terminated there.
bool terminated(const char* text, std::size_t capacity) {
  return std::memchr(text, 0, capacity) != nullptr;
}

}  // namespace

std::unique_ptr<Instance> Instance::create(const Module& module, Host& host, std::string_view id,
                                           std::string& error) {
  error.clear();
  std::unique_ptr<Instance> instance(new Instance(host));
  const std::string idText(id);
  host.setLifecycle(Lifecycle::Creating);
  const clapabi::Plugin* plugin =
      module.factory().createPlugin(&module.factory(), host.clap(), idText.c_str());
  if (plugin == nullptr) {
    host.setLifecycle(Lifecycle::None);
    error = "the factory created no plug-in for id \"" + idText + "\"";
    return nullptr;
  }
  if (plugin->destroy == nullptr) {
    host.setLifecycle(Lifecycle::None);
    error = "the plug-in record for \"" + idText + "\" has no destroy function";
    return nullptr;  // nothing safe can be done with it
  }
  instance->plugin_ = plugin;
  host.attach(plugin);
  instance->setState(Lifecycle::Created);
  const struct {
    bool present;
    const char* name;
  } parts[] = {{plugin->desc != nullptr, "descriptor"},
               {plugin->init != nullptr, "init"},
               {plugin->activate != nullptr, "activate"},
               {plugin->deactivate != nullptr, "deactivate"},
               {plugin->startProcessing != nullptr, "start-processing"},
               {plugin->stopProcessing != nullptr, "stop-processing"},
               {plugin->reset != nullptr, "reset"},
               {plugin->process != nullptr, "process"},
               {plugin->getExtension != nullptr, "get-extension"},
               {plugin->onMainThread != nullptr, "on-main-thread"}};
  for (const auto& part : parts) {
    if (part.present) continue;
    error = "the plug-in record for \"" + idText + "\" has no " + part.name +
            (part.name == std::string_view("descriptor") ? "" : " callback");
    return nullptr;  // the destructor destroys the plug-in
  }
  if (!plugin->init(plugin)) {
    error = "init of plug-in \"" + idText + "\" returned false";
    return nullptr;
  }
  return instance;
}

Instance::~Instance() {
  if (plugin_ == nullptr) return;
  if (state_ == Lifecycle::Processing) stopProcessing();
  if (state_ == Lifecycle::Activated) deactivate();
  plugin_->destroy(plugin_);
  setState(Lifecycle::Destroyed);
  host_.attach(nullptr);
  const std::size_t left = host_.timers().active.size();
  if (left != 0)
    host_.recordMisuse("the plug-in was destroyed with " + std::to_string(left) +
                       " timer(s) still registered");
}

void Instance::setState(Lifecycle state) {
  state_ = state;
  host_.setLifecycle(state);
}

// ---- lifecycle ----------------------------------------------------------

bool Instance::activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames) {
  if (state_ != Lifecycle::Created) return false;
  setState(Lifecycle::Activating);
  const bool ok = plugin_->activate(plugin_, sampleRate, minFrames, maxFrames);
  setState(ok ? Lifecycle::Activated : Lifecycle::Created);
  if (ok) {
    sampleRate_ = sampleRate;
    maxFrames_ = maxFrames;
  }
  return ok;
}

void Instance::deactivate() {
  if (state_ == Lifecycle::Processing) stopProcessing();
  if (state_ != Lifecycle::Activated) return;
  plugin_->deactivate(plugin_);
  setState(Lifecycle::Created);
}

bool Instance::startProcessing() {
  if (state_ != Lifecycle::Activated) return false;
  if (!plugin_->startProcessing(plugin_)) return false;
  setState(Lifecycle::Processing);
  return true;
}

void Instance::stopProcessing() {
  if (state_ != Lifecycle::Processing) return;
  plugin_->stopProcessing(plugin_);
  setState(Lifecycle::Activated);
}

void Instance::reset() {
  if (active()) plugin_->reset(plugin_);
}

clapabi::ProcessStatus Instance::process(const clapabi::Process& process) {
  if (state_ == Lifecycle::Activated && !startProcessing()) return clapabi::kProcessError;
  if (state_ != Lifecycle::Processing) return clapabi::kProcessError;
  host_.setInAudioCall(true);
  const clapabi::ProcessStatus status = plugin_->process(plugin_, &process);
  host_.setInAudioCall(false);
  return status;
}

void Instance::onMainThread() { plugin_->onMainThread(plugin_); }

const void* Instance::extension(const char* id) const { return plugin_->getExtension(plugin_, id); }

// ---- preset load --------------------------------------------------------

bool Instance::loadPresetFrom(std::uint32_t locationKind, const char* location,
                              const char* loadKey) {
  const auto* p = extension<clapabi::PluginPresetLoad>(clapabi::kExtPresetLoad);
  if (p == nullptr) p = extension<clapabi::PluginPresetLoad>(clapabi::kExtPresetLoadCompat);
  if (p == nullptr || p->fromLocation == nullptr) return false;
  const PresetLoadCalls before = host_.presetLoad();
  const bool ok = p->fromLocation(plugin_, locationKind, location, loadKey);
  const PresetLoadCalls after = host_.presetLoad();
  if (ok && after.errors != before.errors)
    host_.recordMisuse("preset-load.on_error called by a from_location that answered true");
  if (!ok && after.loaded != before.loaded)
    host_.recordMisuse("preset-load.loaded called by a from_location that answered false");
  return ok;
}

// ---- params -------------------------------------------------------------

std::uint32_t Instance::paramCount() const {
  const auto* p = extension<clapabi::PluginParams>(clapabi::kExtParams);
  return p != nullptr && p->count != nullptr ? p->count(plugin_) : 0;
}

std::optional<clapabi::ParamInfo> Instance::paramInfo(std::uint32_t index) const {
  const auto* p = extension<clapabi::PluginParams>(clapabi::kExtParams);
  if (p == nullptr || p->getInfo == nullptr) return std::nullopt;
  clapabi::ParamInfo info;
  std::memset(&info, 0x5A, sizeof(info));  // so an unterminated name shows
  if (!p->getInfo(plugin_, index, &info)) return std::nullopt;
  if (!terminated(info.name, sizeof(info.name)) || !terminated(info.module, sizeof(info.module))) {
    host_.recordMisuse("params.get_info of index " + std::to_string(index) +
                       " left its name or module text unterminated");
    return std::nullopt;
  }
  return info;
}

std::vector<clapabi::ParamInfo> Instance::params() const {
  std::vector<clapabi::ParamInfo> out;
  const std::uint32_t count = paramCount();
  for (std::uint32_t i = 0; i < count; ++i)
    if (auto info = paramInfo(i)) out.push_back(*info);
  return out;
}

std::optional<double> Instance::paramValue(clapabi::Id id) const {
  const auto* p = extension<clapabi::PluginParams>(clapabi::kExtParams);
  if (p == nullptr || p->getValue == nullptr) return std::nullopt;
  double value = 0.0;
  if (!p->getValue(plugin_, id, &value)) return std::nullopt;
  return value;
}

std::optional<std::string> Instance::valueToText(clapabi::Id id, double value,
                                                 std::uint32_t capacity) const {
  const auto* p = extension<clapabi::PluginParams>(clapabi::kExtParams);
  if (p == nullptr || p->valueToText == nullptr) return std::nullopt;
  // A guard zone behind the buffer shows a plug-in writing past the
  // capacity it was given.
  constexpr std::size_t kGuard = 64;
  constexpr char kFill = '\x7f';
  std::string buffer(std::size_t{capacity} + kGuard, kFill);
  const bool ok = p->valueToText(plugin_, id, value, buffer.data(), capacity);
  if (buffer.find_first_not_of(kFill, capacity) != std::string::npos)
    host_.recordMisuse("params.value_to_text of id " + std::to_string(id) +
                       " wrote past the buffer capacity of " + std::to_string(capacity));
  if (!ok) return std::nullopt;
  const std::size_t end = buffer.find('\0');
  if (end == std::string::npos || end >= capacity) {
    host_.recordMisuse("params.value_to_text of id " + std::to_string(id) +
                       " answered true without a terminated text within the capacity of " +
                       std::to_string(capacity));
    return std::nullopt;
  }
  return buffer.substr(0, end);
}

std::optional<double> Instance::textToValue(clapabi::Id id, const std::string& text) const {
  const auto* p = extension<clapabi::PluginParams>(clapabi::kExtParams);
  if (p == nullptr || p->textToValue == nullptr) return std::nullopt;
  double value = 0.0;
  if (!p->textToValue(plugin_, id, text.c_str(), &value)) return std::nullopt;
  return value;
}

bool Instance::flush(const InputEventList& in, OutputEventList& out) {
  const auto* p = extension<clapabi::PluginParams>(clapabi::kExtParams);
  if (p == nullptr || p->flush == nullptr) return false;
  // While processing, a flush runs on the audio thread; otherwise on the
  // main thread.
  const bool audio = state_ == Lifecycle::Processing;
  if (audio) host_.setInAudioCall(true);
  p->flush(plugin_, in.clap(), out.clap());
  if (audio) host_.setInAudioCall(false);
  return true;
}

// ---- ports --------------------------------------------------------------

std::uint32_t Instance::audioPortCount(bool isInput) const {
  const auto* p = extension<clapabi::PluginAudioPorts>(clapabi::kExtAudioPorts);
  return p != nullptr && p->count != nullptr ? p->count(plugin_, isInput) : 0;
}

std::optional<clapabi::AudioPortInfo> Instance::audioPort(std::uint32_t index, bool isInput) const {
  const auto* p = extension<clapabi::PluginAudioPorts>(clapabi::kExtAudioPorts);
  if (p == nullptr || p->get == nullptr) return std::nullopt;
  clapabi::AudioPortInfo info;
  std::memset(&info, 0x5A, sizeof(info));
  info.portType = nullptr;
  if (!p->get(plugin_, index, isInput, &info)) return std::nullopt;
  if (!terminated(info.name, sizeof(info.name))) {
    host_.recordMisuse("audio-ports.get of index " + std::to_string(index) +
                       " left its name unterminated");
    return std::nullopt;
  }
  return info;
}

std::vector<clapabi::AudioPortInfo> Instance::audioPorts(bool isInput) const {
  std::vector<clapabi::AudioPortInfo> out;
  const std::uint32_t count = audioPortCount(isInput);
  for (std::uint32_t i = 0; i < count; ++i)
    if (auto info = audioPort(i, isInput)) out.push_back(*info);
  return out;
}

std::uint32_t Instance::notePortCount(bool isInput) const {
  const auto* p = extension<clapabi::PluginNotePorts>(clapabi::kExtNotePorts);
  return p != nullptr && p->count != nullptr ? p->count(plugin_, isInput) : 0;
}

std::optional<clapabi::NotePortInfo> Instance::notePort(std::uint32_t index, bool isInput) const {
  const auto* p = extension<clapabi::PluginNotePorts>(clapabi::kExtNotePorts);
  if (p == nullptr || p->get == nullptr) return std::nullopt;
  clapabi::NotePortInfo info;
  std::memset(&info, 0x5A, sizeof(info));
  if (!p->get(plugin_, index, isInput, &info)) return std::nullopt;
  if (!terminated(info.name, sizeof(info.name))) {
    host_.recordMisuse("note-ports.get of index " + std::to_string(index) +
                       " left its name unterminated");
    return std::nullopt;
  }
  return info;
}

std::vector<clapabi::NotePortInfo> Instance::notePorts(bool isInput) const {
  std::vector<clapabi::NotePortInfo> out;
  const std::uint32_t count = notePortCount(isInput);
  for (std::uint32_t i = 0; i < count; ++i)
    if (auto info = notePort(i, isInput)) out.push_back(*info);
  return out;
}

// ---- latency and render -------------------------------------------------

std::optional<std::uint32_t> Instance::latency() const {
  const auto* p = extension<clapabi::PluginLatency>(clapabi::kExtLatency);
  if (p == nullptr || p->get == nullptr) return std::nullopt;
  return p->get(plugin_);
}

std::optional<bool> Instance::hasHardRealtimeRequirement() const {
  const auto* p = extension<clapabi::PluginRender>(clapabi::kExtRender);
  if (p == nullptr || p->hasHardRealtimeRequirement == nullptr) return std::nullopt;
  return p->hasHardRealtimeRequirement(plugin_);
}

bool Instance::setRenderMode(clapabi::RenderMode mode) const {
  const auto* p = extension<clapabi::PluginRender>(clapabi::kExtRender);
  return p != nullptr && p->set != nullptr && p->set(plugin_, mode);
}

// ---- state --------------------------------------------------------------

bool Instance::saveState(MemoryOutputStream& stream) const {
  const auto* p = extension<clapabi::PluginState>(clapabi::kExtState);
  return p != nullptr && p->save != nullptr && p->save(plugin_, stream.clap());
}

std::optional<std::string> Instance::saveState() const {
  MemoryOutputStream stream;
  if (!saveState(stream)) return std::nullopt;
  return stream.bytes();
}

bool Instance::loadState(MemoryInputStream& stream) {
  const auto* p = extension<clapabi::PluginState>(clapabi::kExtState);
  return p != nullptr && p->load != nullptr && p->load(plugin_, stream.clap());
}

bool Instance::loadState(std::string bytes) {
  MemoryInputStream stream(std::move(bytes));
  return loadState(stream);
}

// ---- gui ----------------------------------------------------------------

const clapabi::PluginGui* Instance::gui() const {
  const auto* g = extension<clapabi::PluginGui>(clapabi::kExtGui);
  if (g == nullptr) return nullptr;
  // Every function is required of a gui extension; an incomplete table is
  // treated as none rather than called through a null pointer.
  const bool complete = g->isApiSupported && g->getPreferredApi && g->create && g->destroy &&
                        g->setScale && g->getSize && g->canResize && g->getResizeHints &&
                        g->adjustSize && g->setSize && g->setParent && g->setTransient &&
                        g->suggestTitle && g->show && g->hide;
  if (!complete) {
    host_.recordMisuse("the plug-in's gui extension lacks one of its functions");
    return nullptr;
  }
  return g;
}

bool Instance::guiIsApiSupported(const char* api, bool isFloating) const {
  const auto* g = gui();
  return g != nullptr && g->isApiSupported(plugin_, api, isFloating);
}

std::optional<std::pair<std::string, bool>> Instance::guiPreferredApi() const {
  const auto* g = gui();
  if (g == nullptr) return std::nullopt;
  const char* api = nullptr;
  bool floating = false;
  if (!g->getPreferredApi(plugin_, &api, &floating)) return std::nullopt;
  return std::make_pair(std::string(api != nullptr ? api : ""), floating);
}

bool Instance::guiCreate(const char* api, bool isFloating) {
  const auto* g = gui();
  return g != nullptr && g->create(plugin_, api, isFloating);
}

void Instance::guiDestroy() {
  if (const auto* g = gui()) g->destroy(plugin_);
}

bool Instance::guiSetScale(double scale) {
  const auto* g = gui();
  return g != nullptr && g->setScale(plugin_, scale);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> Instance::guiSize() const {
  const auto* g = gui();
  std::uint32_t w = 0, h = 0;
  if (g == nullptr || !g->getSize(plugin_, &w, &h)) return std::nullopt;
  return std::make_pair(w, h);
}

bool Instance::guiCanResize() const {
  const auto* g = gui();
  return g != nullptr && g->canResize(plugin_);
}

std::optional<clapabi::GuiResizeHints> Instance::guiResizeHints() const {
  const auto* g = gui();
  clapabi::GuiResizeHints hints{};
  if (g == nullptr || !g->getResizeHints(plugin_, &hints)) return std::nullopt;
  return hints;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> Instance::guiAdjustSize(
    std::uint32_t width, std::uint32_t height) const {
  const auto* g = gui();
  if (g == nullptr || !g->adjustSize(plugin_, &width, &height)) return std::nullopt;
  return std::make_pair(width, height);
}

bool Instance::guiSetSize(std::uint32_t width, std::uint32_t height) {
  const auto* g = gui();
  return g != nullptr && g->setSize(plugin_, width, height);
}

bool Instance::guiSetParent(const clapabi::Window& window) {
  const auto* g = gui();
  return g != nullptr && g->setParent(plugin_, &window);
}

bool Instance::guiSetTransient(const clapabi::Window& window) {
  const auto* g = gui();
  return g != nullptr && g->setTransient(plugin_, &window);
}

void Instance::guiSuggestTitle(const char* title) {
  if (const auto* g = gui()) g->suggestTitle(plugin_, title);
}

bool Instance::guiShow() {
  const auto* g = gui();
  return g != nullptr && g->show(plugin_);
}

bool Instance::guiHide() {
  const auto* g = gui();
  return g != nullptr && g->hide(plugin_);
}

// ---- timer --------------------------------------------------------------

bool Instance::onTimer(clapabi::Id id) {
  const auto* t = extension<clapabi::PluginTimerSupport>(clapabi::kExtTimerSupport);
  if (t == nullptr || t->onTimer == nullptr) return false;
  t->onTimer(plugin_, id);
  return true;
}

}  // namespace host
