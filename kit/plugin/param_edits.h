// The editor's parameter edits on their way to the host: each stores its
// value at once and queues the matching gesture or value event, which the
// host gets at its next process call or parameter flush.
#pragma once

#include <cstdint>

#include "kit/plugin/host_calls.h"
#include "kit/plugin/host_event_queue.h"
#include "kit/values/param_store.h"

namespace kit {

class ParamEdits {
 public:
  ParamEdits(ParamStore& params, HostCalls host) : params_(params), host_(host) {}

  // Main thread, any state: the queue's one producer. A full queue drops the
  // event but keeps the value; perform stores and queues nothing for an
  // unknown id.
  void begin(std::uint32_t id) { queue(HostEventQueue::Kind::GestureBegin, id); }
  void perform(std::uint32_t id, double value);
  void end(std::uint32_t id) { queue(HostEventQueue::Kind::GestureEnd, id); }

  // The draining thread (see HostEventQueue::drainTo).
  void drainTo(const clapabi::OutputEvents* out) { queue_.drainTo(out); }

 private:
  void queue(HostEventQueue::Kind kind, std::uint32_t id, double value = 0);

  ParamStore& params_;
  HostCalls host_;
  HostEventQueue queue_;
};

}  // namespace kit
