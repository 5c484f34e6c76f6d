#include <dlfcn.h>

#include "platform/vst3_adaptor/module_state.h"

namespace vst3adaptor {

std::string findModulePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&findModulePath), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

}  // namespace vst3adaptor
