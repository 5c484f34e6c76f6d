// The host's side of the VST 3 interface, for our own VST 3 host: the host
// application, its Linux run loop, the component handler with context
// menus, the editor's frame, byte streams and parameter changes. (A Windows
// host has no run loop to offer: message_loop_win32.h.) Each
// object records what the plug-in did with it, and counts the references
// the plug-in holds, so a test can see that everything taken is given back.
// The objects belong to the host (the plug-in's releases never delete
// them), except the context menus, which belong to whoever asked for them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vst3abi/controller.h"
#include "vst3abi/processing.h"
#include "vst3abi/view.h"

namespace vst3host {

using vst3abi::int32;
using vst3abi::tresult;
using vst3abi::uint32;

// References the plug-in holds on a host object.
class RefCount {
 public:
  uint32 add() { return ++count_; }
  uint32 drop() { return count_ > 0 ? --count_ : 0; }
  uint32 count() const { return count_; }

 private:
  std::atomic<uint32> count_{0};
};

// ---- the run loop ------------------------------------------------------------

#if !defined(_WIN32)
class RunLoop final : public vst3abi::linux_ui::IRunLoop {
 public:
  using ITimerHandler = vst3abi::linux_ui::ITimerHandler;
  using IEventHandler = vst3abi::linux_ui::IEventHandler;

  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) override;
  uint32 VST3ABI_CALL addRef() override { return refs.add(); }
  uint32 VST3ABI_CALL release() override { return refs.drop(); }
  tresult VST3ABI_CALL registerEventHandler(IEventHandler* handler, int fd) override;
  tresult VST3ABI_CALL unregisterEventHandler(IEventHandler* handler) override;
  tresult VST3ABI_CALL registerTimer(ITimerHandler* handler, std::uint64_t milliseconds) override;
  tresult VST3ABI_CALL unregisterTimer(ITimerHandler* handler) override;

  // Calls every registered timer once, as if all were due; returns how many.
  int fireTimers();
  // Calls the handler of every descriptor that has input now; returns how many.
  int pollDescriptors();
  // Runs the loop in real time for a while: due timers and ready descriptors.
  void runFor(std::chrono::milliseconds duration);

  std::size_t timerCount() const { return timers_.size(); }
  std::size_t descriptorCount() const { return handlers_.size(); }
  std::vector<std::uint64_t> periods() const;
  int timerRegistrations = 0;
  int timerUnregistrations = 0;
  int failedUnregistrations = 0;
  RefCount refs;

 private:
  struct Timer {
    ITimerHandler* handler;
    std::uint64_t periodMs;
    std::chrono::steady_clock::time_point due;
  };
  struct Descriptor {
    IEventHandler* handler;
    int fd;
  };
  std::vector<Timer> timers_;
  std::vector<Descriptor> handlers_;
};
#endif

// ---- the host application ---------------------------------------------------------

class HostApplication final : public vst3abi::IHostApplication {
 public:
  explicit HostApplication(vst3abi::linux_ui::IRunLoop* loop = nullptr) : loop_(loop) {}
  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) override;
  uint32 VST3ABI_CALL addRef() override { return refs.add(); }
  uint32 VST3ABI_CALL release() override { return refs.drop(); }
  tresult VST3ABI_CALL getName(vst3abi::String128 name) override;
  tresult VST3ABI_CALL createInstance(char* cid, char* iid, void** obj) override;

  std::string name = "kit VST 3 test host";
  RefCount refs;

 private:
  vst3abi::linux_ui::IRunLoop* loop_;  // offered through queryInterface when set
};

// ---- context menus -------------------------------------------------------------

struct MenuRow {
  std::string name;
  int32 tag = 0;
  int32 flags = 0;
};

class MenuTarget final : public vst3abi::IContextMenuTarget {
 public:
  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) override;
  uint32 VST3ABI_CALL addRef() override { return refs.add(); }
  uint32 VST3ABI_CALL release() override { return refs.drop(); }
  tresult VST3ABI_CALL executeMenuItem(int32 tag) override;
  std::vector<int32> executed;
  RefCount refs;
};

// A menu the host hands out: the caller's one reference deletes it.
class ContextMenu final : public vst3abi::IContextMenu {
 public:
  ContextMenu(const std::vector<MenuRow>& rows, MenuTarget* target);
  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) override;
  uint32 VST3ABI_CALL addRef() override;
  uint32 VST3ABI_CALL release() override;
  int32 VST3ABI_CALL getItemCount() override;
  tresult VST3ABI_CALL getItem(int32 index, Item& item,
                               vst3abi::IContextMenuTarget** target) override;
  tresult VST3ABI_CALL addItem(const Item& item, vst3abi::IContextMenuTarget* target) override;
  tresult VST3ABI_CALL removeItem(const Item& item, vst3abi::IContextMenuTarget* target) override;
  tresult VST3ABI_CALL popup(int32 x, int32 y) override;

  // Menus alive now, over all.
  static int alive();

 private:
  ~ContextMenu();
  struct Entry {
    Item item;
    vst3abi::IContextMenuTarget* target;
  };
  std::vector<Entry> entries_;
  std::atomic<uint32> refs_{1};
};

// ---- the component handler --------------------------------------------------------

struct Edit {
  enum Kind { Begin, Perform, End };
  Kind kind;
  vst3abi::ParamID id;
  double value;  // normalised; Perform only
  bool operator==(const Edit&) const = default;
};

