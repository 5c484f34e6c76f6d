#include "tools/host/host_callbacks.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/host/host.h"

namespace host {

namespace {

Host& of(const clapabi::Host* h) { return *static_cast<Host*>(h->hostData); }

}  // namespace

const void* HostCallbacks::getExtension(const clapabi::Host* h, const char* id) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("get_extension", Host::Rule::AnyThread);
  if (id == nullptr) {
    self.misuseLocked("get_extension called with a null id");
    return nullptr;
  }
  ++self.queries_[std::string(id)];
  if (self.withheld_.count(std::string_view(id)) != 0) return nullptr;
  return hostExtensionTable(id);
}

void HostCallbacks::requestRestart(const clapabi::Host* h) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("request_restart", Host::Rule::AnyThread);
  ++self.requests_.restart;
}

void HostCallbacks::requestProcess(const clapabi::Host* h) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("request_process", Host::Rule::AnyThread);
  ++self.requests_.process;
}

void HostCallbacks::requestCallback(const clapabi::Host* h) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("request_callback", Host::Rule::AnyThread);
  ++self.requests_.callback;
  self.callbackPending_ = true;
}

// ---- params -------------------------------------------------------------

void HostCallbacks::paramsRescan(const clapabi::Host* h, std::uint32_t flags) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("params.rescan", Host::Rule::MainThread);
  const bool active = self.lifecycle_ == Lifecycle::Activating ||
                      self.lifecycle_ == Lifecycle::Activated ||
                      self.lifecycle_ == Lifecycle::Processing;
  if ((flags & clapabi::kParamRescanAll) != 0 && active)
    self.misuseLocked("params.rescan with the all flag while the plug-in is " +
                      std::string(lifecycleName(self.lifecycle_)) +
                      "; it is allowed only while deactivated");
  ++self.params_.rescans;
  self.params_.lastRescanFlags = flags;
  self.params_.rescanFlagsSeen |= flags;
}

void HostCallbacks::paramsClear(const clapabi::Host* h, clapabi::Id id, std::uint32_t flags) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("params.clear", Host::Rule::MainThread);
  ++self.params_.clears;
  self.params_.lastClearId = id;
  self.params_.lastClearFlags = flags;
}

void HostCallbacks::paramsRequestFlush(const clapabi::Host* h) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("params.request_flush", Host::Rule::NotInAudioCall);
  ++self.params_.flushRequests;
}

// ---- latency ------------------------------------------------------------

void HostCallbacks::latencyChanged(const clapabi::Host* h) {
  Host& self = of(h);
  std::function<void()> reaction;
  {
    std::lock_guard lock(self.mutex_);
    self.check("latency.changed", Host::Rule::MainThread);
    if (self.lifecycle_ != Lifecycle::Activating && self.lifecycle_ != Lifecycle::None)
      self.misuseLocked("latency.changed called while the plug-in is " +
                        std::string(lifecycleName(self.lifecycle_)) +
                        "; it is allowed only during activate");
    ++self.latencyChanged_;
    reaction = self.onLatencyChanged_;
  }
  if (reaction) reaction();
}

// ---- gui ----------------------------------------------------------------

void HostCallbacks::guiResizeHintsChanged(const clapabi::Host* h) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("gui.resize_hints_changed", Host::Rule::AnyThread);
  ++self.gui_.resizeHintsChanged;
}

bool HostCallbacks::guiRequestResize(const clapabi::Host* h, std::uint32_t width,
                                     std::uint32_t height) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("gui.request_resize", Host::Rule::AnyThread);
  ++self.gui_.resizeRequests;
  self.gui_.lastWidth = width;
  self.gui_.lastHeight = height;
  return self.guiAnswers_.resize;
}

bool HostCallbacks::guiRequestShow(const clapabi::Host* h) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("gui.request_show", Host::Rule::AnyThread);
  ++self.gui_.showRequests;
  return self.guiAnswers_.show;
}

bool HostCallbacks::guiRequestHide(const clapabi::Host* h) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("gui.request_hide", Host::Rule::AnyThread);
  ++self.gui_.hideRequests;
  return self.guiAnswers_.hide;
}

void HostCallbacks::guiClosed(const clapabi::Host* h, bool wasDestroyed) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("gui.closed", Host::Rule::AnyThread);
  ++self.gui_.closed;
  self.gui_.lastClosedWasDestroyed = wasDestroyed;
}

// ---- timer support ------------------------------------------------------

bool HostCallbacks::timerRegister(const clapabi::Host* h, std::uint32_t periodMs,
                                  clapabi::Id* id) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("timer-support.register_timer", Host::Rule::MainThread);
  ++self.timers_.registers;
  self.timers_.lastPeriodMs = periodMs;
  if (id == nullptr) {
    self.misuseLocked("timer-support.register_timer called with a null id pointer");
    return false;
  }
  if (!self.timerRegisterAnswer_) {
    *id = clapabi::kInvalidId;
    return false;
  }
  *id = self.nextTimerId_++;
  self.timers_.active[*id] = periodMs;
  return true;
}

