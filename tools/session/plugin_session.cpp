#include "tools/session/plugin_session.h"

#include <clapabi/param_keys.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "tools/session/module_location.h"
#include "tools/session/tool_error.h"

namespace session {

namespace {

bool hasFeature(const clapabi::PluginDescriptor& d, std::string_view feature) {
  if (d.features == nullptr) return false;
  for (const char* const* f = d.features; *f != nullptr; ++f)
    if (feature == *f) return true;
  return false;
}

std::string text(const char* s) { return s != nullptr ? s : ""; }

host::Identity ourIdentity(const std::string& hostName) {
  host::Identity identity;
  identity.name = hostName;
  identity.vendor = "Velmo";
  identity.version = "1.0.0";
  return identity;
}

std::vector<std::uint32_t> channelCounts(const std::vector<clapabi::AudioPortInfo>& ports) {
  std::vector<std::uint32_t> counts;
  for (const auto& port : ports) counts.push_back(port.channelCount);
  return counts;
}

}  // namespace

PluginSession::PluginSession(const std::string& modulePath, const std::string& hostName)
    : identity_(ourIdentity(hostName)), host_(identity_) {
  std::string error;
  module_ = host::Module::load(modulePath, error);
  if (!module_) throw ToolError(error);

  std::string listed;
  for (const clapabi::PluginDescriptor* d : module_->descriptors()) {
    if (d->id == nullptr) continue;
    if (descriptor_ == nullptr && hasFeature(*d, "audio-effect")) descriptor_ = d;
    listed += (listed.empty() ? "" : ", ") + quoted(text(d->name));
  }
  if (descriptor_ == nullptr)
    throw ToolError(quoted(modulePath) + " offers no audio effect" +
                    (listed.empty() ? " (it lists no plug-in)" : " (it lists " + listed + ")"));

  instance_ = host::Instance::create(*module_, host_, descriptor_->id, error);
  if (!instance_) throw ToolError("cannot create " + quoted(pluginName()) + ": " + error);

  inputChannels_ = channelCounts(instance_->audioPorts(true));
  outputChannels_ = channelCounts(instance_->audioPorts(false));
  const auto count = [](const std::vector<std::uint32_t>& v) {
    return v.empty() ? std::string("no port") : std::to_string(v[0]) + " channel(s)";
  };
  if (inputChannels_.empty() || outputChannels_.empty() || inputChannels_[0] != 2 ||
      outputChannels_[0] != 2)
    throw ToolError(quoted(pluginName()) + " has no stereo main input and output (input: " +
                    count(inputChannels_) + ", output: " + count(outputChannels_) +
                    "); " + hostName + " plays stereo effects only");
  params_ = instance_->params();
  const auto* keys = instance_->extension<clapabi::PluginParamKeys>(clapabi::kExtKitParamKeys);
  publishesKeys_ = keys != nullptr && keys->get != nullptr;
  for (const clapabi::ParamInfo& info : params_) {
    char key[clapabi::kParamKeySize] = {};
    std::string text;
    // A plug-in that forgot the terminating zero is still read within the buffer.
    if (publishesKeys_ && keys->get(instance_->plugin(), info.id, key, sizeof key))
      text.assign(key, std::find(key, key + sizeof key, '\0'));
    keys_.push_back(std::move(text));
  }
}

PluginSession::~PluginSession() {
  instance_.reset();  // the plug-in goes before its module
}

std::string PluginSession::pluginName() const {
  const std::string name = text(descriptor_->name);
  return name.empty() ? text(descriptor_->id) : name;
}

const clapabi::ParamInfo* PluginSession::paramById(clapabi::Id id) const {
  for (const auto& info : params_)
    if (info.id == id) return &info;
  return nullptr;
}

const std::string& PluginSession::paramKey(clapabi::Id id) const {
  static const std::string none;
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (params_[i].id == id) return keys_[i];
  return none;
}

std::string defaultModulePath() {
  if (auto found = findVexaModule()) return *found;
  throw ToolError(
      "no velmo-vexa.clap beside the program, in its build tree or where it was installed; "
      "build the module or give --module PATH");
}

}  // namespace session
