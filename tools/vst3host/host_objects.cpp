#include "tools/vst3host/host_objects.h"

#if !defined(_WIN32)
#include <poll.h>
#endif

#include <algorithm>
#include <cstring>
#include <thread>

#include "vst3abi/utf16.h"

namespace vst3host {

using namespace vst3abi;
using linux_ui::IEventHandler;
using linux_ui::IRunLoop;
using linux_ui::ITimerHandler;

namespace {

// Hands out `self` as Interface when iid names FUnknown or one of the ids.
template <class Interface>
bool answer(const char* iid, void** obj, Interface* self, std::initializer_list<Id> ids) {
  for (const Id& id : ids) {
    if (!sameId(iid, id)) continue;
    self->addRef();
    *obj = self;
    return true;
  }
  return false;
}

tresult start(const char* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  return iid ? kResultOk : kInvalidArgument;
}

std::atomic<int> gMenusAlive{0};

}  // namespace

// ---- run loop -----------------------------------------------------------------

#if !defined(_WIN32)

tresult RunLoop::queryInterface(const char* iid, void** obj) {
  if (start(iid, obj) != kResultOk) return kInvalidArgument;
  return answer<IRunLoop>(iid, obj, this, {FUnknown::kIid, IRunLoop::kIid}) ? kResultOk
                                                                              : kNoInterface;
}

tresult RunLoop::registerEventHandler(IEventHandler* handler, int fd) {
  if (!handler || fd < 0) return kInvalidArgument;
  handler->addRef();
  handlers_.push_back({handler, fd});
  return kResultOk;
}

tresult RunLoop::unregisterEventHandler(IEventHandler* handler) {
  for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
    if (it->handler != handler) continue;
    handlers_.erase(it);
    handler->release();
    return kResultOk;
  }
  ++failedUnregistrations;
  return kInvalidArgument;
}

tresult RunLoop::registerTimer(ITimerHandler* handler, std::uint64_t milliseconds) {
  if (!handler || milliseconds == 0) return kInvalidArgument;
  handler->addRef();
  timers_.push_back({handler, milliseconds,
                     std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)});
  ++timerRegistrations;
  return kResultOk;
}

tresult RunLoop::unregisterTimer(ITimerHandler* handler) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->handler != handler) continue;
    timers_.erase(it);
    ++timerUnregistrations;
    handler->release();
    return kResultOk;
  }
  ++failedUnregistrations;
  return kInvalidArgument;
}

std::vector<std::uint64_t> RunLoop::periods() const {
  std::vector<std::uint64_t> out;
  for (const Timer& t : timers_) out.push_back(t.periodMs);
  return out;
}

int RunLoop::fireTimers() {
  // A handler may register or unregister timers while it runs; each timer
  // registered before the round fires once if it is still there.
  std::vector<ITimerHandler*> round;
  for (const Timer& t : timers_) {
    t.handler->addRef();
    round.push_back(t.handler);
  }
  int fired = 0;
  for (ITimerHandler* h : round) {
    const bool still = std::any_of(timers_.begin(), timers_.end(),
                                   [h](const Timer& t) { return t.handler == h; });
    if (still) {
      h->onTimer();
      ++fired;
    }
    h->release();
  }
  return fired;
}

int RunLoop::pollDescriptors() {
  std::vector<Descriptor> ready;
  for (const Descriptor& d : handlers_) {
    pollfd p{d.fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
      d.handler->addRef();
      ready.push_back(d);
    }
  }
  for (const Descriptor& d : ready) {
    d.handler->onFDIsSet(d.fd);
    d.handler->release();
  }
  return static_cast<int>(ready.size());
}

