// The plug-in's extension tables, one file each. Each table is a constant
// shared by all instances; its functions find the object through the record.
#pragma once

#include <clapabi/clapabi.h>
#include <clapabi/param_keys.h>
#include <clapabi/presets.h>

namespace kit {

class Plugin;

// Either thread: the answer depends on nothing that changes.
const void* findExtension(const Plugin& plugin, const char* id) noexcept;

// The tables. Their functions run on the main thread, except the params
// flush (Plugin::hostParamsFlush says where that runs).
const clapabi::PluginAudioPorts* audioPortsExtension();
const clapabi::PluginNotePorts* notePortsExtension();
const clapabi::PluginParams* paramsExtension();
const clapabi::PluginParamKeys* paramKeysExtension();
const clapabi::PluginLatency* latencyExtension();
const clapabi::PluginRender* renderExtension();
const clapabi::PluginState* stateExtension();
const clapabi::PluginGui* guiExtension();
const clapabi::PluginTimerSupport* timerSupportExtension();
const clapabi::PluginPresetLoad* presetLoadExtension();

// Copies at most capacity - 1 bytes and a terminating zero.
void copyText(char* out, std::size_t capacity, const char* text, std::size_t length) noexcept;

}  // namespace kit
