// kit::ui::Window: the open editor of one plug-in instance. It owns the
// native child window inside the host's window, the drawing context of its
// GL context and the root View with every widget; it turns native events
// into calls on the View, draws frames, decides on every host timer tick
// whether a frame is needed, and keeps pixel size, logical size and zoom in
// step. Main thread only; nothing runs between the host's calls.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/plugin/editor.h"
#include "kit/shot/shot_counters.h"
#include "kit/ui/click_rules.h"
#include "kit/ui/frame_pacer.h"
#include "kit/ui/presets/browser_state.h"
#include "kit/ui/still_layer.h"
#include "kit/ui/view.h"

namespace native {
class Window;
struct Event;
}  // namespace native

namespace vg {
class Context;
}

namespace kit {
class Plugin;
}

namespace kit::ui {

class Window final : public Editor {
 public:
  // Everything but the native window itself, which attach() realises.
  Window(Plugin& plugin, double zoom);
  // The same on a native window of the caller's (tests use a stand-in).
  Window(Plugin& plugin, double zoom, std::unique_ptr<native::Window> nativeWindow);
  // Unrealises the native window while its GL context is current, so every
  // GL object of the drawing context and the offscreen images goes with it.
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // ---- kit::Editor
  bool attach(std::uintptr_t parentWindow) override;
  void show() override;
  void hide() override;
  std::uint32_t widthPx() const override;
  std::uint32_t heightPx() const override;
  void adjustSize(std::uint32_t& width, std::uint32_t& height) const override;
  bool setSize(std::uint32_t width, std::uint32_t height) override;
  void setScale(double zoom) override;
  void tick() override;

  // ---- what tests, tools and the benchmark look at
  View& view() { return view_; }
  const View& view() const { return view_; }
  native::Window& nativeWindow() { return *native_; }
  double scale() const { return scale_; }
  bool realised() const { return realised_; }
  // A drawing context exists (the native window is realised and GL worked).
  bool drawing() const { return nvg_ != nullptr; }
  bool dirty() const { return dirty_; }
  bool resizing() const { return resizing_; }
  bool focusTaken() const { return focusTaken_; }
  std::uint32_t frameCount() const { return frameCount_; }
  // Frames that drew the still layer anew (the others that used it took it
  // as it was), and whether the last frame was drawn in layers.
  std::uint32_t stillFrameCount() const { return still_.redraws(); }
  bool lastFrameLayered() const { return lastFrameLayered_; }
  // The part the last frame changed when it drew only part of the picture
  // (over the rest of the last frame, which the native window kept); empty
  // when it drew all of it.
  const PixelRect& lastPartialArea() const { return lastPartialArea_; }
  std::uint32_t tickCount() const { return tickCount_; }
  const FramePacer& pacer() const { return pacer_; }
  const std::vector<double>& lastValues() const { return lastValues_; }
  const BrowserState& browser() const { return browser_; }
  const shot::ShotCounters& shots() const { return shots_; }

 private:
  void onEvent(const native::Event& event);
  void primaryPress(Point p, bool fine);
  void primaryRelease();
  void contextMenu(Point p, bool fine);
  void keyPress(const native::Event& event);
  void returnFocusIfDone();
  void drawFrame();
  void drawSizeGrip();
  // The pixels the size grip can touch.
  PixelRect sizeGripPixels() const;
  void rebuild(float width, float height);
  // Whether anything the widgets show may differ from the last frame:
  // input, a parameter value, or a setting of the plug-in that is drawn.
  bool changedSinceFrame() const;
  bool valuesChanged() const;
  bool looksChanged() const;
  Point logical(const native::Event& event) const;

  // Members in the order of their meaning: owner, widgets, zoom, native side,
  // then the frame loop's state.
  Plugin& plugin_;
  // Shared by the preset bar and the preset browser across rebuilds; made
  // before the View so that it outlives the widgets holding on to it.
  BrowserState browser_;
  View view_;
  double scale_;
  std::unique_ptr<native::Window> native_;
  std::unique_ptr<vg::Context> nvg_;
  bool realised_ = false;
  ClickCounter clicks_;
  std::uint32_t frameCount_ = 0;
  FramePacer pacer_;
  // Screenshot mode: its counters (menu, help, entry, browser frames in a
  // row; frames since a resize and since a rebuild), the mark-exported flag
  // and the frames folder of KIT_SHOT_FRAMES, read once at construction.
  shot::ShotCounters shots_;
  std::int32_t layoutRevision_ = 0;
  bool markExported_ = false;
  std::optional<std::string> framesFolder_;
  bool dirty_ = true;
  bool resizing_ = false;
  Point resizeOffset_{};
  bool focusTaken_ = false;
  std::uint32_t tickCount_ = 0;
  std::vector<double> lastValues_;
  // The plug-in's own settings that widgets show, as of the last frame.
  struct Looks {
    std::string presetName;
    std::string themeName;
    bool showingB = false;
  };
  Looks lastLooks_;
  // While something animates, the picture of everything that does not, kept
  // between frames and drawn anew only when something in it may change.
  StillLayer still_;
  bool lastFrameLayered_ = false;
  bool stillSetUp_ = false;  // a frame has drawn the still picture
  // What the last frame's live layer could touch, when it was drawn in layers.
  std::optional<PixelRect> liveDrawnBefore_;
  PixelRect lastPartialArea_;
};

// The editor factory a product installs (Plugin::setEditorFactory).
std::unique_ptr<Editor> createEditor(Plugin& plugin, double zoom);

}  // namespace kit::ui
