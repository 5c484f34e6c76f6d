#include "kit/plugin/param_edits.h"

namespace kit {

void ParamEdits::queue(HostEventQueue::Kind kind, std::uint32_t id, double value) {
  // A full queue drops the event; the value is stored all the same and the
  // host still hears that something waits.
  queue_.push(kind, id, value);
  host_.requestFlush();
}

void ParamEdits::perform(std::uint32_t id, double value) {
  if (!params_.setValue(id, value)) return;
  queue(HostEventQueue::Kind::Value, id, params_.value(id));
  // A stepped value's text names the step: the host should show the new one.
  if (params_.find(id)->stepped()) host_.rescanParams(clapabi::kParamRescanText);
}

}  // namespace kit
