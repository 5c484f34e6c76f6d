#include "tools/host/host.h"

#include <utility>

#include "tools/host/host_callbacks.h"

namespace host {

const char* lifecycleName(Lifecycle state) {
  switch (state) {
    case Lifecycle::None: return "not created";
    case Lifecycle::Creating: return "being created";
    case Lifecycle::Created: return "created";
    case Lifecycle::Activating: return "being activated";
    case Lifecycle::Activated: return "activated";
    case Lifecycle::Processing: return "processing";
    case Lifecycle::Destroyed: return "destroyed";
  }
  return "in an unknown state";
}

Host::Host(Identity identity)
    : identity_(std::move(identity)), mainThread_(std::this_thread::get_id()) {
  record_.clapVersion = clapabi::kVersion;
  record_.hostData = this;
  record_.name = identity_.name.c_str();
  record_.vendor = identity_.vendor.c_str();
  record_.url = identity_.url.c_str();
  record_.version = identity_.version.c_str();
  record_.getExtension = &HostCallbacks::getExtension;
  record_.requestRestart = &HostCallbacks::requestRestart;
  record_.requestProcess = &HostCallbacks::requestProcess;
  record_.requestCallback = &HostCallbacks::requestCallback;
}

void Host::offer(std::string_view extensionId, bool offered) {
  std::lock_guard lock(mutex_);
  if (offered) {
    if (auto it = withheld_.find(extensionId); it != withheld_.end()) withheld_.erase(it);
  } else {
    withheld_.emplace(extensionId);
  }
}

bool Host::offers(std::string_view extensionId) const {
  std::lock_guard lock(mutex_);
  return withheld_.count(extensionId) == 0 && hostExtensionTable(extensionId) != nullptr;
}

int Host::extensionQueries(std::string_view extensionId) const {
  std::lock_guard lock(mutex_);
  auto it = queries_.find(extensionId);
  return it == queries_.end() ? 0 : it->second;
}

ParamsCalls Host::params() const {
  std::lock_guard lock(mutex_);
  return params_;
}

void Host::setOnLatencyChanged(std::function<void()> reaction) {
  std::lock_guard lock(mutex_);
  onLatencyChanged_ = std::move(reaction);
}

int Host::latencyChanged() const {
  std::lock_guard lock(mutex_);
  return latencyChanged_;
}

GuiCalls Host::gui() const {
  std::lock_guard lock(mutex_);
  return gui_;
}

TimerCalls Host::timers() const {
  std::lock_guard lock(mutex_);
  return timers_;
}

int Host::markDirty() const {
  std::lock_guard lock(mutex_);
  return markDirty_;
}

MenuCalls Host::menu() const {
  std::lock_guard lock(mutex_);
  return menu_;
}

PresetLoadCalls Host::presetLoad() const {
  std::lock_guard lock(mutex_);
  return presetLoad_;
}

RequestCalls Host::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void Host::setGuiAnswers(const GuiAnswers& answers) {
  std::lock_guard lock(mutex_);
  guiAnswers_ = answers;
}

void Host::setMenuAnswers(MenuAnswers answers) {
  std::lock_guard lock(mutex_);
  menuAnswers_ = std::move(answers);
}

void Host::setTimerRegisterAnswer(bool answer) {
  std::lock_guard lock(mutex_);
  timerRegisterAnswer_ = answer;
}

int Host::fireTimers() {
  const clapabi::Plugin* plugin;
  std::vector<clapabi::Id> ids;
  {
    std::lock_guard lock(mutex_);
    plugin = plugin_;
    for (const auto& [id, period] : timers_.active) ids.push_back(id);
  }
  if (plugin == nullptr || ids.empty()) return 0;
  const auto* timer =
      static_cast<const clapabi::PluginTimerSupport*>(plugin->getExtension(plugin, clapabi::kExtTimerSupport));
  if (timer == nullptr || timer->onTimer == nullptr) {
    recordMisuse("the plug-in registered timers but offers no timer-support extension");
    return 0;
  }
  int fired = 0;
  for (clapabi::Id id : ids) {
    {
      // A timer unregistered by an earlier tick of this round is not fired.
      std::lock_guard lock(mutex_);
      if (timers_.active.count(id) == 0) continue;
      ++timers_.fired;
    }
    timer->onTimer(plugin, id);
    ++fired;
  }
  return fired;
}

bool Host::runCallback() {
  const clapabi::Plugin* plugin;
  {
    std::lock_guard lock(mutex_);
    if (!callbackPending_ || plugin_ == nullptr) return false;
    callbackPending_ = false;
    plugin = plugin_;
  }
  plugin->onMainThread(plugin);
  return true;
}

std::vector<std::string> Host::misuse() const {
  std::lock_guard lock(mutex_);
  return misuse_;
}

void Host::recordMisuse(std::string text) {
  std::lock_guard lock(mutex_);
  misuseLocked(std::move(text));
}

void Host::clearMisuse() {
  std::lock_guard lock(mutex_);
  misuse_.clear();
}

void Host::misuseLocked(std::string text) { misuse_.push_back(std::move(text)); }

Lifecycle Host::lifecycle() const {
  std::lock_guard lock(mutex_);
  return lifecycle_;
}

void Host::setLifecycle(Lifecycle state) {
  std::lock_guard lock(mutex_);
  lifecycle_ = state;
}

void Host::attach(const clapabi::Plugin* plugin) {
  std::lock_guard lock(mutex_);
  plugin_ = plugin;
}

void Host::setInAudioCall(bool inside) {
  std::lock_guard lock(mutex_);
  inAudioCall_ = inside;
}

void Host::check(const char* call, Rule rule) {
  const std::string name(call);
  if (lifecycle_ == Lifecycle::Creating)
    misuseLocked(name + " called from inside the factory's create; host calls belong in init or later");
  if (lifecycle_ == Lifecycle::Destroyed)
    misuseLocked(name + " called after the plug-in was destroyed");
  if (rule == Rule::MainThread && std::this_thread::get_id() != mainThread_)
    misuseLocked(name + " called from a thread other than the main thread");
  if (rule == Rule::NotInAudioCall && inAudioCall_)
    misuseLocked(name + " called from the audio thread, inside process or a params flush");
}

}  // namespace host