class ComponentHandler final : public vst3abi::IComponentHandler,
                               public vst3abi::IComponentHandler2,
                               public vst3abi::IComponentHandler3 {
 public:
  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) override;
  uint32 VST3ABI_CALL addRef() override { return refs.add(); }
  uint32 VST3ABI_CALL release() override { return refs.drop(); }
  tresult VST3ABI_CALL beginEdit(vst3abi::ParamID id) override;
  tresult VST3ABI_CALL performEdit(vst3abi::ParamID id, vst3abi::ParamValue value) override;
  tresult VST3ABI_CALL endEdit(vst3abi::ParamID id) override;
  tresult VST3ABI_CALL restartComponent(int32 flags) override;
  tresult VST3ABI_CALL setDirty(vst3abi::TBool state) override;
  tresult VST3ABI_CALL requestOpenEditor(vst3abi::IdString name) override;
  tresult VST3ABI_CALL startGroupEdit() override;
  tresult VST3ABI_CALL finishGroupEdit() override;
  vst3abi::IContextMenu* VST3ABI_CALL createContextMenu(vst3abi::IPlugView* view,
                                                        const vst3abi::ParamID* id) override;

  // Settings.
  bool offersHandler2 = true;
  bool offersHandler3 = true;
  std::vector<MenuRow> menuRows;
  // Runs inside restartComponent, as a host reacts to it.
  std::function<void(int32 flags)> onRestart;
  // What the plug-in did.
  std::vector<Edit> edits;
  std::vector<int32> restarts;
  int dirtyCalls = 0;
  std::vector<std::optional<vst3abi::ParamID>> menusFor;
  std::vector<vst3abi::IPlugView*> menuViews;
  MenuTarget target;
  RefCount refs;
  // Misuse seen: a performEdit or endEdit without its beginEdit, and so on.
  std::vector<std::string> misuse;

 private:
  std::vector<vst3abi::ParamID> open_;
};

// ---- the editor's frame ---------------------------------------------------------

class PlugFrame final : public vst3abi::IPlugFrame {
 public:
  explicit PlugFrame(vst3abi::linux_ui::IRunLoop* loop = nullptr) : loop_(loop) {}
  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) override;
  uint32 VST3ABI_CALL addRef() override { return refs.add(); }
  uint32 VST3ABI_CALL release() override { return refs.drop(); }
  tresult VST3ABI_CALL resizeView(vst3abi::IPlugView* view, vst3abi::ViewRect* rect) override;

  // As hosts do: a resize they accept is given to the view at once.
  bool accept = true;
  std::vector<vst3abi::ViewRect> resizes;
  RefCount refs;

 private:
  vst3abi::linux_ui::IRunLoop* loop_;
};

// ---- streams --------------------------------------------------------------------

class MemoryStream final : public vst3abi::IBStream {
 public:
  explicit MemoryStream(std::string content = {}) : bytes(std::move(content)) {}
  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) override;
  uint32 VST3ABI_CALL addRef() override { return refs.add(); }
  uint32 VST3ABI_CALL release() override { return refs.drop(); }
  tresult VST3ABI_CALL read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult VST3ABI_CALL write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult VST3ABI_CALL seek(std::int64_t pos, int32 mode, std::int64_t* result) override;
  tresult VST3ABI_CALL tell(std::int64_t* pos) override;

  std::string bytes;
  std::size_t position = 0;
  // At most this many bytes per call (0: as many as asked).
  std::size_t maxPerCall = 0;
  // From this offset on every call fails with failResult.
  std::optional<std::size_t> failAt;
  tresult failResult = vst3abi::kInternalError;
  // Whether reading at the end answers kResultFalse instead of kResultOk.
  bool falseAtEnd = false;
  int calls = 0;
  RefCount refs;
};

// ---- parameter changes ------------------------------------------------------------

class ParamQueue final : public vst3abi::IParamValueQueue {
 public:
  explicit ParamQueue(vst3abi::ParamID id) : id_(id) {}
  void reset(vst3abi::ParamID id) {
    id_ = id;
    points_.clear();
  }
  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) override;
  uint32 VST3ABI_CALL addRef() override { return 1; }
  uint32 VST3ABI_CALL release() override { return 1; }
  vst3abi::ParamID VST3ABI_CALL getParameterId() override { return id_; }
  int32 VST3ABI_CALL getPointCount() override { return static_cast<int32>(points_.size()); }
  tresult VST3ABI_CALL getPoint(int32 index, int32& sampleOffset,
                                vst3abi::ParamValue& value) override;
  tresult VST3ABI_CALL addPoint(int32 sampleOffset, vst3abi::ParamValue value,
                                int32& index) override;

 private:
  vst3abi::ParamID id_;
  std::vector<std::pair<int32, double>> points_;
};

// The changes of one block. add() may allocate; the plug-in's reads do not.
class ParameterChanges final : public vst3abi::IParameterChanges {
 public:
  ParameterChanges();
  ParameterChanges(const ParameterChanges&) = delete;
  ParameterChanges& operator=(const ParameterChanges&) = delete;
  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) override;
  uint32 VST3ABI_CALL addRef() override { return 1; }
  uint32 VST3ABI_CALL release() override { return 1; }
  int32 VST3ABI_CALL getParameterCount() override { return static_cast<int32>(count_); }
  vst3abi::IParamValueQueue* VST3ABI_CALL getParameterData(int32 index) override;
  vst3abi::IParamValueQueue* VST3ABI_CALL addParameterData(const vst3abi::ParamID& id,
                                                           int32& index) override;

  // A point at a sample offset, in the queue of that parameter.
  void add(vst3abi::ParamID id, int32 offset, double normalised);
  void clear();
  bool empty() const { return count_ == 0; }

 private:
  std::vector<std::unique_ptr<ParamQueue>> queues_;
  std::size_t count_ = 0;
};

}  // namespace vst3host
