#include "platform/vst3_adaptor/core.h"

#include <cmath>
#include <cstring>
#include <thread>

#include "platform/vst3_adaptor/host_callbacks.h"
#include "platform/vst3_adaptor/module_state.h"
#include "platform/vst3_adaptor/streams.h"
#include "platform/vst3_adaptor/thread_id.h"
#include "platform/vst3_adaptor/view.h"
#if defined(_WIN32)
#include "platform/vst3_adaptor/own_run_loop_win32.h"
#endif
#include "vst3abi/utf16.h"

namespace vst3adaptor {

using namespace vst3abi;
using linux_ui::IRunLoop;

namespace {

// Marks the calling thread as the one inside process.
class AudioThreadScope {
 public:
  explicit AudioThreadScope(std::atomic<std::uint64_t>& slot) : slot_(slot) {
    slot_.store(currentThreadId(), std::memory_order_relaxed);
  }
  ~AudioThreadScope() { slot_.store(0, std::memory_order_relaxed); }
  AudioThreadScope(const AudioThreadScope&) = delete;
  AudioThreadScope& operator=(const AudioThreadScope&) = delete;

 private:
  std::atomic<std::uint64_t>& slot_;
};

template <class T>
void replaceRef(T*& slot, T* value) {
  if (value == slot) return;
  if (value) value->addRef();
  T* old = slot;
  slot = value;
  if (old) old->release();
}

}  // namespace

Core* Core::create(const clapabi::PluginDescriptor* descriptor) { return new Core(descriptor); }

Core::Core(const clapabi::PluginDescriptor* descriptor)
    : component_(*this),
      controller_(*this),
      descriptor_(descriptor),
      mainThread_(currentThreadId()),
      runLoop_([this](clapabi::Id id) { onPluginTimer(id); },
               [this](int fd, std::uint32_t flags) { onPluginFd(fd, flags); }) {
  host_ = hostRecord(this, hostName_.c_str());
}

Core::~Core() {
  dying_ = true;
  destroyPlugin();
  runLoop_.bind(nullptr);
  IRunLoop* none = nullptr;
  replaceRef(contextLoop_, none);
  replaceRef(frameLoop_, none);
  replaceRef(ownLoop_, none);
}

Core* Core::fromHost(const clapabi::Host* host) {
  return host ? static_cast<Core*>(host->hostData) : nullptr;
}

bool Core::onAudioThread() const {
  return audioThread_.load(std::memory_order_relaxed) == currentThreadId();
}

bool Core::onMainThread() const {
  return mainThread_.load(std::memory_order_relaxed) == currentThreadId() && !onAudioThread();
}

// ---- the shared object -------------------------------------------------------

tresult Core::queryInterface(const char* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (!iid) return kInvalidArgument;
  if (sameId(iid, FUnknown::kIid) || sameId(iid, IPluginBase::kIid) || sameId(iid, IComponent::kIid))
    *obj = static_cast<IComponent*>(&component_);
  else if (sameId(iid, IAudioProcessor::kIid))
    *obj = static_cast<IAudioProcessor*>(&component_);
  else if (sameId(iid, IProcessContextRequirements::kIid))
    *obj = static_cast<IProcessContextRequirements*>(&component_);
  else if (sameId(iid, IEditController::kIid))
    *obj = static_cast<IEditController*>(&controller_);
  else if (sameId(iid, IUnitInfo::kIid))
    *obj = static_cast<IUnitInfo*>(&controller_);
  if (!*obj) return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 Core::addRef() { return ++refs_; }

uint32 Core::release() {
  const uint32 left = --refs_;
  if (left == 0) {
    // Released from inside one of its own calls: it goes when the call ends.
    if (depth_ > 0)
      deleteLater_ = true;
    else
      delete this;
  }
  return left;
}

Core::MainCall::MainCall(Core& core) : core_(core) { ++core_.depth_; }

Core::MainCall::~MainCall() {
  if (--core_.depth_ > 0 || core_.dying_) return;
  if (!core_.deleteLater_) core_.serviceMainThread();
  if (core_.deleteLater_ && core_.depth_ == 0) {
    core_.deleteLater_ = false;
    delete &core_;
  }
}

// ---- lifecycle ---------------------------------------------------------------

tresult Core::initialize(FUnknown* context) {
  MainCall call(*this);
  if (initCount_ > 0) {
    ++initCount_;
    return kResultOk;
  }
  mainThread_ = currentThreadId();
  replaceRef(context_, context);
  if (IHostApplication* app = queryAs<IHostApplication>(context)) {
    String128 name{};
    if (app->getName(name) == kResultOk) {
      const std::string text = utf8FromUtf16(name);
      if (!text.empty()) hostName_ = text;
    }
    app->release();
  }
  host_.name = hostName_.c_str();
#if defined(_WIN32)
  IRunLoop* loop = OwnRunLoop::create();
  replaceRef(ownLoop_, loop);
#else
  // The factory's context is the documented place of a run loop without
  // an editor; the component's context is tried as well.
  IRunLoop* loop = queryAs<IRunLoop>(factoryHostContext());
  if (!loop) loop = queryAs<IRunLoop>(context);
  replaceRef(contextLoop_, loop);
#endif
  if (loop) loop->release();

  // A plug-in that does not come keeps nothing of the host's.
  const auto refuse = [this] {
    FUnknown* none = nullptr;
    replaceRef(context_, none);
    IRunLoop* noLoop = nullptr;
    replaceRef(contextLoop_, noLoop);
    replaceRef(ownLoop_, noLoop);
    return kResultFalse;
  };
  const clapabi::PluginFactory* factory = clapFactory();
  const clapabi::Plugin* plugin =
      factory && factory->createPlugin ? factory->createPlugin(factory, &host_, descriptor_->id)
                                       : nullptr;
  if (!plugin) return refuse();
  if (!plugin->init || !plugin->init(plugin)) {
    if (plugin->destroy) plugin->destroy(plugin);
    return refuse();
  }
  plugin_ = plugin;
  initCount_ = 1;
  buses_.rebuild(plugin_);
  params_.rebuild(plugin_);
  bridge_.setParamCount(params_.size());
  openGestures_.assign(params_.size(), false);
  bindRunLoop();
  return kResultOk;
}

tresult Core::terminate() {
  MainCall call(*this);
  if (initCount_ == 0) return kResultOk;
  if (--initCount_ > 0) return kResultOk;
  destroyPlugin();
  return kResultOk;
}

void Core::destroyPlugin() {
  if (!plugin_) return;
  // The editor goes before the plug-in that draws it.
  if (view_) view_->pluginGoing();
  menu_.clear();
  if (active_) setActive(false);
  runLoop_.clearPlugin();
  runLoop_.bind(nullptr);
  const clapabi::Plugin* plugin = plugin_;
  plugin_ = nullptr;
  plugin->destroy(plugin);
  initCount_ = 0;
  buses_.rebuild(nullptr);
  params_.clear();
  bridge_.setParamCount(0);
  openGestures_.clear();
  restartRequested_ = callbackRequested_ = flushRequested_ = dirtyRequested_ = false;
  restartFlags_ = 0;
  IComponentHandler* noHandler = nullptr;
  replaceRef(handler_, noHandler);
  FUnknown* none = nullptr;
  replaceRef(context_, none);
  IRunLoop* noLoop = nullptr;
  replaceRef(contextLoop_, noLoop);
  replaceRef(ownLoop_, noLoop);
}

void Core::bindRunLoop() {
  IRunLoop* hosts = frameLoop_ ? frameLoop_ : contextLoop_;
  runLoop_.bind(plugin_ ? (ownLoop_ ? ownLoop_ : hosts) : nullptr);
}

void Core::setFrameRunLoop(IRunLoop* loop) {
  replaceRef(frameLoop_, loop);
  bindRunLoop();
}

// ---- component ---------------------------------------------------------------

tresult Core::setActive(bool active) {
  MainCall call(*this);
  if (!plugin_) return kNotInitialized;
  if (active == active_) return kResultOk;
  if (active) {
    if (rebuildWhenInactive_) {
      rebuildWhenInactive_ = false;
      params_.rebuild(plugin_);
      bridge_.setParamCount(params_.size());
      openGestures_.assign(params_.size(), false);
      restartFlags_ |= kParamTitlesChanged | kParamValuesChanged;
    }
    bridge_.prepare(buses_, setup_.maxSamplesPerBlock, setup_.sampleRate);
    if (const auto* render = extension<clapabi::PluginRender>(clapabi::kExtRender)) {
      if (render->set)
        render->set(plugin_, setup_.processMode == kOffline ? clapabi::kRenderOffline
                                                            : clapabi::kRenderRealtime);
    }
    if (!plugin_->activate(plugin_, setup_.sampleRate, 1,
                           static_cast<std::uint32_t>(setup_.maxSamplesPerBlock)))
      return kResultFalse;
    active_ = true;
    ++activations_;
  } else {
    processingWanted_ = false;
    if (!restartFailed_) {
      if (started_.exchange(false)) plugin_->stopProcessing(plugin_);
      plugin_->deactivate(plugin_);
    }
    restartFailed_ = false;
    restarting_ = false;
    active_ = false;
  }
  return kResultOk;
}

tresult Core::saveState(IBStream* stream) {
  MainCall call(*this);
  if (!stream) return kInvalidArgument;
  if (!plugin_) return kNotInitialized;
  const auto* state = extension<clapabi::PluginState>(clapabi::kExtState);
  if (!state || !state->save) return kResultOk;  // nothing to keep
  StreamWriter writer(stream);
  return state->save(plugin_, writer.clap()) ? kResultOk : kResultFalse;
}

tresult Core::loadState(IBStream* stream) {
  MainCall call(*this);
  if (!stream) return kInvalidArgument;
  if (!plugin_) return kNotInitialized;
  const auto* state = extension<clapabi::PluginState>(clapabi::kExtState);
  if (!state || !state->load) return kResultOk;
  StreamReader reader(stream);
  return state->load(plugin_, reader.clap()) ? kResultOk : kResultFalse;
}

// ---- processing --------------------------------------------------------------

tresult Core::setupProcessing(const ProcessSetup& setup) {
  MainCall call(*this);
  if (!plugin_) return kNotInitialized;
  if (setup.symbolicSampleSize != kSample32) return kResultFalse;
  if (!(setup.sampleRate > 0) || !std::isfinite(setup.sampleRate) ||
      setup.maxSamplesPerBlock <= 0)
    return kInvalidArgument;
  // Takes effect at the next activation, where CLAP takes rate and size.
  setup_ = setup;
  return kResultOk;
}

tresult Core::setProcessing(bool processing) {
  if (!plugin_ || !active_) return kResultFalse;
  processingWanted_ = processing;
  // Processing starts on the audio thread, in the first process call.
  if (!processing && started_.exchange(false)) plugin_->stopProcessing(plugin_);
  return kResultOk;
}

tresult Core::process(ProcessData& data) {
  AudioThreadScope scope(audioThread_);
  if (!plugin_ || !active_) return kNotInitialized;
  if (data.symbolicSampleSize != kSample32) return kResultFalse;
  if (data.numSamples < 0) return kInvalidArgument;
  inProcess_.store(true);
  if (restarting_.load()) {
    // The block's parameter changes reach the plug-in with the next one.
    bridge_.hold(data.inputParameterChanges, params_);
    bridge_.silence(data);
    inProcess_.store(false);
    return kResultOk;
  }
  // Hosts that never call setProcessing still process.
  if (!started_.load(std::memory_order_relaxed)) {
    if (!plugin_->startProcessing(plugin_)) {
      inProcess_.store(false);
      return kResultFalse;
    }
    started_.store(true, std::memory_order_relaxed);
  }
  bridge_.process(plugin_, data, buses_, params_);
  inProcess_.store(false);
  return kResultOk;
}

uint32 Core::latency() {
  const auto* l = extension<clapabi::PluginLatency>(clapabi::kExtLatency);
  return l && l->get ? l->get(plugin_) : 0;
}

uint32 Core::tail() {
  const auto* t = extension<clapabi::PluginTail>(clapabi::kExtTail);
  if (!t || !t->get) return kNoTail;
  const std::uint32_t samples = t->get(plugin_);
  return samples >= 0x7FFFFFFFu ? kInfiniteTail : samples;
}

// ---- controller --------------------------------------------------------------

tresult Core::setParamFromHost(ParamID id, double normalised) {
  MainCall call(*this);
  if (!plugin_) return kNotInitialized;
  const int index = params_.indexOf(id);
  if (index < 0) return kInvalidArgument;
  // While active the host's changes arrive through process, at their
  // samples; a second copy here would only jump ahead of them.
  if (!active_) bridge_.flushValue(plugin_, index, params_.toPlain(index, normalised), params_);
  return kResultOk;
}

double Core::paramNormalised(ParamID id) {
  const int index = params_.indexOf(id);
  const auto* p = extension<clapabi::PluginParams>(clapabi::kExtParams);
  double value = 0;
  if (index < 0 || !p || !p->getValue || !p->getValue(plugin_, id, &value)) return 0;
  return params_.toNormalised(index, value);
}

tresult Core::setComponentHandler(IComponentHandler* handler) {
  MainCall call(*this);
  replaceRef(handler_, handler);
  return kResultOk;
}

IPlugView* Core::createView(const char* name) {
  MainCall call(*this);
  if (!plugin_ || !name || std::strcmp(name, kEditorViewName) != 0 || view_) return nullptr;
  view_ = View::open(*this);
  return view_;
}

void Core::viewClosed(View* view) {
  if (view != view_) return;
  view_ = nullptr;
  menu_.clear();
  setFrameRunLoop(nullptr);
}

// ---- what the plug-in asks of its host ------------------------------------------

void Core::paramsRescan(std::uint32_t flags) {
  std::int32_t restart = 0;
  if (flags & clapabi::kParamRescanAll) {
    if (active_) {
      // The ranges the audio thread reads change only while inactive.
      rebuildWhenInactive_ = true;
      params_.refreshInfo(plugin_);
    } else {
      params_.rebuild(plugin_);
      bridge_.setParamCount(params_.size());
      openGestures_.assign(params_.size(), false);
    }
    restart |= kParamTitlesChanged | kParamValuesChanged;
  } else if (flags & clapabi::kParamRescanInfo) {
    params_.refreshInfo(plugin_);
    restart |= kParamTitlesChanged;
  }
  if (flags & (clapabi::kParamRescanValues | clapabi::kParamRescanText))
    restart |= kParamValuesChanged;
  restartFlags_ |= restart;
}

void Core::onPluginTimer(clapabi::Id id) {
  MainCall call(*this);
  if (id == RunLoopTimers::kServiceTimer || !plugin_) return;  // the call's end serves
  const auto* t = extension<clapabi::PluginTimerSupport>(clapabi::kExtTimerSupport);
  if (t && t->onTimer) t->onTimer(plugin_, id);
}

void Core::onPluginFd(int fd, std::uint32_t flags) {
  MainCall call(*this);
  const auto* f = extension<clapabi::PluginPosixFdSupport>(clapabi::kExtPosixFdSupport);
  if (f && f->onFd) f->onFd(plugin_, fd, flags);
}

// ---- the main thread's share ---------------------------------------------------------

bool Core::restartInPlace() {
  if (!plugin_ || !active_ || restartFailed_ || onAudioThread()) return false;
  restarting_.store(true);
  // A process call that began before the mark ends first; one after it
  // passes the plug-in by.
  while (inProcess_.load()) std::this_thread::yield();
  if (started_.exchange(false)) plugin_->stopProcessing(plugin_);
  plugin_->deactivate(plugin_);
  if (!plugin_->activate(plugin_, setup_.sampleRate, 1,
                         static_cast<std::uint32_t>(setup_.maxSamplesPerBlock))) {
    // Silent until the host deactivates: there is no plug-in to run.
    restartFailed_ = true;
    return false;
  }
  restarting_.store(false);
  return true;
}

void Core::deliverEdits() {
  IComponentHandler* h = handler_;
  if (h) h->addRef();
  OutEvent e;
  while (bridge_.popOut(e)) {
    const int index = params_.indexOf(e.id);
    if (!h || index < 0 || static_cast<std::size_t>(index) >= openGestures_.size()) continue;
    std::vector<bool>::reference open = openGestures_[static_cast<std::size_t>(index)];
    switch (e.kind) {
      case OutEvent::Begin:
        if (!open) h->beginEdit(e.id);
        open = true;
        break;
      case OutEvent::Value: {
        const double n = params_.toNormalised(index, e.value);
        // A value outside a gesture is one edit of its own.
        if (!open) h->beginEdit(e.id);
        h->performEdit(e.id, n);
        if (!open) h->endEdit(e.id);
        break;
      }
      case OutEvent::End:
        if (open) h->endEdit(e.id);
        open = false;
        break;
    }
  }
  if (h) h->release();
}

void Core::serviceMainThread() {
  ++depth_;
  // A few rounds at most: what the host does in one may ask for another.
  for (int round = 0; round < 4; ++round) {
    bool any = false;
    if (callbackRequested_.exchange(false) && plugin_) {
      plugin_->onMainThread(plugin_);
      any = true;
    }
    if (flushRequested_.exchange(false) && plugin_ && !active_) {
      bridge_.flush(plugin_, nullptr, params_);
      any = true;
    }
    deliverEdits();
    const bool restart = restartRequested_.exchange(false);
    if (restart) restartFlags_ |= kLatencyChanged;
    const std::int32_t flags = restartFlags_.exchange(0);
    const unsigned activations = activations_;
    if (flags != 0 && handler_) {
      IComponentHandler* h = handler_;
      h->addRef();
      h->restartComponent(flags);
      h->release();
      any = true;
    }
    // Some hosts answer the notice only by reading the latency again, and
    // the plug-in would go on with the setting it was activated with (HQ
    // switched on and never heard): it is restarted here, and the host is
    // told the latency once more, now the new one.
    if (restart && active_ && activations_ == activations && restartInPlace()) {
      restartFlags_ |= kLatencyChanged;
      any = true;
    }
    if (dirtyRequested_.exchange(false) && handler_) {
      if (IComponentHandler2* h2 = queryAs<IComponentHandler2>(handler_)) {
        h2->setDirty(1);
        h2->release();
      }
    }
    if (!any) break;
  }
  --depth_;
}

}  // namespace vst3adaptor
