#include "tests/plugin/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace failing_allocation {
namespace {

std::atomic<std::int64_t> gCountdown{0};
std::atomic<bool> gFailed{false};

void* allocate(std::size_t n) {
  if (gCountdown.load(std::memory_order_relaxed) > 0 &&
      gCountdown.fetch_sub(1, std::memory_order_relaxed) == 1) {
    gFailed.store(true, std::memory_order_relaxed);
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void failAt(std::int64_t n) {
  gFailed.store(false, std::memory_order_relaxed);
  gCountdown.store(n, std::memory_order_relaxed);
}

bool failed() { return gFailed.load(std::memory_order_relaxed); }

}  // namespace failing_allocation

void* operator new(std::size_t n) { return failing_allocation::allocate(n); }
void* operator new[](std::size_t n) { return failing_allocation::allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
