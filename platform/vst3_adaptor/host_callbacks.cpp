#include "platform/vst3_adaptor/host_callbacks.h"

#include <cstring>

#include "platform/vst3_adaptor/core.h"
#include "platform/vst3_adaptor/guard.h"
#include "platform/vst3_adaptor/view.h"

namespace vst3adaptor {
namespace {

Core* core(const clapabi::Host* host) { return Core::fromHost(host); }

// ---- params, latency, state ------------------------------------------------------

void rescan(const clapabi::Host* host, std::uint32_t flags) {
  guardedVoid([&] {
    if (Core* c = core(host)) c->paramsRescan(flags);
  });
}
void clear(const clapabi::Host*, clapabi::Id, std::uint32_t) {}
void requestFlush(const clapabi::Host* host) {
  if (Core* c = core(host)) c->requestFlush();
}
constexpr clapabi::HostParams kParams{rescan, clear, requestFlush};

// The latency is read by the host after every activation.
void latencyChanged(const clapabi::Host*) {}
constexpr clapabi::HostLatency kLatency{latencyChanged};

void markDirty(const clapabi::Host* host) {
  if (Core* c = core(host)) c->markDirty();
}
constexpr clapabi::HostState kState{markDirty};

// ---- gui -----------------------------------------------------------------------

void resizeHintsChanged(const clapabi::Host*) {}
bool requestResize(const clapabi::Host* host, std::uint32_t width, std::uint32_t height) {
  return guarded(false, [&] {
    Core* c = core(host);
    return c && c->view() && c->view()->requestResize(width, height);
  });
}
// The host shows and hides the view itself.
bool requestShow(const clapabi::Host*) { return false; }
bool requestHide(const clapabi::Host*) { return false; }
void closed(const clapabi::Host*, bool) {}
constexpr clapabi::HostGui kGui{resizeHintsChanged, requestResize, requestShow, requestHide,
                                closed};

// ---- timers and file descriptors -----------------------------------------------------

bool registerTimer(const clapabi::Host* host, std::uint32_t periodMs, clapabi::Id* id) {
  return guarded(false, [&] {
    Core* c = core(host);
    clapabi::Id made = clapabi::kInvalidId;
    if (!c || !id || !c->runLoop().addTimer(periodMs, made)) return false;
    *id = made;
    return true;
  });
}
bool unregisterTimer(const clapabi::Host* host, clapabi::Id id) {
  return guarded(false, [&] {
    Core* c = core(host);
    return c && c->runLoop().removeTimer(id);
  });
}
constexpr clapabi::HostTimerSupport kTimers{registerTimer, unregisterTimer};

bool registerFd(const clapabi::Host* host, int fd, std::uint32_t flags) {
  return guarded(false, [&] {
    Core* c = core(host);
    return c && c->runLoop().addFd(fd, flags);
  });
}
bool modifyFd(const clapabi::Host* host, int fd, std::uint32_t flags) {
  return guarded(false, [&] {
    Core* c = core(host);
    return c && c->runLoop().modifyFd(fd, flags);
  });
}
bool unregisterFd(const clapabi::Host* host, int fd) {
  return guarded(false, [&] {
    Core* c = core(host);
    return c && c->runLoop().removeFd(fd);
  });
}
constexpr clapabi::HostPosixFdSupport kFds{registerFd, modifyFd, unregisterFd};

// ---- context menus -----------------------------------------------------------------

bool menuPopulate(const clapabi::Host* host, const clapabi::ContextMenuTarget* target,
                  const clapabi::ContextMenuBuilder* builder) {
  return guarded(false, [&] {
    Core* c = core(host);
    return c && c->contextMenu().populate(c->componentHandler(), c->view(), target, builder);
  });
}
bool menuPerform(const clapabi::Host* host, const clapabi::ContextMenuTarget* target,
                 clapabi::Id action) {
  return guarded(false, [&] {
    Core* c = core(host);
    return c && c->contextMenu().perform(target, action);
  });
}
bool menuCanPopup(const clapabi::Host*) { return false; }
bool menuPopup(const clapabi::Host*, const clapabi::ContextMenuTarget*, std::int32_t, std::int32_t,
               std::int32_t) {
  return false;
}
constexpr clapabi::HostContextMenu kMenu{menuPopulate, menuPerform, menuCanPopup, menuPopup};

// ---- thread check ----------------------------------------------------------------------

bool isMainThread(const clapabi::Host* host) {
  Core* c = core(host);
  return c && c->onMainThread();
}
bool isAudioThread(const clapabi::Host* host) {
  Core* c = core(host);
  return c && c->onAudioThread();
}
constexpr clapabi::HostThreadCheck kThreads{isMainThread, isAudioThread};

// ---- the record ------------------------------------------------------------------------

const void* getExtension(const clapabi::Host*, const char* id) {
  if (!id) return nullptr;
  const auto is = [id](const char* name) { return std::strcmp(id, name) == 0; };
  if (is(clapabi::kExtParams)) return &kParams;
  if (is(clapabi::kExtLatency)) return &kLatency;
  if (is(clapabi::kExtState)) return &kState;
  if (is(clapabi::kExtGui)) return &kGui;
  if (is(clapabi::kExtTimerSupport)) return &kTimers;
#if !defined(_WIN32)
  // Windows has no descriptors a run loop could watch.
  if (is(clapabi::kExtPosixFdSupport)) return &kFds;
#endif
  if (is(clapabi::kExtContextMenu) || is(clapabi::kExtContextMenuDraft)) return &kMenu;
  if (is(clapabi::kExtThreadCheck)) return &kThreads;
  return nullptr;
}

void requestRestart(const clapabi::Host* host) {
  if (Core* c = core(host)) c->requestRestart();
}
// The host calls process all the time it is active.
void requestProcess(const clapabi::Host*) {}
void requestCallback(const clapabi::Host* host) {
  if (Core* c = core(host)) c->requestCallback();
}

}  // namespace

clapabi::Host hostRecord(Core* owner, const char* name) {
  clapabi::Host h{};
  h.clapVersion = clapabi::kVersion;
  h.hostData = owner;
  h.name = name;
  h.vendor = "";
  h.url = "";
  h.version = "";
  h.getExtension = getExtension;
  h.requestRestart = requestRestart;
  h.requestProcess = requestProcess;
  h.requestCallback = requestCallback;
  return h;
}

}  // namespace vst3adaptor
