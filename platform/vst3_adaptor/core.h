// One plug-in instance as the VST 3 host sees it: a single object that is
// both the component (with its audio processor) and the edit controller,
// around one CLAP plug-in of the module's own CLAP entry. The faces the
// host holds are members of this object and share its reference count.
//
// The CLAP plug-in exists between the first initialize and the matching
// terminate (the host may initialize through the component and through the
// controller alike). The adaptor acts as the plug-in's CLAP host: what the
// plug-in asks of it from the audio thread is marked in atomics and done on
// the main thread, at the end of the host's outermost call into the
// adaptor or at the next tick of the service timer.
#pragma once

#include <clapabi/clapabi.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/vst3_adaptor/bus_layout.h"
#include "platform/vst3_adaptor/component_face.h"
#include "platform/vst3_adaptor/context_menu.h"
#include "platform/vst3_adaptor/controller_face.h"
#include "platform/vst3_adaptor/param_map.h"
#include "platform/vst3_adaptor/process_bridge.h"
#include "platform/vst3_adaptor/run_loop.h"
#include "vst3abi/controller.h"
#include "vst3abi/processing.h"
#include "vst3abi/view.h"

namespace vst3adaptor {

class View;

class Core {
 public:
  // One reference, the caller's.
  static Core* create(const clapabi::PluginDescriptor* descriptor);
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // ---- the shared object ----
  vst3abi::tresult queryInterface(const char* iid, void** obj);
  vst3abi::uint32 addRef();
  vst3abi::uint32 release();

  // A main-thread call of the host's: when the outermost one ends, the work
  // the plug-in asked for in the meantime is done.
  class MainCall {
   public:
    explicit MainCall(Core& core);
    ~MainCall();
    MainCall(const MainCall&) = delete;
    MainCall& operator=(const MainCall&) = delete;

   private:
    Core& core_;
  };

  // ---- lifecycle ----
  vst3abi::tresult initialize(vst3abi::FUnknown* context);
  vst3abi::tresult terminate();
  const clapabi::Plugin* plugin() const { return plugin_; }
  template <class Table>
  const Table* extension(const char* id) const {
    if (!plugin_ || !plugin_->getExtension) return nullptr;
    return static_cast<const Table*>(plugin_->getExtension(plugin_, id));
  }

  // ---- component ----
  BusLayout& buses() { return buses_; }
  vst3abi::tresult setActive(bool active);
  bool active() const { return active_; }
  vst3abi::tresult saveState(vst3abi::IBStream* stream);
  vst3abi::tresult loadState(vst3abi::IBStream* stream);

  // ---- processing ----
  vst3abi::tresult setupProcessing(const vst3abi::ProcessSetup& setup);
  vst3abi::tresult setProcessing(bool processing);
  vst3abi::tresult process(vst3abi::ProcessData& data);
  vst3abi::uint32 latency();
  vst3abi::uint32 tail();

  // ---- controller ----
  ParamMap& params() { return params_; }
  vst3abi::tresult setParamFromHost(vst3abi::ParamID id, double normalised);
  double paramNormalised(vst3abi::ParamID id);
  vst3abi::tresult setComponentHandler(vst3abi::IComponentHandler* handler);
  vst3abi::IComponentHandler* componentHandler() const { return handler_; }
  vst3abi::IPlugView* createView(const char* name);
  vst3abi::UnitID selectedUnit = vst3abi::kRootUnitId;

  // ---- the view ----
  View* view() const { return view_; }
  void viewClosed(View* view);
  // The frame's run loop while a view has one.
  // (On Windows the adaptor's own run loop serves them all the time.)
  void setFrameRunLoop(vst3abi::linux_ui::IRunLoop* loop);
  ContextMenuBridge& contextMenu() { return menu_; }

  // ---- the CLAP host's side (hostcallbacks.cpp) ----
  const clapabi::Host* clapHost() const { return &host_; }
  static Core* fromHost(const clapabi::Host* host);
  void requestRestart() { restartRequested_.store(true, std::memory_order_release); }
  void requestCallback() { callbackRequested_.store(true, std::memory_order_release); }
  void requestFlush() { flushRequested_.store(true, std::memory_order_release); }
  void markDirty() { dirtyRequested_.store(true, std::memory_order_release); }
  void paramsRescan(std::uint32_t flags);
  RunLoopTimers& runLoop() { return runLoop_; }
  // Inside process a thread is the audio thread, even the one that also
  // serves the main thread's calls (single-threaded hosts do that). Both
  // may be asked from any thread, the audio thread included.
  bool onMainThread() const;
  bool onAudioThread() const;

 private:
  explicit Core(const clapabi::PluginDescriptor* descriptor);
  ~Core();

  void destroyPlugin();
  void serviceMainThread();
  bool restartInPlace();
  void deliverEdits();
  void bindRunLoop();
  void onPluginTimer(clapabi::Id id);
  void onPluginFd(int fd, std::uint32_t flags);

  std::atomic<vst3abi::uint32> refs_{1};
  int depth_ = 0;
  bool deleteLater_ = false;
  bool dying_ = false;

  ComponentFace component_;
  ControllerFace controller_;

  const clapabi::PluginDescriptor* descriptor_;
  clapabi::Host host_{};
  std::string hostName_ = "VST 3 host";
  const clapabi::Plugin* plugin_ = nullptr;
  int initCount_ = 0;
  vst3abi::FUnknown* context_ = nullptr;
  vst3abi::linux_ui::IRunLoop* contextLoop_ = nullptr;
  vst3abi::linux_ui::IRunLoop* frameLoop_ = nullptr;
  vst3abi::linux_ui::IRunLoop* ownLoop_ = nullptr;  // Windows: the adaptor's own
  vst3abi::IComponentHandler* handler_ = nullptr;
  View* view_ = nullptr;
  std::atomic<std::uint64_t> mainThread_{0};
  std::atomic<std::uint64_t> audioThread_{0};  // the thread inside process, if any

  BusLayout buses_;
  ParamMap params_;
  ProcessBridge bridge_;
  RunLoopTimers runLoop_;
  ContextMenuBridge menu_;

  vst3abi::ProcessSetup setup_{vst3abi::kRealtime, vst3abi::kSample32, 1024, 44100.0};
  bool active_ = false;
  unsigned activations_ = 0;  // the host's, counted to see whether it restarted
  // While the main thread restarts the plug-in in place, process calls pass
  // it by; each side marks what it does before looking at the other's mark.
  std::atomic<bool> restarting_{false};
  std::atomic<bool> inProcess_{false};
  bool restartFailed_ = false;  // the plug-in stayed inactive after one
  std::atomic<bool> processingWanted_{false};
  std::atomic<bool> started_{false};
  bool rebuildWhenInactive_ = false;
  std::vector<bool> openGestures_;  // main thread: gestures told to the host

  std::atomic<bool> restartRequested_{false};
  std::atomic<bool> callbackRequested_{false};
  std::atomic<bool> flushRequested_{false};
  std::atomic<bool> dirtyRequested_{false};
  std::atomic<std::int32_t> restartFlags_{0};
};

}  // namespace vst3adaptor
