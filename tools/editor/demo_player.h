// Plays a looping stereo signal through the plug-in at real-time pace on a
// thread of its own, as a host's audio engine does, so the editor's spectra
// move. The plug-in must be active; the player starts processing on its
// thread and stops it there again.
#pragma once

#include <atomic>
#include <thread>

#include "tools/host/instance.h"
#include "tools/host/run.h"

namespace editor_tool {

class DemoPlayer {
 public:
  static constexpr std::uint32_t kBlock = 512;

  // signal: one channel vector per side, all of the same length (> 0).
  DemoPlayer(host::Instance& instance, host::Signal signal, double sampleRate);
  // Stops the thread (joins it).
  ~DemoPlayer();
  DemoPlayer(const DemoPlayer&) = delete;
  DemoPlayer& operator=(const DemoPlayer&) = delete;

  std::uint64_t blocksPlayed() const { return blocks_.load(std::memory_order_relaxed); }

 private:
  void run();

  host::Instance& instance_;
  host::Signal signal_;
  double sampleRate_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> blocks_{0};
  std::thread thread_;
};

}  // namespace editor_tool
