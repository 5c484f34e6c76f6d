// The module's VST 3 entry points, beside its clap_entry. This file is
// compiled into the module itself (a library member nothing refers to would
// be left out), and these and clap_entry are all the module exports: on
// Linux ModuleEntry and ModuleExit, on Windows InitDll and ExitDll.
#include <clapabi/clapabi.h>

#include "platform/vst3_adaptor/factory.h"
#include "platform/vst3_adaptor/guard.h"
#include "platform/vst3_adaptor/module_state.h"

extern "C" const clapabi::PluginEntry clap_entry;

namespace {

bool enter() noexcept {
  return vst3adaptor::guarded(false, [] { return vst3adaptor::enterModule(&clap_entry); });
}

bool exit() noexcept {
  return vst3adaptor::guarded(false, [] { return vst3adaptor::exitModule(); });
}

}  // namespace

extern "C" {

#if defined(_WIN32)
VST3ABI_EXPORT bool InitDll() noexcept { return enter(); }
VST3ABI_EXPORT bool ExitDll() noexcept { return exit(); }
#else
VST3ABI_EXPORT bool ModuleEntry(void*) noexcept { return enter(); }
VST3ABI_EXPORT bool ModuleExit() noexcept { return exit(); }
#endif

VST3ABI_EXPORT vst3abi::IPluginFactory* VST3ABI_CALL GetPluginFactory() noexcept {
  return vst3adaptor::guarded(static_cast<vst3abi::IPluginFactory*>(nullptr), [] {
    return vst3adaptor::ensureEntered(&clap_entry) ? vst3adaptor::pluginFactory() : nullptr;
  });
}

}  // extern "C"
