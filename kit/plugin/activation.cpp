#include "kit/plugin/activation.h"

namespace kit {

void Activation::activate(double sampleRate, std::uint32_t latency) {
  sampleRate_ = sampleRate;
  reportedLatency_ = latency;
  restartRequested_.store(false, std::memory_order_relaxed);
  active_.store(true, std::memory_order_relaxed);
  // Only a real change is told: some hosts answer the notice by activating
  // again from inside it, and a notice on every activation would then never
  // end. What the host was told is settled before it hears, so such a nested
  // activation finds nothing new to tell.
  if (reportedLatency_ != toldLatency_) {
    toldLatency_ = reportedLatency_;
    host_.latencyChanged();
  }
}

void Activation::restartIfChanged(std::uint32_t latency) {
  if (latency != reportedLatency_ && host_.canRequestRestart() &&
      !restartRequested_.exchange(true, std::memory_order_relaxed)) {
    host_.requestRestart();
  }
}

}  // namespace kit
