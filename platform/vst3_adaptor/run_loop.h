// The CLAP plug-in's timers and file descriptors, and one service timer of
// the adaptor's own, kept on a run loop: on Linux the host's, on Windows
// the adaptor's own (own_run_loop_win32.h). The host's may come and go
// (the editor's frame offers one, the factory's host context may offer
// another); what the plug-in registered moves along with it and waits
// while there is none.
#pragma once

#include <clapabi/clapabi.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "vst3abi/view.h"

namespace vst3adaptor {

class RunLoopTimers {
 public:
  // Called on the main thread from the run loop: a CLAP timer's id, or
  // kServiceTimer for the service timer.
  using TimerCall = std::function<void(clapabi::Id id)>;
  using FdCall = std::function<void(int fd, std::uint32_t flags)>;
  static constexpr clapabi::Id kServiceTimer = clapabi::kInvalidId;
  static constexpr std::uint32_t kServicePeriodMs = 16;

  RunLoopTimers(TimerCall onTimer, FdCall onFd);
  ~RunLoopTimers();
  RunLoopTimers(const RunLoopTimers&) = delete;
  RunLoopTimers& operator=(const RunLoopTimers&) = delete;

  // Moves everything to this run loop (null: none).
  void bind(vst3abi::linux_ui::IRunLoop* loop);
  vst3abi::linux_ui::IRunLoop* bound() const { return loop_; }

  bool addTimer(std::uint32_t periodMs, clapabi::Id& id);
  bool removeTimer(clapabi::Id id);
  bool addFd(int fd, std::uint32_t flags);
  bool modifyFd(int fd, std::uint32_t flags);
  bool removeFd(int fd);
  // Forgets the plug-in's timers and descriptors (the service timer stays).
  void clearPlugin();

  std::size_t timerCount() const { return timers_.size(); }
  std::size_t fdCount() const { return fds_.size(); }

 private:
  class Timer;
  class Fd;
  void attach(Timer& t);
  void detach(Timer& t);
  void attach(Fd& f);
  void detach(Fd& f);

  TimerCall onTimer_;
  FdCall onFd_;
  vst3abi::linux_ui::IRunLoop* loop_ = nullptr;
  std::vector<Timer*> timers_;  // the service timer first
  std::vector<Fd*> fds_;
  clapabi::Id nextId_ = 1;
};

}  // namespace vst3adaptor
