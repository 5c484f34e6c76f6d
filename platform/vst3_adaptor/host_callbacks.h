// The CLAP host record the adaptor hands its plug-in, and the host
// extensions behind it: params, latency, state, gui, timer and file
// descriptor support, context menus and the thread check.
#pragma once

#include <clapabi/clapabi.h>

namespace vst3adaptor {

class Core;

clapabi::Host hostRecord(Core* core, const char* name);

}  // namespace vst3adaptor
