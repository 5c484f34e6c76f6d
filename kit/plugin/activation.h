// What the host was told at the last activation, and the restart rule: when
// the latency the product would report differs from the one reported, the
// host is asked once per activation to restart the plug-in.
#pragma once

#include <atomic>
#include <cstdint>

#include "kit/plugin/host_calls.h"

namespace kit {

class Activation {
 public:
  explicit Activation(HostCalls host) : host_(host) {}

  // A rate no filter can be designed for: the host's activation is refused.
  static bool usableRate(double sampleRate) { return sampleRate > 0 && sampleRate <= 1e7; }

  // Main thread, inactive, with a usable rate. Tells the host of the latency
  // only when it differs from what the host was last told.
  void activate(double sampleRate, std::uint32_t latency);
  void deactivate() { active_.store(false, std::memory_order_relaxed); }

  // Audio thread after a block or a flush while processing, main thread in a
  // flush otherwise. latency() is asked only while active.
  template <class Latency>
  void applyRestartRule(const Latency& latency) {
    if (active_.load(std::memory_order_relaxed)) restartIfChanged(latency());
  }

  // Either: both change only at activation.
  std::uint32_t reportedLatency() const { return reportedLatency_; }
  double sampleRate() const { return sampleRate_; }

 private:
  void restartIfChanged(std::uint32_t latency);

  HostCalls host_;
  double sampleRate_ = 48000.0;
  std::uint32_t reportedLatency_ = 0;
  // The latency the host was last told of; it assumes none before that.
  std::uint32_t toldLatency_ = 0;
  std::atomic<bool> active_{false};
  std::atomic<bool> restartRequested_{false};
};

}  // namespace kit
