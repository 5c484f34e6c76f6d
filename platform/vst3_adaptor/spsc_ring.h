// A fixed ring from one producing thread to one consuming thread, without
// locks or allocation: the producer publishes with release order, the
// consumer reads with acquire order. A full ring refuses.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace vst3adaptor {

template <class T, std::size_t N>
class SpscRing {
  static_assert((N & (N - 1)) == 0, "the capacity is a power of two");

 public:
  bool push(const T& item) {
    const std::size_t w = write_.load(std::memory_order_relaxed);
    if (w - read_.load(std::memory_order_acquire) >= N) return false;
    slots_[w & (N - 1)] = item;
    write_.store(w + 1, std::memory_order_release);
    return true;
  }
  bool pop(T& item) {
    const std::size_t r = read_.load(std::memory_order_relaxed);
    if (r == write_.load(std::memory_order_acquire)) return false;
    item = slots_[r & (N - 1)];
    read_.store(r + 1, std::memory_order_release);
    return true;
  }
  bool empty() const {
    return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire);
  }

 private:
  std::array<T, N> slots_{};
  std::atomic<std::size_t> write_{0};
  std::atomic<std::size_t> read_{0};
};

}  // namespace vst3adaptor
