// The parameter events a plug-in hands to its host (a gesture's begin and
// end, and values in between), in a form tests compare and print.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "tools/host/events.h"

namespace test_support {

struct HostEvent {
  std::uint16_t type = 0;  // clapabi event type
  std::uint32_t param = 0;
  double value = 0;  // value events only
  bool operator==(const HostEvent&) const = default;
};

HostEvent gestureBegin(std::uint32_t param);
HostEvent valueOf(std::uint32_t param, double value);
HostEvent gestureEnd(std::uint32_t param);

// The gestures and values in the list, in the order they were pushed; other
// events are passed over.
std::vector<HostEvent> paramEvents(const host::OutputEventList& list);

// "begin 3", "value 3 = 0.5", "end 3", so that a failed comparison says
// which events differ.
std::ostream& operator<<(std::ostream& out, const HostEvent& event);

}  // namespace test_support
