#include "kit/plugin/host_calls.h"

namespace kit {

void HostCalls::requestFlush() const {
  if (const auto* p = extension<clapabi::HostParams>(clapabi::kExtParams)) {
    if (p->requestFlush) p->requestFlush(host_);
  }
}

void HostCalls::rescanParams(std::uint32_t flags) const {
  if (const auto* p = extension<clapabi::HostParams>(clapabi::kExtParams)) {
    if (p->rescan) p->rescan(host_, flags);
  }
}

void HostCalls::latencyChanged() const {
  if (const auto* l = extension<clapabi::HostLatency>(clapabi::kExtLatency)) {
    if (l->changed) l->changed(host_);
  }
}

bool HostCalls::requestResize(std::uint32_t width, std::uint32_t height) const {
  const auto* gui = extension<clapabi::HostGui>(clapabi::kExtGui);
  return gui && gui->requestResize && gui->requestResize(host_, width, height);
}

bool HostCalls::registerTimer(std::uint32_t periodMs, clapabi::Id& id) const {
  const auto* t = extension<clapabi::HostTimerSupport>(clapabi::kExtTimerSupport);
  clapabi::Id given = clapabi::kInvalidId;
  if (!t || !t->registerTimer || !t->registerTimer(host_, periodMs, &given) ||
      given == clapabi::kInvalidId)
    return false;
  id = given;
  return true;
}

void HostCalls::unregisterTimer(clapabi::Id id) const {
  if (const auto* t = extension<clapabi::HostTimerSupport>(clapabi::kExtTimerSupport)) {
    if (t->unregisterTimer) t->unregisterTimer(host_, id);
  }
}

void HostCalls::requestRestart() const {
  if (canRequestRestart()) host_->requestRestart(host_);
}

}  // namespace kit
