#include "tools/render/plugin_session.h"

#include <cstring>
#include <string_view>

#include "tools/render/module_location.h"
#include "tools/render/render_error.h"
#include "vexa/tables/descriptor.h"

namespace render {

namespace {

bool hasFeature(const clapabi::PluginDescriptor& d, std::string_view feature) {
  if (d.features == nullptr) return false;
  for (const char* const* f = d.features; *f != nullptr; ++f)
    if (feature == *f) return true;
  return false;
}

std::string text(const char* s) { return s != nullptr ? s : ""; }

host::Identity ourIdentity() {
  host::Identity identity;
  identity.name = "vexa-render";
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

PluginSession::PluginSession(const std::string& modulePath) : host_(ourIdentity()) {
  std::string error;
  module_ = host::Module::load(modulePath, error);
  if (!module_) throw RenderError(error);

  std::string listed;
  for (const clapabi::PluginDescriptor* d : module_->descriptors()) {
    if (d->id == nullptr) continue;
    if (descriptor_ == nullptr && hasFeature(*d, "audio-effect")) descriptor_ = d;
    listed += (listed.empty() ? "" : ", ") + quoted(text(d->name));
  }
  if (descriptor_ == nullptr)
    throw RenderError(quoted(modulePath) + " offers no audio effect" +
                      (listed.empty() ? " (it lists no plug-in)" : " (it lists " + listed + ")"));

  instance_ = host::Instance::create(*module_, host_, descriptor_->id, error);
  if (!instance_) throw RenderError("cannot create " + quoted(pluginName()) + ": " + error);
  isVexa_ = std::string_view(descriptor_->id) == vexa::descriptor().id;

  inputChannels_ = channelCounts(instance_->audioPorts(true));
  outputChannels_ = channelCounts(instance_->audioPorts(false));
  const auto count = [](const std::vector<std::uint32_t>& v) {
    return v.empty() ? std::string("no port") : std::to_string(v[0]) + " channel(s)";
  };
  if (inputChannels_.empty() || outputChannels_.empty() || inputChannels_[0] != 2 ||
      outputChannels_[0] != 2)
    throw RenderError(quoted(pluginName()) + " has no stereo main input and output (input: " +
                      count(inputChannels_) + ", output: " + count(outputChannels_) +
                      "); vexa-render plays stereo effects only");
  params_ = instance_->params();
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

std::string defaultModulePath() {
  if (auto found = findVexaModule()) return *found;
  throw RenderError(
      "no velmo-vexa.clap beside the program, in its build tree or where it was installed; "
      "build the module or give --module PATH");
}

}  // namespace render
