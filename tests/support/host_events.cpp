#include "tests/support/host_events.h"

namespace test_support {

HostEvent gestureBegin(std::uint32_t param) { return {clapabi::kEventParamGestureBegin, param, 0}; }
HostEvent valueOf(std::uint32_t param, double value) { return {clapabi::kEventParamValue, param, value}; }
HostEvent gestureEnd(std::uint32_t param) { return {clapabi::kEventParamGestureEnd, param, 0}; }

std::vector<HostEvent> paramEvents(const host::OutputEventList& list) {
  std::vector<HostEvent> out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const clapabi::EventHeader* h = list.get(i);
    if (h->type == clapabi::kEventParamValue) {
      if (const auto v = list.as<clapabi::EventParamValue>(i)) out.push_back(valueOf(v->paramId, v->value));
    } else if (h->type == clapabi::kEventParamGestureBegin || h->type == clapabi::kEventParamGestureEnd) {
      if (const auto g = list.as<clapabi::EventParamGesture>(i)) out.push_back({h->type, g->paramId, 0});
    }
  }
  return out;
}

std::ostream& operator<<(std::ostream& out, const HostEvent& event) {
  switch (event.type) {
    case clapabi::kEventParamGestureBegin:
      return out << "begin " << event.param;
    case clapabi::kEventParamGestureEnd:
      return out << "end " << event.param;
    case clapabi::kEventParamValue:
      return out << "value " << event.param << " = " << event.value;
    default:
      return out << "event type " << event.type << " for " << event.param;
  }
}

}  // namespace test_support
