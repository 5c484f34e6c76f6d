// One plug-in loaded the way a host loads it: the module file through its
// clap_entry, the first audio effect its factory lists, created on a host of
// our own. Everything the tool does to the plug-in goes through here.
#pragma once

#include <clapabi/clapabi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"

namespace render {

class PluginSession {
 public:
  // Throws RenderError when the module does not load, lists no audio effect,
  // the effect cannot be created or its main ports are not stereo.
  explicit PluginSession(const std::string& modulePath);
  ~PluginSession();
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;

  host::Instance& instance() { return *instance_; }
  const host::Instance& instance() const { return *instance_; }
  host::Host& host() { return host_; }
  const clapabi::PluginDescriptor& descriptor() const { return *descriptor_; }
  std::string pluginId() const { return descriptor_->id; }
  std::string pluginName() const;
  const std::string& modulePath() const { return module_->path(); }
  // Our own product, whose keys, factory presets and defaults the tool knows.
  bool isVexa() const { return isVexa_; }

  // Channel counts of every audio port, inputs and outputs; port 0 of each
  // is the stereo main port.
  const std::vector<std::uint32_t>& inputChannels() const { return inputChannels_; }
  const std::vector<std::uint32_t>& outputChannels() const { return outputChannels_; }
  // The parameters as the plug-in reports them, in its order.
  const std::vector<clapabi::ParamInfo>& params() const { return params_; }
  const clapabi::ParamInfo* paramById(clapabi::Id id) const;

  // The host rules the plug-in broke so far, one sentence each.
  std::vector<std::string> misuse() const { return host_.misuse(); }

 private:
  std::unique_ptr<host::Module> module_;
  host::Host host_;
  const clapabi::PluginDescriptor* descriptor_ = nullptr;
  std::unique_ptr<host::Instance> instance_;
  bool isVexa_ = false;
  std::vector<std::uint32_t> inputChannels_;
  std::vector<std::uint32_t> outputChannels_;
  std::vector<clapabi::ParamInfo> params_;
};

// The module vexa-render plays when no --module is given (see
// findVexaModule); throws RenderError when there is none.
std::string defaultModulePath();

}  // namespace render
