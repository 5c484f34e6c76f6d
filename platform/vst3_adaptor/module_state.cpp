#include "platform/vst3_adaptor/module_state.h"

namespace vst3adaptor {
namespace {

struct State {
  const clapabi::PluginEntry* entry = nullptr;
  const clapabi::PluginFactory* factory = nullptr;
  int enters = 0;
  vst3abi::FUnknown* hostContext = nullptr;

  // A host that unloads the module without ModuleExit still gets the
  // entry's deinit, while the code is still there to run it.
  ~State() {
    if (enters > 0 && entry && entry->deinit) entry->deinit();
  }
};

State& state() {
  static State s;
  return s;
}

}  // namespace

const std::string& modulePath() {
  static const std::string path = findModulePath();
  return path;
}

bool enterModule(const clapabi::PluginEntry* entry) {
  State& s = state();
  if (s.enters > 0) {
    ++s.enters;
    return true;
  }
  if (!entry || !entry->init || !entry->getFactory || !entry->init(modulePath().c_str()))
    return false;
  s.entry = entry;
  s.factory = static_cast<const clapabi::PluginFactory*>(entry->getFactory(clapabi::kPluginFactoryId));
  s.enters = 1;
  return true;
}

bool exitModule() {
  State& s = state();
  if (s.enters == 0) return false;
  if (--s.enters > 0) return true;
  setFactoryHostContext(nullptr);
  if (s.entry->deinit) s.entry->deinit();
  s.entry = nullptr;
  s.factory = nullptr;
  return true;
}

bool ensureEntered(const clapabi::PluginEntry* entry) {
  return state().enters > 0 || enterModule(entry);
}

const clapabi::PluginFactory* clapFactory() { return state().factory; }

std::vector<const clapabi::PluginDescriptor*> clapDescriptors() {
  std::vector<const clapabi::PluginDescriptor*> out;
  const clapabi::PluginFactory* f = clapFactory();
  if (!f || !f->getPluginCount || !f->getPluginDescriptor) return out;
  const std::uint32_t count = f->getPluginCount(f);
  for (std::uint32_t i = 0; i < count; ++i) {
    const clapabi::PluginDescriptor* d = f->getPluginDescriptor(f, i);
    if (d && d->id && d->id[0] != '\0') out.push_back(d);
  }
  return out;
}

vst3abi::FUnknown* factoryHostContext() { return state().hostContext; }

void setFactoryHostContext(vst3abi::FUnknown* context) {
  State& s = state();
  if (context == s.hostContext) return;
  if (context) context->addRef();
  vst3abi::FUnknown* old = s.hostContext;
  s.hostContext = context;
  if (old) old->release();
}

}  // namespace vst3adaptor
