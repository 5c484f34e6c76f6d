// An offscreen image a widget draws into (the stage's traces), kept by the
// View across widget rebuilds so a new widget gets its old picture back.
#pragma once

#include <memory>
#include <optional>

namespace vg {
class Context;
class Framebuffer;
}  // namespace vg

namespace kit::ui {

class OffscreenSlot {
 public:
  // topRowFirst: the image is only ever copied into the framebuffer bound at
  // first use (the window), never drawn with an image pattern; it is then
  // drawn top row first, as the window's pixels lie, which makes that copy
  // a plain one on a software renderer.
  explicit OffscreenSlot(bool topRowFirst = false);
  // The framebuffer must be gone by now (release(), with the GL context
  // current): the View's owner releases every slot when the context goes.
  ~OffscreenSlot();
  OffscreenSlot(const OffscreenSlot&) = delete;
  OffscreenSlot& operator=(const OffscreenSlot&) = delete;

  // A framebuffer of exactly this pixel size: kept when it exists, else made
  // anew and cleared to opaque black. False when GL refuses one; the slot is
  // empty then and the widget skips its offscreen drawing.
  bool ensure(vg::Context& ctx, int width, int height);
  // Draw into the slot: binds it and sets the viewport to its size.
  void bind();
  // The image holds only the opaque black it was made with: it was not
  // bound for drawing since.
  bool untouched() const { return framebuffer_ != nullptr && untouched_; }
  // Back to the framebuffer that was bound when this slot was first used.
  void unbind();
  // Copies the pixels of a rectangle (from the top-left) as they are into
  // the same place of the framebuffer that was bound at first use, and
  // leaves that one bound. Nothing while the slot is empty.
  void copyToDefault(int x, int y, int width, int height);
  // The colour image for an image pattern; none while the slot is empty.
  std::optional<int> image() const;
  // Deletes the framebuffer and its image; the slot becomes empty.
  void release();

  bool empty() const { return framebuffer_ == nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void rememberDefault();

  std::unique_ptr<vg::Framebuffer> framebuffer_;
  int width_ = 0;
  int height_ = 0;
  bool untouched_ = false;
  bool topRowFirst_ = false;
  std::optional<unsigned> defaultFramebuffer_;
};

}  // namespace kit::ui
