// Editor edits on their way to the host: gesture begin, value and gesture end
// events queued on the main thread and handed over at the next process call or
// parameter flush. One producer, one consumer, no lock.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include <clapabi/clapabi.h>

namespace kit {

class HostEventQueue {
 public:
  enum class Kind : std::uint8_t { GestureBegin = 0, Value = 1, GestureEnd = 2 };
  struct Slot {
    Kind kind = Kind::Value;
    std::uint32_t paramId = 0;
    double value = 0;  // 0 for the gesture kinds
  };
  static constexpr std::uint32_t kSlots = 512;  // at most kSlots - 1 events wait

  // Main thread. False when the queue is full: the event is dropped.
  bool push(Kind kind, std::uint32_t paramId, double value = 0);

  // The draining thread: pushes every waiting event to the host's list. An
  // event the host refuses is gone. Audio thread in process or a flush while
  // processing, main thread in a flush otherwise; never two at once.
  void drainTo(const clapabi::OutputEvents* out);

  // Either thread.
  bool empty() const;

 private:
  std::array<Slot, kSlots> slots_{};
  std::atomic<std::uint32_t> write_{0};
  std::atomic<std::uint32_t> read_{0};
};

}  // namespace kit
