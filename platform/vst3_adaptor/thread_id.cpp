#include "platform/vst3_adaptor/thread_id.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace vst3adaptor {

std::uint64_t currentThreadId() {
#if defined(_WIN32)
  return ::GetCurrentThreadId();
#else
  return static_cast<std::uint64_t>(::pthread_self());
#endif
}

}  // namespace vst3adaptor
