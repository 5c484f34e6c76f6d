// Who Vexa is to a host.
#pragma once

#include <clapabi/clapabi.h>

namespace vexa {

const clapabi::PluginDescriptor& descriptor();

}  // namespace vexa