bool HostCallbacks::timerUnregister(const clapabi::Host* h, clapabi::Id id) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("timer-support.unregister_timer", Host::Rule::MainThread);
  ++self.timers_.unregisters;
  if (self.timers_.active.erase(id) == 0) {
    ++self.timers_.failedUnregisters;
    self.misuseLocked("timer-support.unregister_timer of id " + std::to_string(id) +
                      ", which is not registered");
    return false;
  }
  return true;
}

// ---- state --------------------------------------------------------------

void HostCallbacks::stateMarkDirty(const clapabi::Host* h) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("state.mark_dirty", Host::Rule::MainThread);
  ++self.markDirty_;
}

// ---- context menu -------------------------------------------------------

namespace {

// Calls the builder for one configured item; the host's lock is not held,
// as the plug-in's builder is the plug-in's code.
bool addItem(const clapabi::ContextMenuBuilder* builder, const MenuItem& item) {
  switch (item.kind) {
    case clapabi::kContextMenuEntry: {
      const clapabi::ContextMenuEntry data{item.label.c_str(), item.enabled, item.actionId};
      return builder->addItem(builder, item.kind, &data);
    }
    case clapabi::kContextMenuCheckEntry: {
      const clapabi::ContextMenuCheckEntry data{item.label.c_str(), item.enabled, item.checked,
                                                item.actionId};
      return builder->addItem(builder, item.kind, &data);
    }
    case clapabi::kContextMenuBeginSubmenu: {
      const clapabi::ContextMenuSubmenu data{item.label.c_str(), item.enabled};
      return builder->addItem(builder, item.kind, &data);
    }
    case clapabi::kContextMenuTitle: {
      const clapabi::ContextMenuItemTitle data{item.label.c_str(), item.enabled};
      return builder->addItem(builder, item.kind, &data);
    }
    default:  // separators, submenu ends and kinds unknown to us carry no data
      return builder->addItem(builder, item.kind, nullptr);
  }
}

}  // namespace

template <bool Draft>
bool HostCallbacks::menuPopulate(const clapabi::Host* h, const clapabi::ContextMenuTarget* target,
                                 const clapabi::ContextMenuBuilder* builder) {
  Host& self = of(h);
  MenuAnswers answers;
  {
    std::lock_guard lock(self.mutex_);
    self.check("context-menu.populate", Host::Rule::MainThread);
    ++self.menu_.populates;
    if (Draft) ++self.menu_.draftCalls;
    self.menu_.lastSupported.clear();
    self.menu_.lastAdded.clear();
    if (target == nullptr || builder == nullptr || builder->addItem == nullptr) {
      self.misuseLocked("context-menu.populate called without a target or a usable builder");
      return false;
    }
    self.menu_.lastPopulateTarget = *target;
    answers = self.menuAnswers_;
  }
  std::vector<bool> supported, added;
  for (const MenuItem& item : answers.items) {
    const bool ok = builder->supports == nullptr || builder->supports(builder, item.kind);
    supported.push_back(ok);
    added.push_back((ok || answers.addUnsupported) && addItem(builder, item));
  }
  std::lock_guard lock(self.mutex_);
  self.menu_.lastSupported = std::move(supported);
  self.menu_.lastAdded = std::move(added);
  return answers.populate;
}

template <bool Draft>
bool HostCallbacks::menuPerform(const clapabi::Host* h, const clapabi::ContextMenuTarget* target,
                                clapabi::Id action) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("context-menu.perform", Host::Rule::MainThread);
  ++self.menu_.performs;
  if (Draft) ++self.menu_.draftCalls;
  if (target == nullptr) {
    self.misuseLocked("context-menu.perform called without a target");
    return false;
  }
  self.menu_.lastPerformTarget = *target;
  self.menu_.lastAction = action;
  return self.menuAnswers_.perform;
}

template <bool Draft>
bool HostCallbacks::menuCanPopup(const clapabi::Host* h) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("context-menu.can_popup", Host::Rule::MainThread);
  ++self.menu_.canPopups;
  if (Draft) ++self.menu_.draftCalls;
  return self.menuAnswers_.canPopup;
}

template <bool Draft>
bool HostCallbacks::menuPopup(const clapabi::Host* h, const clapabi::ContextMenuTarget* target,
                              std::int32_t screen, std::int32_t x, std::int32_t y) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("context-menu.popup", Host::Rule::MainThread);
  ++self.menu_.popups;
  if (Draft) ++self.menu_.draftCalls;
  if (target == nullptr) {
    self.misuseLocked("context-menu.popup called without a target");
    return false;
  }
  self.menu_.lastPopupTarget = *target;
  self.menu_.lastPopupScreen = screen;
  self.menu_.lastPopupX = x;
  self.menu_.lastPopupY = y;
  return self.menuAnswers_.popup;
}

