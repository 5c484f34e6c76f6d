#include "platform/vst3_adaptor/run_loop.h"

#include <atomic>

#include "platform/vst3_adaptor/guard.h"

namespace vst3adaptor {

using namespace vst3abi;
using linux_ui::IEventHandler;
using linux_ui::IRunLoop;
using linux_ui::ITimerHandler;

namespace {

// The handlers are objects of their own that the host may hold references
// to; once their owner lets them go they do nothing.
template <class Interface>
class Handler : public Interface {
 public:
  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) noexcept override {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!sameId(iid, FUnknown::kIid) && !sameId(iid, Interface::kIid)) return kNoInterface;
    addRef();
    *obj = static_cast<Interface*>(this);
    return kResultOk;
  }
  uint32 VST3ABI_CALL addRef() noexcept override { return ++refs_; }
  uint32 VST3ABI_CALL release() noexcept override {
    const uint32 left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Handler() = default;

 private:
  std::atomic<uint32> refs_{1};
};

}  // namespace

class RunLoopTimers::Timer final : public Handler<ITimerHandler> {
 public:
  Timer(RunLoopTimers* o, clapabi::Id i, std::uint32_t ms) : owner(o), id(i), period(ms) {}
  void VST3ABI_CALL onTimer() noexcept override {
    guardedVoid([&] {
      addRef();  // the call may unregister this very timer
      if (owner) owner->onTimer_(id);
      release();
    });
  }
  RunLoopTimers* owner;
  clapabi::Id id;
  std::uint32_t period;
  bool registered = false;
};

class RunLoopTimers::Fd final : public Handler<IEventHandler> {
 public:
  Fd(RunLoopTimers* o, int descriptor, std::uint32_t f) : owner(o), fd(descriptor), flags(f) {}
  void VST3ABI_CALL onFDIsSet(linux_ui::FileDescriptor) noexcept override {
    guardedVoid([&] {
      addRef();
      // The run loop watches for input; it cannot say more than that.
      if (owner) owner->onFd_(fd, flags & (clapabi::kPosixFdRead | clapabi::kPosixFdWrite));
      release();
    });
  }
  RunLoopTimers* owner;
  int fd;
  std::uint32_t flags;
  bool registered = false;
};

RunLoopTimers::RunLoopTimers(TimerCall onTimer, FdCall onFd)
    : onTimer_(std::move(onTimer)), onFd_(std::move(onFd)) {
  timers_.push_back(new Timer(this, kServiceTimer, kServicePeriodMs));
}

RunLoopTimers::~RunLoopTimers() {
  bind(nullptr);
  for (Timer* t : timers_) {
    t->owner = nullptr;
    t->release();
  }
  for (Fd* f : fds_) {
    f->owner = nullptr;
    f->release();
  }
}

void RunLoopTimers::attach(Timer& t) {
  if (loop_ && !t.registered) t.registered = loop_->registerTimer(&t, t.period) == kResultOk;
}
void RunLoopTimers::detach(Timer& t) {
  if (loop_ && t.registered) loop_->unregisterTimer(&t);
  t.registered = false;
}
void RunLoopTimers::attach(Fd& f) {
  if (loop_ && !f.registered) f.registered = loop_->registerEventHandler(&f, f.fd) == kResultOk;
}
void RunLoopTimers::detach(Fd& f) {
  if (loop_ && f.registered) loop_->unregisterEventHandler(&f);
  f.registered = false;
}

void RunLoopTimers::bind(IRunLoop* loop) {
  if (loop == loop_) return;
  for (Timer* t : timers_) detach(*t);
  for (Fd* f : fds_) detach(*f);
  if (loop_) loop_->release();
  loop_ = loop;
  if (loop_) loop_->addRef();
  for (Timer* t : timers_) attach(*t);
  for (Fd* f : fds_) attach(*f);
}

bool RunLoopTimers::addTimer(std::uint32_t periodMs, clapabi::Id& id) {
  if (nextId_ == kServiceTimer) return false;
  auto* t = new Timer(this, nextId_++, periodMs > 0 ? periodMs : 1);
  timers_.push_back(t);
  attach(*t);
  id = t->id;
  return true;
}

bool RunLoopTimers::removeTimer(clapabi::Id id) {
  if (id == kServiceTimer) return false;
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if ((*it)->id != id) continue;
    Timer* t = *it;
    timers_.erase(it);
    detach(*t);
    t->owner = nullptr;
    t->release();
    return true;
  }
  return false;
}

bool RunLoopTimers::addFd(int fd, std::uint32_t flags) {
  if (fd < 0) return false;
  for (Fd* f : fds_)
    if (f->fd == fd) return false;
  auto* f = new Fd(this, fd, flags);
  fds_.push_back(f);
  attach(*f);
  return true;
}

bool RunLoopTimers::modifyFd(int fd, std::uint32_t flags) {
  for (Fd* f : fds_) {
    if (f->fd != fd) continue;
    f->flags = flags;
    return true;
  }
  return false;
}

bool RunLoopTimers::removeFd(int fd) {
  for (auto it = fds_.begin(); it != fds_.end(); ++it) {
    if ((*it)->fd != fd) continue;
    Fd* f = *it;
    fds_.erase(it);
    detach(*f);
    f->owner = nullptr;
    f->release();
    return true;
  }
  return false;
}

void RunLoopTimers::clearPlugin() {
  while (timers_.size() > 1) removeTimer(timers_.back()->id);
  while (!fds_.empty()) removeFd(fds_.back()->fd);
}

}  // namespace vst3adaptor
