// The editor as a VST 3 view: the CLAP plug-in's gui, embedded in the
// host's window (X11 on Linux, an HWND on Windows). The gui is made when
// the view is, so that the host can ask its size before it gives a parent,
// and again if the host attaches the view after removing it.
#pragma once

#include <clapabi/clapabi.h>

#include <atomic>

#include "vst3abi/view.h"

namespace vst3adaptor {

class Core;

class View final : public vst3abi::IPlugView, public vst3abi::IPlugViewContentScaleSupport {
 public:
  // Null when the plug-in has no embeddable gui for this platform.
  static View* open(Core& core);

  using tresult = vst3abi::tresult;
  using uint32 = vst3abi::uint32;

  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) noexcept override;
  uint32 VST3ABI_CALL addRef() noexcept override;
  uint32 VST3ABI_CALL release() noexcept override;

  tresult VST3ABI_CALL isPlatformTypeSupported(vst3abi::IdString type) noexcept override;
  tresult VST3ABI_CALL attached(void* parent, vst3abi::IdString type) noexcept override;
  tresult VST3ABI_CALL removed() noexcept override;
  tresult VST3ABI_CALL onWheel(float distance) noexcept override;
  tresult VST3ABI_CALL onKeyDown(vst3abi::char16 key, vst3abi::int16 keyCode,
                                 vst3abi::int16 modifiers) noexcept override;
  tresult VST3ABI_CALL onKeyUp(vst3abi::char16 key, vst3abi::int16 keyCode,
                               vst3abi::int16 modifiers) noexcept override;
  tresult VST3ABI_CALL getSize(vst3abi::ViewRect* size) noexcept override;
  tresult VST3ABI_CALL onSize(vst3abi::ViewRect* newSize) noexcept override;
  tresult VST3ABI_CALL onFocus(vst3abi::TBool state) noexcept override;
  tresult VST3ABI_CALL setFrame(vst3abi::IPlugFrame* frame) noexcept override;
  tresult VST3ABI_CALL canResize() noexcept override;
  tresult VST3ABI_CALL checkSizeConstraint(vst3abi::ViewRect* rect) noexcept override;

  tresult VST3ABI_CALL setContentScaleFactor(float factor) noexcept override;

  // The plug-in asks for a new size: the host's frame decides.
  bool requestResize(std::uint32_t width, std::uint32_t height);
  // The plug-in is about to go: its gui goes first.
  void pluginGoing();

 private:
  explicit View(Core& core);
  ~View();
  const clapabi::PluginGui* gui() const;
  bool ensureGui();
  void closeGui();

  std::atomic<uint32> refs_{1};
  Core* core_;  // holds a reference; null once the plug-in has gone
  vst3abi::IPlugFrame* frame_ = nullptr;
  bool guiMade_ = false;
  bool attached_ = false;
};

}  // namespace vst3adaptor