void RunLoop::runFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < end) {
    const auto now = std::chrono::steady_clock::now();
    std::vector<ITimerHandler*> due;
    for (Timer& t : timers_) {
      if (t.due > now) continue;
      t.due = now + std::chrono::milliseconds(t.periodMs);
      t.handler->addRef();
      due.push_back(t.handler);
    }
    for (ITimerHandler* h : due) {
      h->onTimer();
      h->release();
    }
    pollDescriptors();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
#endif

// ---- host application -------------------------------------------------------------

tresult HostApplication::queryInterface(const char* iid, void** obj) {
  if (start(iid, obj) != kResultOk) return kInvalidArgument;
  if (answer<IHostApplication>(iid, obj, this, {FUnknown::kIid, IHostApplication::kIid}))
    return kResultOk;
  if (loop_ && sameId(iid, IRunLoop::kIid)) return loop_->queryInterface(iid, obj);
  return kNoInterface;
}

tresult HostApplication::getName(String128 out) {
  if (!out) return kInvalidArgument;
  copyUtf16(out, 128, name);
  return kResultOk;
}

tresult HostApplication::createInstance(char*, char*, void** obj) {
  if (obj) *obj = nullptr;
  return kNotImplemented;
}

// ---- context menus -------------------------------------------------------------

tresult MenuTarget::queryInterface(const char* iid, void** obj) {
  if (start(iid, obj) != kResultOk) return kInvalidArgument;
  return answer<IContextMenuTarget>(iid, obj, this, {FUnknown::kIid, IContextMenuTarget::kIid})
             ? kResultOk
             : kNoInterface;
}

tresult MenuTarget::executeMenuItem(int32 tag) {
  executed.push_back(tag);
  return kResultOk;
}

ContextMenu::ContextMenu(const std::vector<MenuRow>& rows, MenuTarget* target) {
  ++gMenusAlive;
  for (const MenuRow& r : rows) {
    Entry e{};
    copyUtf16(e.item.name, r.name);
    e.item.tag = r.tag;
    e.item.flags = r.flags;
    e.target = target;
    if (target) target->addRef();
    entries_.push_back(e);
  }
}

ContextMenu::~ContextMenu() {
  for (Entry& e : entries_)
    if (e.target) e.target->release();
  --gMenusAlive;
}

int ContextMenu::alive() { return gMenusAlive; }

tresult ContextMenu::queryInterface(const char* iid, void** obj) {
  if (start(iid, obj) != kResultOk) return kInvalidArgument;
  return answer<IContextMenu>(iid, obj, this, {FUnknown::kIid, IContextMenu::kIid}) ? kResultOk
                                                                                      : kNoInterface;
}

uint32 ContextMenu::addRef() { return ++refs_; }

uint32 ContextMenu::release() {
  const uint32 left = --refs_;
  if (left == 0) delete this;
  return left;
}

int32 ContextMenu::getItemCount() { return static_cast<int32>(entries_.size()); }

tresult ContextMenu::getItem(int32 index, Item& item, IContextMenuTarget** target) {
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return kInvalidArgument;
  item = entries_[static_cast<std::size_t>(index)].item;
  if (target) *target = entries_[static_cast<std::size_t>(index)].target;
  return kResultOk;
}

tresult ContextMenu::addItem(const Item& item, IContextMenuTarget* target) {
  if (target) target->addRef();
  entries_.push_back({item, target});
  return kResultOk;
}

tresult ContextMenu::removeItem(const Item& item, IContextMenuTarget* target) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->item.tag != item.tag || it->target != target) continue;
    if (it->target) it->target->release();
    entries_.erase(it);
    return kResultOk;
  }
  return kResultFalse;
}

tresult ContextMenu::popup(int32, int32) { return kResultFalse; }

// ---- component handler -------------------------------------------------------------

tresult ComponentHandler::queryInterface(const char* iid, void** obj) {
  if (start(iid, obj) != kResultOk) return kInvalidArgument;
  if (answer<IComponentHandler>(iid, obj, this, {FUnknown::kIid, IComponentHandler::kIid}))
    return kResultOk;
  if (offersHandler2 && answer<IComponentHandler2>(iid, obj, this, {IComponentHandler2::kIid}))
    return kResultOk;
  if (offersHandler3 && answer<IComponentHandler3>(iid, obj, this, {IComponentHandler3::kIid}))
    return kResultOk;
  return kNoInterface;
}

tresult ComponentHandler::beginEdit(ParamID id) {
  if (std::find(open_.begin(), open_.end(), id) != open_.end())
    misuse.push_back("beginEdit of " + std::to_string(id) + " twice");
  open_.push_back(id);
  edits.push_back({Edit::Begin, id, 0});
  return kResultOk;
}

tresult ComponentHandler::performEdit(ParamID id, ParamValue value) {
  if (std::find(open_.begin(), open_.end(), id) == open_.end())
    misuse.push_back("performEdit of " + std::to_string(id) + " outside a gesture");
  if (!(value >= 0 && value <= 1)) misuse.push_back("performEdit outside 0..1");
  edits.push_back({Edit::Perform, id, value});
  return kResultOk;
}

tresult ComponentHandler::endEdit(ParamID id) {
  const auto it = std::find(open_.begin(), open_.end(), id);
  if (it == open_.end())
    misuse.push_back("endEdit of " + std::to_string(id) + " without beginEdit");
  else
    open_.erase(it);
  edits.push_back({Edit::End, id, 0});
  return kResultOk;
}

tresult ComponentHandler::restartComponent(int32 flags) {
  restarts.push_back(flags);
  if (onRestart) onRestart(flags);
  return kResultOk;
}

tresult ComponentHandler::setDirty(TBool) {
  ++dirtyCalls;
  return kResultOk;
}

tresult ComponentHandler::requestOpenEditor(IdString) { return kResultFalse; }
tresult ComponentHandler::startGroupEdit() { return kResultOk; }
tresult ComponentHandler::finishGroupEdit() { return kResultOk; }

IContextMenu* ComponentHandler::createContextMenu(IPlugView* view, const ParamID* id) {
  menusFor.push_back(id ? std::optional<ParamID>(*id) : std::nullopt);
  menuViews.push_back(view);
  return new ContextMenu(menuRows, &target);
}

// ---- frame -------------------------------------------------------------------

