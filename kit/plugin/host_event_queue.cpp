#include "kit/plugin/host_event_queue.h"

namespace kit {

bool HostEventQueue::push(Kind kind, std::uint32_t paramId, double value) {
  const std::uint32_t w = write_.load(std::memory_order_relaxed);
  const std::uint32_t next = (w + 1) % kSlots;
  if (next == read_.load(std::memory_order_acquire)) return false;
  slots_[w] = Slot{kind, paramId, kind == Kind::Value ? value : 0.0};
  write_.store(next, std::memory_order_release);
  return true;
}

bool HostEventQueue::empty() const {
  return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire);
}

void HostEventQueue::drainTo(const clapabi::OutputEvents* out) {
  std::uint32_t r = read_.load(std::memory_order_relaxed);
  const std::uint32_t w = write_.load(std::memory_order_acquire);
  while (r != w) {
    const Slot slot = slots_[r];
    r = (r + 1) % kSlots;
    read_.store(r, std::memory_order_release);
    if (!out || !out->tryPush) continue;
    if (slot.kind == Kind::Value) {
      clapabi::EventParamValue e{};
      e.header = {sizeof(e), 0, clapabi::kCoreEventSpace, clapabi::kEventParamValue, 0};
      e.paramId = slot.paramId;
      e.cookie = nullptr;
      e.noteId = -1;
      e.portIndex = -1;
      e.channel = -1;
      e.key = -1;
      e.value = slot.value;
      out->tryPush(out, &e.header);
    } else {
      clapabi::EventParamGesture e{};
      const auto type = slot.kind == Kind::GestureBegin ? clapabi::kEventParamGestureBegin
                                                        : clapabi::kEventParamGestureEnd;
      e.header = {sizeof(e), 0, clapabi::kCoreEventSpace, type, 0};
      e.paramId = slot.paramId;
      out->tryPush(out, &e.header);
    }
  }
}

}  // namespace kit
