// Recent mono samples handed from the audio thread to the editor without a
// lock. One writer stores samples, then publishes the new count with release
// order; a reader loads the count with acquire order, copies, and re-checks
// to drop a copy that the writer overtook meanwhile.
//
// The re-check reads how far the writer has claimed, not the published
// count: a write announces its end before it stores anything, so a copy that
// caught samples of a write still in progress is dropped as well.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace kit {

class SignalRing {
 public:
  static constexpr std::size_t kCapacity = 65536;  // a power of two: k mod size is a mask

  // Writer side (the audio thread): appends n samples, sampleAt(i) giving
  // the i-th, and publishes them together.
  template <typename SampleAt>
  void write(std::size_t n, SampleAt&& sampleAt) {
    const std::uint64_t start = claim(n);
    for (std::size_t i = 0; i < n; ++i)
      samples_[(start + i) & kMask].store(sampleAt(i), std::memory_order_relaxed);
    count_.store(start + n, std::memory_order_release);
    zeros_ = 0;
  }
  void write(const float* samples, std::size_t n) {
    write(n, [samples](std::size_t i) { return samples[i]; });
  }
  // n samples of +0. Once the whole ring holds +0 (a silent band's ring),
  // only the count moves: storing +0 over +0 would change nothing.
  void writeZeros(std::size_t n) {
    const std::uint64_t start = claim(n);
    if (zeros_ < kCapacity) {
      for (std::size_t i = 0; i < n; ++i)
        samples_[(start + i) & kMask].store(0.0f, std::memory_order_relaxed);
      zeros_ = n < kCapacity - zeros_ ? zeros_ + n : kCapacity;
    }
    count_.store(start + n, std::memory_order_release);
  }

  // The number of samples ever written; sample k lives at k mod kCapacity.
  std::uint64_t count() const { return count_.load(std::memory_order_acquire); }
  float sample(std::uint64_t k) const {
    return samples_[k & kMask].load(std::memory_order_relaxed);
  }

  // Copies the n samples that end `back` samples before the newest, oldest
  // first. False, with out left undefined, when fewer have been written,
  // when the window does not fit the ring, or when the writer overwrote part
  // of it during the copy.
  bool copyLatest(float* out, std::size_t n, std::uint64_t back = 0) const {
    const std::uint64_t c = count();
    if (back > kCapacity || n > kCapacity - back || c < n + back) return false;
    const std::uint64_t start = c - n - back;
    for (std::size_t i = 0; i < n; ++i) out[i] = sample(start + i);
    // A sample seen from a later write makes that write's claim seen here.
    std::atomic_thread_fence(std::memory_order_acquire);
    return claimed_.load(std::memory_order_relaxed) - start <= kCapacity;
  }

  // The rate of the written samples: 48000 until the engine is activated.
  // Written only at activation, on the same thread that reads it.
  double sampleRate() const { return sampleRate_; }
  void setSampleRate(double rate) { sampleRate_ = rate; }

 private:
  static constexpr std::uint64_t kMask = kCapacity - 1;

  // Announces the end of the write about to start; returns its start.
  std::uint64_t claim(std::size_t n) {
    const std::uint64_t start = count_.load(std::memory_order_relaxed);
    claimed_.store(start + n, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);  // the claim before any sample
    return start;
  }

  std::array<std::atomic<float>, kCapacity> samples_{};
  std::atomic<std::uint64_t> count_{0};
  std::atomic<std::uint64_t> claimed_{0};  // the count the write in progress will reach
  double sampleRate_ = 48000.0;
  std::uint64_t zeros_ = 0;  // the writer's count of +0 samples last written, up to kCapacity
};

}  // namespace kit
