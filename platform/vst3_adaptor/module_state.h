// The CLAP entry behind the module's VST 3 face. The entry is initialised
// with the module's own path on the first ModuleEntry or InitDll (or on the
// first GetPluginFactory of a host that never calls them, as Windows hosts
// may) and de-initialised on the matching ModuleExit or ExitDll, or when
// the module is unloaded without one.
#pragma once

#include <clapabi/clapabi.h>

#include <string>
#include <vector>

#include "vst3abi/base.h"

namespace vst3adaptor {

// Counted: only the first enter initialises the entry and only the last
// exit de-initialises it. False when the entry refuses to start.
bool enterModule(const clapabi::PluginEntry* entry);
bool exitModule();
// Enters once on behalf of a host that asks for the factory first.
bool ensureEntered(const clapabi::PluginEntry* entry);

// Null until entered.
const clapabi::PluginFactory* clapFactory();
// The file this code was loaded from, in UTF-8; empty when the system
// cannot say. findModulePath asks the system (module_path_*.cpp), and
// modulePath keeps its answer.
const std::string& modulePath();
std::string findModulePath();

// The CLAP plug-ins the factory lists, in order, without those it lists
// incompletely (no descriptor or no id).
std::vector<const clapabi::PluginDescriptor*> clapDescriptors();

// The host context the factory was given (IPluginFactory3::setHostContext),
// with a reference of the module's own; null when there is none.
vst3abi::FUnknown* factoryHostContext();
void setFactoryHostContext(vst3abi::FUnknown* context);

}  // namespace vst3adaptor
