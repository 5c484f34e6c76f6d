// The framework's own plug-in extension, beside the standard ones: the key
// of each parameter, the short word (band1_low) that saved states and the
// tools' KEY=VALUE settings use. A host learns the ids, names and ranges
// through clap.params; this tells it which key belongs to which id, so that
// it can speak the plug-in's own vocabulary without a copy of its tables.
// A plug-in without the extension is addressed by names and ids.
#pragma once

#include <cstdint>

#include "clapabi/clapabi.h"

namespace clapabi {

extern "C" {

// Vendor-specific, versioned as the standard's extensions are.
inline constexpr const char kExtKitParamKeys[] = "io.vmo.kit.param-keys/1";

// Keys are printable ASCII without spaces or '=', unique within a plug-in
// and stable across its versions.
inline constexpr std::uint32_t kParamKeySize = 64;

struct PluginParamKeys {
  // Writes the key of the parameter with that id into out, zero-terminated;
  // false for an id the plug-in does not report, or a capacity too small
  // for the whole key (nothing useful is written then). Main thread.
  bool (*get)(const Plugin* plugin, Id paramId, char* out, std::uint32_t capacity);
};

}  // extern "C"

static_assert(sizeof(PluginParamKeys) == 8);

}  // namespace clapabi
