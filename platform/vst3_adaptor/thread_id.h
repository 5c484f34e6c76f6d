// The calling thread as a number, to tell the main thread and the audio
// thread apart on whatever thread a host calls from. Asking allocates
// nothing and takes no lock, on any thread: on Windows the system is asked,
// because mingw's posix-thread layer makes a record on the heap for a thread
// it did not start the first time that thread asks who it is, and no
// thread-local variable is involved, because mingw's allocate on their
// first use in a thread.
#pragma once

#include <cstdint>

namespace vst3adaptor {

// Never 0, which stands for no thread.
std::uint64_t currentThreadId();

}  // namespace vst3adaptor
