// The module's VST 3 entry points, beside its clap_entry. This file is
// compiled into the module itself (a library member nothing refers to would
// be left out), and these and clap_entry are all the module exports.
//
// The Windows port exports InitDll and ExitDll instead of ModuleEntry and
// ModuleExit; it is not written yet.
#include <clapabi/clapabi.h>

#include "platform/vst3_adaptor/factory.h"
#include "platform/vst3_adaptor/guard.h"
#include "platform/vst3_adaptor/module_state.h"

extern "C" {

extern const clapabi::PluginEntry clap_entry;

__attribute__((visibility("default"))) bool ModuleEntry(void*) noexcept {
  return vst3adaptor::guarded(false, [] { return vst3adaptor::enterModule(&clap_entry); });
}

__attribute__((visibility("default"))) bool ModuleExit() noexcept {
  return vst3adaptor::guarded(false, [] { return vst3adaptor::exitModule(); });
}

__attribute__((visibility("default"))) vst3abi::IPluginFactory* GetPluginFactory() noexcept {
  return vst3adaptor::guarded(static_cast<vst3abi::IPluginFactory*>(nullptr), [] {
    return vst3adaptor::ensureEntered(&clap_entry) ? vst3adaptor::pluginFactory() : nullptr;
  });
}

}  // extern "C"