// ---- preset load --------------------------------------------------------

namespace {

std::optional<std::string> given(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

}  // namespace

template <bool Draft>
void HostCallbacks::presetLoadError(const clapabi::Host* h, std::uint32_t kind, const char* location,
                                    const char* loadKey, std::int32_t osError, const char* message) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("preset-load.on_error", Host::Rule::MainThread);
  ++self.presetLoad_.errors;
  if (Draft) ++self.presetLoad_.draftCalls;
  if (message == nullptr) self.misuseLocked("preset-load.on_error called without a message");
  self.presetLoad_.lastKind = kind;
  self.presetLoad_.lastLocation = given(location);
  self.presetLoad_.lastLoadKey = given(loadKey);
  self.presetLoad_.lastOsError = osError;
  self.presetLoad_.lastMessage = message ? message : "";
}

template <bool Draft>
void HostCallbacks::presetLoaded(const clapabi::Host* h, std::uint32_t kind, const char* location,
                                 const char* loadKey) {
  Host& self = of(h);
  std::lock_guard lock(self.mutex_);
  self.check("preset-load.loaded", Host::Rule::MainThread);
  ++self.presetLoad_.loaded;
  if (Draft) ++self.presetLoad_.draftCalls;
  // The module is a container: its presets are named by a load key and
  // have no path. A file location has a path.
  if (kind == clapabi::kPresetLocationPlugin) {
    if (location != nullptr)
      self.misuseLocked("preset-load.loaded of a preset inside the module with a location; it must be null");
    if (loadKey == nullptr)
      self.misuseLocked("preset-load.loaded of a preset inside the module without its load key");
  } else if (kind == clapabi::kPresetLocationFile) {
    if (location == nullptr) self.misuseLocked("preset-load.loaded of a file location without a path");
  } else {
    self.misuseLocked("preset-load.loaded of the unknown location kind " + std::to_string(kind));
  }
  self.presetLoad_.lastKind = kind;
  self.presetLoad_.lastLocation = given(location);
  self.presetLoad_.lastLoadKey = given(loadKey);
}

// ---- tables -------------------------------------------------------------

namespace {

const clapabi::HostParams kParams{&HostCallbacks::paramsRescan, &HostCallbacks::paramsClear,
                                  &HostCallbacks::paramsRequestFlush};
const clapabi::HostLatency kLatency{&HostCallbacks::latencyChanged};
const clapabi::HostGui kGui{&HostCallbacks::guiResizeHintsChanged, &HostCallbacks::guiRequestResize,
                            &HostCallbacks::guiRequestShow, &HostCallbacks::guiRequestHide,
                            &HostCallbacks::guiClosed};
const clapabi::HostTimerSupport kTimer{&HostCallbacks::timerRegister,
                                       &HostCallbacks::timerUnregister};
const clapabi::HostState kState{&HostCallbacks::stateMarkDirty};
const clapabi::HostContextMenu kMenu{
    &HostCallbacks::menuPopulate<false>, &HostCallbacks::menuPerform<false>,
    &HostCallbacks::menuCanPopup<false>, &HostCallbacks::menuPopup<false>};
const clapabi::HostContextMenu kMenuDraft{
    &HostCallbacks::menuPopulate<true>, &HostCallbacks::menuPerform<true>,
    &HostCallbacks::menuCanPopup<true>, &HostCallbacks::menuPopup<true>};

const clapabi::HostPresetLoad kPresetLoad{&HostCallbacks::presetLoadError<false>,
                                          &HostCallbacks::presetLoaded<false>};
const clapabi::HostPresetLoad kPresetLoadDraft{&HostCallbacks::presetLoadError<true>,
                                               &HostCallbacks::presetLoaded<true>};

}  // namespace

const void* hostExtensionTable(std::string_view id) {
  if (id == clapabi::kExtParams) return &kParams;
  if (id == clapabi::kExtLatency) return &kLatency;
  if (id == clapabi::kExtGui) return &kGui;
  if (id == clapabi::kExtTimerSupport) return &kTimer;
  if (id == clapabi::kExtState) return &kState;
  if (id == clapabi::kExtContextMenu) return &kMenu;
  if (id == clapabi::kExtContextMenuDraft) return &kMenuDraft;
  if (id == clapabi::kExtPresetLoad) return &kPresetLoad;
  if (id == clapabi::kExtPresetLoadCompat) return &kPresetLoadDraft;
  return nullptr;
}

}  // namespace host
