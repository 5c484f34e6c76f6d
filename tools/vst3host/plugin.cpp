#include "tools/vst3host/plugin.h"

#include <cstdio>

#include "vst3abi/utf16.h"

namespace vst3host {

using namespace vst3abi;

std::string idText(const Id& id) {
  const IdWords w = idWords(id.bytes);
  char text[33];
  std::snprintf(text, sizeof(text), "%08X%08X%08X%08X", static_cast<unsigned>(w.words[0]),
                static_cast<unsigned>(w.words[1]), static_cast<unsigned>(w.words[2]),
                static_cast<unsigned>(w.words[3]));
  return text;
}

namespace {

// An object of the class as the interface, initialised on the context.
template <class Interface>
Interface* made(const Bundle& bundle, const char* cid, FUnknown* context, bool& initialised) {
  void* obj = nullptr;
  if (bundle.factory()->createInstance(cid, Interface::kIid.bytes, &obj) != kResultOk || !obj)
    return nullptr;
  auto* object = static_cast<Interface*>(obj);
  initialised = object->initialize(context) == kResultOk;
  return object;
}

}  // namespace

std::unique_ptr<Plugin> Plugin::create(const Bundle& bundle, const Id& cid, Host& host,
                                       std::string& error) {
  std::unique_ptr<Plugin> p(new Plugin());
  p->component_ = made<IComponent>(bundle, cid.bytes, &host.app, p->componentInitialised_);
  if (!p->component_ || !p->componentInitialised_) {
    error = "the factory made no component of class " + idText(cid) + " that initialises";
    return nullptr;
  }
  p->processor_ = queryAs<IAudioProcessor>(p->component_);
  if (!p->processor_) {
    error = "the component has no audio processor";
    return nullptr;
  }
  // A separate controller is named by its class id; else the component is it.
  char controllerId[16] = {};
  if (p->component_->getControllerClassId(controllerId) == kResultOk) {
    p->controller_ = made<IEditController>(bundle, controllerId, &host.app, p->controllerInitialised_);
    if (!p->controller_ || !p->controllerInitialised_) {
      error = "the factory made no controller of the class the component names that initialises";
      return nullptr;
    }
  } else {
    p->controller_ = queryAs<IEditController>(p->component_);
    p->single_ = true;
    if (!p->controller_) {
      error = "the component names no controller and is none itself";
      return nullptr;
    }
  }
  p->controller_->setComponentHandler(&host.handler);
  // The controller learns the component's state, as hosts do after making it.
  MemoryStream stream;
  if (p->component_->getState(&stream) == kResultOk) {
    stream.position = 0;
    p->controller_->setComponentState(&stream);
  }
  return p;
}

Plugin::~Plugin() {
  if (processing_) stopProcessing();
  if (active_) deactivate();
  if (controller_) {
    controller_->setComponentHandler(nullptr);
    if (controllerInitialised_) controller_->terminate();
    controller_->release();
  }
  if (processor_) processor_->release();
  if (component_) {
    if (componentInitialised_) component_->terminate();
    component_->release();
  }
}

tresult Plugin::setup(double sampleRate, int32 maxBlock, int32 mode) {
  ProcessSetup s{mode, kSample32, maxBlock, sampleRate};
  return processor_->setupProcessing(s);
}

tresult Plugin::activate() {
  const tresult r = component_->setActive(1);
  if (r == kResultOk) active_ = true;
  return r;
}

tresult Plugin::deactivate() {
  if (processing_) stopProcessing();
  const tresult r = component_->setActive(0);
  active_ = false;
  return r;
}

tresult Plugin::startProcessing() {
  const tresult r = processor_->setProcessing(1);
  if (r == kResultOk) processing_ = true;
  return r;
}

tresult Plugin::stopProcessing() {
  const tresult r = processor_->setProcessing(0);
  processing_ = false;
  return r;
}

bool Plugin::restart() {
  const bool wasProcessing = processing_;
  deactivate();
  if (activate() != kResultOk) return false;
  return !wasProcessing || startProcessing() == kResultOk;
}

std::optional<std::string> Plugin::saveState(std::size_t maxPerCall) {
  MemoryStream stream;
  stream.maxPerCall = maxPerCall;
  if (component_->getState(&stream) != kResultOk) return std::nullopt;
  return stream.bytes;
}

tresult Plugin::loadState(const std::string& bytes, std::size_t maxPerCall) {
  MemoryStream stream(bytes);
  stream.maxPerCall = maxPerCall;
  const tresult r = component_->setState(&stream);
  if (r != kResultOk) return r;
  MemoryStream again(bytes);
  return controller_->setComponentState(&again);
}

std::vector<ParameterInfo> Plugin::parameters() const {
  std::vector<ParameterInfo> out;
  const int32 count = controller_->getParameterCount();
  for (int32 i = 0; i < count; ++i) {
    ParameterInfo info{};
    if (controller_->getParameterInfo(i, info) == kResultOk) out.push_back(info);
  }
  return out;
}

std::optional<std::string> Plugin::valueText(ParamID id, double normalised) const {
  String128 text{};
  if (controller_->getParamStringByValue(id, normalised, text) != kResultOk) return std::nullopt;
  return utf8FromUtf16(text);
}

std::optional<double> Plugin::valueFromText(ParamID id, const std::string& text) const {
  std::u16string wide = utf16FromUtf8(text);
  double value = -1;
  if (controller_->getParamValueByString(id, wide.data(), value) != kResultOk) return std::nullopt;
  return value;
}

}  // namespace vst3host
