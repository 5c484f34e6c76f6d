// One plug-in of a VST 3 module, driven as a host drives it: created
// through the factory, initialised with the host's context, its controller
// found (the same object, or the class the component names), the host's
// component handler given, and typed calls for what a host does next.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/vst3host/bundle.h"
#include "tools/vst3host/host_objects.h"
#if defined(_WIN32)
#include "tools/vst3host/message_loop_win32.h"
#endif
#include "vst3abi/controller.h"
#include "vst3abi/processing.h"
#include "vst3abi/view.h"

namespace vst3host {

// Everything of the host's that plug-ins see: on Linux a run loop offered
// by the host's context and the editor's frame, on Windows the thread's
// message loop, which serves the plug-in's own timers.
struct Host {
#if defined(_WIN32)
  MessageLoop loop;
  HostApplication app;
  ComponentHandler handler;
  PlugFrame frame;
  // One turn of the host's main loop, in which every timer has its say:
  // on Windows the thread's messages deliver them, on Linux the run loop
  // fires each once.
  void idle() { loop.idle(); }
#else
  RunLoop loop;
  HostApplication app{&loop};
  ComponentHandler handler;
  PlugFrame frame{&loop};
  void idle() { loop.fireTimers(); }
#endif
};

class Plugin {
 public:
  // Null with a message in error when any step fails.
  static std::unique_ptr<Plugin> create(const Bundle& bundle, const vst3abi::Id& cid, Host& host,
                                        std::string& error);
  // Stops processing and deactivates when needed, then lets the plug-in go.
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  vst3abi::IComponent* component() const { return component_; }
  vst3abi::IAudioProcessor* processor() const { return processor_; }
  vst3abi::IEditController* controller() const { return controller_; }
  // Whether the component is its own controller.
  bool singleObject() const { return single_; }

  // ---- lifecycle
  vst3abi::tresult setup(double sampleRate, vst3abi::int32 maxBlock,
                         vst3abi::int32 mode = vst3abi::kRealtime);
  vst3abi::tresult activate();
  vst3abi::tresult deactivate();  // stops processing first
  vst3abi::tresult startProcessing();
  vst3abi::tresult stopProcessing();
  bool active() const { return active_; }
  bool processing() const { return processing_; }
  // The full cycle a host goes through on a restart.
  bool restart();

  // ---- state
  std::optional<std::string> saveState(std::size_t maxPerCall = 0);
  vst3abi::tresult loadState(const std::string& bytes, std::size_t maxPerCall = 0);

  // ---- parameters
  std::vector<vst3abi::ParameterInfo> parameters() const;
  std::optional<std::string> valueText(vst3abi::ParamID id, double normalised) const;
  std::optional<double> valueFromText(vst3abi::ParamID id, const std::string& text) const;
  double normalised(vst3abi::ParamID id) const { return controller_->getParamNormalized(id); }
  double plain(vst3abi::ParamID id) const {
    return controller_->normalizedParamToPlain(id, normalised(id));
  }
  double toNormalised(vst3abi::ParamID id, double plain) const {
    return controller_->plainParamToNormalized(id, plain);
  }

  // The same object as another interface; null when it has none. The
  // caller releases it.
  template <class Interface>
  Interface* query() const {
    return vst3abi::queryAs<Interface>(component_);
  }

 private:
  Plugin() = default;

  vst3abi::IComponent* component_ = nullptr;
  vst3abi::IAudioProcessor* processor_ = nullptr;
  vst3abi::IEditController* controller_ = nullptr;
  bool single_ = false;
  bool componentInitialised_ = false;
  bool controllerInitialised_ = false;
  bool active_ = false;
  bool processing_ = false;
};

// An id as hosts write it in text: its four words in hexadecimal, the same
// text on every platform.
std::string idText(const vst3abi::Id& id);

}  // namespace vst3host
