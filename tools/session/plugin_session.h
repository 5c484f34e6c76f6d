// One plug-in loaded the way a host loads it: the module file through its
// clap_entry, the first audio effect its factory lists, created on a host of
// our own. Everything the tools do to the plug-in goes through here.
#pragma once

#include <clapabi/clapabi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"

namespace session {

class PluginSession {
 public:
  // The host introduces itself to the plug-in as `hostName` (the tool's
  // name). Throws ToolError when the module does not load, lists no audio
  // effect, the effect cannot be created or its main ports are not stereo.
  PluginSession(const std::string& modulePath, const std::string& hostName);
  ~PluginSession();
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;

  host::Instance& instance() { return *instance_; }
  const host::Instance& instance() const { return *instance_; }
  host::Host& host() { return host_; }
  const host::Module& module() const { return *module_; }
  // How the host introduced itself, for whatever else it opens of the module.
  const host::Identity& identity() const { return identity_; }
  const clapabi::PluginDescriptor& descriptor() const { return *descriptor_; }
  std::string pluginId() const { return descriptor_->id; }
  std::string pluginName() const;
  const std::string& modulePath() const { return module_->path(); }

  // Channel counts of every audio port, inputs and outputs; port 0 of each
  // is the stereo main port.
  const std::vector<std::uint32_t>& inputChannels() const { return inputChannels_; }
  const std::vector<std::uint32_t>& outputChannels() const { return outputChannels_; }
  // The parameters as the plug-in reports them, in its order.
  const std::vector<clapabi::ParamInfo>& params() const { return params_; }
  const clapabi::ParamInfo* paramById(clapabi::Id id) const;
  // Whether the module publishes parameter keys through the framework's own
  // extension (so it is built on the framework, and its states are
  // "kit-state 1" texts), and the key of a parameter: empty without one.
  bool publishesKeys() const { return publishesKeys_; }
  const std::string& paramKey(clapabi::Id id) const;

  // The host rules the plug-in broke so far, one sentence each.
  std::vector<std::string> misuse() const { return host_.misuse(); }

 private:
  std::unique_ptr<host::Module> module_;
  host::Identity identity_;
  host::Host host_;
  const clapabi::PluginDescriptor* descriptor_ = nullptr;
  std::unique_ptr<host::Instance> instance_;
  bool publishesKeys_ = false;
  std::vector<std::uint32_t> inputChannels_;
  std::vector<std::uint32_t> outputChannels_;
  std::vector<clapabi::ParamInfo> params_;
  std::vector<std::string> keys_;  // one for each of params_
};

// The module vexa-render plays when no --module is given (see
// findVexaModule); throws ToolError when there is none.
std::string defaultModulePath();

}  // namespace session
