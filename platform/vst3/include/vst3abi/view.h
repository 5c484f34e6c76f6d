// The editor's view, the host's frame around it, and on Linux the host's run
// loop that serves timers and file descriptors on the main thread.
#pragma once

#include "vst3abi/base.h"

namespace vst3abi {

struct ViewRect {
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
  int32 width() const { return right - left; }
  int32 height() const { return bottom - top; }
};

// The kinds of parent window attached() may be given.
inline constexpr char kPlatformTypeHWND[] = "HWND";
inline constexpr char kPlatformTypeX11EmbedWindowID[] = "X11EmbedWindowID";

class IPlugFrame;

class IPlugView : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
  virtual tresult VST3ABI_CALL isPlatformTypeSupported(IdString type) = 0;
  virtual tresult VST3ABI_CALL attached(void* parent, IdString type) = 0;
  virtual tresult VST3ABI_CALL removed() = 0;
  virtual tresult VST3ABI_CALL onWheel(float distance) = 0;
  virtual tresult VST3ABI_CALL onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3ABI_CALL onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult VST3ABI_CALL getSize(ViewRect* size) = 0;
  virtual tresult VST3ABI_CALL onSize(ViewRect* newSize) = 0;
  virtual tresult VST3ABI_CALL onFocus(TBool state) = 0;
  virtual tresult VST3ABI_CALL setFrame(IPlugFrame* frame) = 0;
  virtual tresult VST3ABI_CALL canResize() = 0;
  virtual tresult VST3ABI_CALL checkSizeConstraint(ViewRect* rect) = 0;

 protected:
  ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
  virtual tresult VST3ABI_CALL resizeView(IPlugView* view, ViewRect* newSize) = 0;

 protected:
  ~IPlugFrame() = default;
};

class IPlugViewContentScaleSupport : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
  virtual tresult VST3ABI_CALL setContentScaleFactor(float factor) = 0;

 protected:
  ~IPlugViewContentScaleSupport() = default;
};

namespace linux_ui {

using FileDescriptor = int;
using TimerInterval = uint64;  // milliseconds

class IEventHandler : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
  virtual void VST3ABI_CALL onFDIsSet(FileDescriptor fd) = 0;

 protected:
  ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
  virtual void VST3ABI_CALL onTimer() = 0;

 protected:
  ~ITimerHandler() = default;
};

// Offered by the host's frame and by the factory's host context.
class IRunLoop : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
  virtual tresult VST3ABI_CALL registerEventHandler(IEventHandler* handler,
                                                    FileDescriptor fd) = 0;
  virtual tresult VST3ABI_CALL unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult VST3ABI_CALL registerTimer(ITimerHandler* handler,
                                             TimerInterval milliseconds) = 0;
  virtual tresult VST3ABI_CALL unregisterTimer(ITimerHandler* handler) = 0;

 protected:
  ~IRunLoop() = default;
};

}  // namespace linux_ui

// ---- layout checks -----------------------------------------------------------

static_assert(sizeof(ViewRect) == 16);

}  // namespace vst3abi
