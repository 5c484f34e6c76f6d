// The main thread's message loop of a Windows host. Windows hosts offer
// plug-ins no run loop: a plug-in's timers are messages to windows of its
// own, which this loop delivers as a host's does, when it runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace vst3host {

class MessageLoop {
 public:
  // Handles the thread's messages until `done` holds, checked after each
  // and at least every millisecond; false when the time ran out first.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(2));
  // One turn of a host's loop, as a run loop fires each of its timers
  // once: messages are handled for at least a plug-in timer's period and
  // until every timer that has lately been ticking has ticked again (and
  // at least one has). False when none came in time.
  bool idle(std::chrono::milliseconds limit = std::chrono::seconds(1));
  // Handles messages for a while.
  void runFor(std::chrono::milliseconds duration);

  // Windows of this thread that only receive messages, as plug-ins keep
  // for their timers.
  static int messageWindows();

  int timerMessages = 0;  // over all

 private:
  struct Timer {
    void* window;
    std::uintptr_t id;
    std::chrono::steady_clock::time_point last;
  };
  void sawTimer(void* window, std::uintptr_t id);
  std::vector<Timer> timers_;
};

}  // namespace vst3host
