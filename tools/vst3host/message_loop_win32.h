// The main thread's message loop of a Windows host. Windows hosts offer
// plug-ins no run loop: a plug-in's timers are messages to windows of its
// own, which this loop delivers as a host's does, when it runs.
#pragma once

#include <chrono>
#include <functional>

namespace vst3host {

class MessageLoop {
 public:
  // Handles the thread's messages until `done` holds, checked after each
  // and at least every millisecond; false when the time ran out first.
  bool runUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(2));
  // Handles messages until a timer's message has been handled: one turn of
  // a host's loop in which the plug-in's timers had their say. False when
  // none came in time.
  bool idle(std::chrono::milliseconds limit = std::chrono::seconds(1));
  // Handles messages for a while.
  void runFor(std::chrono::milliseconds duration);

  // Windows of this thread that only receive messages, as plug-ins keep
  // for their timers.
  static int messageWindows();

  int timerMessages = 0;  // over all
};

}  // namespace vst3host