tresult PlugFrame::queryInterface(const char* iid, void** obj) {
  if (start(iid, obj) != kResultOk) return kInvalidArgument;
  if (answer<IPlugFrame>(iid, obj, this, {FUnknown::kIid, IPlugFrame::kIid})) return kResultOk;
  if (loop_ && sameId(iid, IRunLoop::kIid)) return loop_->queryInterface(iid, obj);
  return kNoInterface;
}

tresult PlugFrame::resizeView(IPlugView* view, ViewRect* rect) {
  if (!view || !rect) return kInvalidArgument;
  resizes.push_back(*rect);
  if (!accept) return kResultFalse;
  ViewRect given = *rect;
  return view->onSize(&given);
}

// ---- stream ------------------------------------------------------------------

tresult MemoryStream::queryInterface(const char* iid, void** obj) {
  if (start(iid, obj) != kResultOk) return kInvalidArgument;
  return answer<IBStream>(iid, obj, this, {FUnknown::kIid, IBStream::kIid}) ? kResultOk
                                                                             : kNoInterface;
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  ++calls;
  if (numBytesRead) *numBytesRead = 0;
  if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
  if (failAt && position >= *failAt) return failResult;
  std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(numBytes),
                                           bytes.size() - std::min(position, bytes.size()));
  if (maxPerCall) take = std::min(take, maxPerCall);
  if (failAt) take = std::min(take, *failAt - position);
  if (take == 0 && falseAtEnd) return kResultFalse;
  std::memcpy(buffer, bytes.data() + position, take);
  position += take;
  if (numBytesRead) *numBytesRead = static_cast<int32>(take);
  return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  ++calls;
  if (numBytesWritten) *numBytesWritten = 0;
  if (numBytes < 0 || (numBytes > 0 && !buffer)) return kInvalidArgument;
  if (failAt && position >= *failAt) return failResult;
  std::size_t take = static_cast<std::size_t>(numBytes);
  if (maxPerCall) take = std::min(take, maxPerCall);
  if (failAt) take = std::min(take, *failAt - position);
  if (bytes.size() < position + take) bytes.resize(position + take);
  std::memcpy(bytes.data() + position, buffer, take);
  position += take;
  if (numBytesWritten) *numBytesWritten = static_cast<int32>(take);
  return kResultOk;
}

tresult MemoryStream::seek(std::int64_t pos, int32 mode, std::int64_t* result) {
  std::int64_t base = 0;
  if (mode == kSeekCur) base = static_cast<std::int64_t>(position);
  if (mode == kSeekEnd) base = static_cast<std::int64_t>(bytes.size());
  if (mode < kSeekSet || mode > kSeekEnd || base + pos < 0) return kInvalidArgument;
  position = static_cast<std::size_t>(base + pos);
  if (result) *result = static_cast<std::int64_t>(position);
  return kResultOk;
}

tresult MemoryStream::tell(std::int64_t* pos) {
  if (!pos) return kInvalidArgument;
  *pos = static_cast<std::int64_t>(position);
  return kResultOk;
}

// ---- parameter changes ---------------------------------------------------------------

tresult ParamQueue::queryInterface(const char* iid, void** obj) {
  if (start(iid, obj) != kResultOk) return kInvalidArgument;
  return answer<IParamValueQueue>(iid, obj, this, {FUnknown::kIid, IParamValueQueue::kIid})
             ? kResultOk
             : kNoInterface;
}

tresult ParamQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || static_cast<std::size_t>(index) >= points_.size()) return kInvalidArgument;
  sampleOffset = points_[static_cast<std::size_t>(index)].first;
  value = points_[static_cast<std::size_t>(index)].second;
  return kResultOk;
}

tresult ParamQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  points_.emplace_back(sampleOffset, value);
  index = static_cast<int32>(points_.size() - 1);
  return kResultOk;
}

ParameterChanges::ParameterChanges() = default;

tresult ParameterChanges::queryInterface(const char* iid, void** obj) {
  if (start(iid, obj) != kResultOk) return kInvalidArgument;
  return answer<IParameterChanges>(iid, obj, this, {FUnknown::kIid, IParameterChanges::kIid})
             ? kResultOk
             : kNoInterface;
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
  if (index < 0 || static_cast<std::size_t>(index) >= count_) return nullptr;
  return queues_[static_cast<std::size_t>(index)].get();
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  for (std::size_t i = 0; i < count_; ++i) {
    if (queues_[i]->getParameterId() != id) continue;
    index = static_cast<int32>(i);
    return queues_[i].get();
  }
  if (count_ == queues_.size()) queues_.push_back(std::make_unique<ParamQueue>(id));
  queues_[count_]->reset(id);
  index = static_cast<int32>(count_);
  return queues_[count_++].get();
}

void ParameterChanges::add(ParamID id, int32 offset, double normalised) {
  int32 index = 0;
  int32 point = 0;
  addParameterData(id, index)->addPoint(offset, normalised, point);
}

void ParameterChanges::clear() { count_ = 0; }

}  // namespace vst3host
