// The probe on Windows: a test program is linked statically, so the linker
// sends every call to the allocation functions and to pthread_mutex_lock
// (where std::mutex ends with posix threads) from every object it links, the
// C++ runtime's operator new included, through the __wrap_ functions below
// (see the --wrap options of kit_realtime_probe). What a DLL allocates
// inside itself stays out of sight: the probe sees only what is linked in.
//
// No thread_local here: mingw's thread-local variables allocate on their
// first use in a thread, which would call back into the wrapped malloc.
#include <windows.h>
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

#include "tests/support/realtime_probe.h"

namespace probe {
namespace {

std::atomic<DWORD> armedThread{0};
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> locks{0};

bool armedHere() {
  const DWORD armed = armedThread.load(std::memory_order_relaxed);
  return armed != 0 && armed == ::GetCurrentThreadId();
}

}  // namespace

RealtimeScope::RealtimeScope() {
  allocations = 0;
  locks = 0;
  armedThread = ::GetCurrentThreadId();
}
RealtimeScope::~RealtimeScope() { armedThread = 0; }
Counts RealtimeScope::counts() const { return {allocations.load(), locks.load()}; }

bool allocationsObservable() {
  RealtimeScope scope;
  void* volatile p = std::malloc(16);
  std::free(p);
  void* volatile q = ::operator new(16);
  ::operator delete(q);
  return scope.counts().allocations == 2;
}

}  // namespace probe

extern "C" {
void* __real_malloc(std::size_t);
void* __real_calloc(std::size_t, std::size_t);
void* __real_realloc(void*, std::size_t);
void* __real__aligned_malloc(std::size_t, std::size_t);
int __real_pthread_mutex_lock(pthread_mutex_t*);

void* __wrap_malloc(std::size_t n) {
  if (probe::armedHere()) ++probe::allocations;
  return __real_malloc(n);
}
void* __wrap_calloc(std::size_t a, std::size_t b) {
  if (probe::armedHere()) ++probe::allocations;
  return __real_calloc(a, b);
}
void* __wrap_realloc(void* p, std::size_t n) {
  if (probe::armedHere()) ++probe::allocations;
  return __real_realloc(p, n);
}
void* __wrap__aligned_malloc(std::size_t n, std::size_t align) {
  if (probe::armedHere()) ++probe::allocations;
  return __real__aligned_malloc(n, align);
}
int __wrap_pthread_mutex_lock(pthread_mutex_t* m) {
  if (probe::armedHere()) ++probe::locks;
  return __real_pthread_mutex_lock(m);
}
}  // extern "C"
