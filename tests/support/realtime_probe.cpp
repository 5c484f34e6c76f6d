#include "tests/support/realtime_probe.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstddef>
#include <cstdlib>

namespace probe {
namespace {

thread_local bool tArmed = false;
thread_local Counts tCounts;

void noteAllocation() {
  if (tArmed) ++tCounts.allocations;
}

}  // namespace

RealtimeScope::RealtimeScope() {
  tCounts = {};
  tArmed = true;
}
RealtimeScope::~RealtimeScope() { tArmed = false; }
Counts RealtimeScope::counts() const { return tCounts; }

}  // namespace probe

#if defined(__SANITIZE_ADDRESS__)
// Declared here because not every compiler ships the header that has it; the
// sanitizer runtime provides it either way.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, std::size_t), void (*freeHook)(const volatile void*));

namespace probe {
namespace {
void mallocHook(const volatile void*, std::size_t) { noteAllocation(); }
void freeHook(const volatile void*) {}
const bool kInstalled = __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook) != 0;
}  // namespace
bool allocationsObservable() { return kInstalled; }
}  // namespace probe

#else
// glibc's own entry points, to which the interposed functions forward.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);

void* malloc(std::size_t n) {
  probe::noteAllocation();
  return __libc_malloc(n);
}
void* calloc(std::size_t a, std::size_t b) {
  probe::noteAllocation();
  return __libc_calloc(a, b);
}
void* realloc(void* p, std::size_t n) {
  probe::noteAllocation();
  return __libc_realloc(p, n);
}
void* memalign(std::size_t align, std::size_t n) {
  probe::noteAllocation();
  return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
  probe::noteAllocation();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  probe::noteAllocation();
  void* p = __libc_memalign(align, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void* valloc(std::size_t n) {
  probe::noteAllocation();
  return __libc_valloc(n);
}
void* pvalloc(std::size_t n) {
  probe::noteAllocation();
  return __libc_pvalloc(n);
}
}  // extern "C"

namespace probe {
bool allocationsObservable() {
  RealtimeScope scope;
  void* volatile p = std::malloc(16);
  std::free(p);
  return scope.counts().allocations == 1;
}
}  // namespace probe
#endif

// Locks: every std::mutex and pthread mutex ends in pthread_mutex_lock.
extern "C" int pthread_mutex_lock(pthread_mutex_t* m) {
  using Lock = int (*)(pthread_mutex_t*);
  // No function-local static: its guard could itself take a lock.
  static Lock real = nullptr;
  if (!real) real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  if (probe::tArmed) ++probe::tCounts.locks;
  return real(m);
}
