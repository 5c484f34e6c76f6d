// Drawing tests' canvas: an offscreen GL context, a drawing context with the
// module's fonts, and a framebuffer whose pixels can be read back after a
// frame. Pixel coordinates have their origin at the top left, as the editor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vg/vg.h"

namespace ui_test {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

// A 0xRRGGBB colour as the opaque pixel a canvas reads back.
inline Rgba rgb(std::uint32_t c) { return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF), 255}; }

class Canvas {
 public:
  // Null when there is no display or no GL 3.3 (the test then skips).
  static std::unique_ptr<Canvas> open(int widthPx, int heightPx);
  ~Canvas();

  vg::Context& ctx() { return *ctx_; }
  // Makes the canvas's GL context current again, for releasing GL objects
  // made with it (images of a View, say) while another context may be.
  void makeCurrent();

  // Clears to the colour (straight alpha), draws one frame of the canvas's
  // size divided by ratio at that pixel ratio, and reads the pixels back.
  void draw(const std::function<void(vg::Context&)>& paint, float ratio = 1,
            Rgba clear = {0, 0, 0, 255});
  // Binds the canvas's framebuffer, lets render clear it and draw frames of
  // its own, and reads the pixels back.
  void capture(const std::function<void(vg::Context&)>& render);

  Rgba at(int x, int y) const;
  // Every pixel of the last frame, RGBA, rows top first.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The columns from the left whose pixels differ from the clear colour
  // anywhere in the rows [top, bottom): the drawn ink's horizontal extent.
  // Returns false when nothing was drawn there.
  bool inkColumns(int top, int bottom, int& first, int& last) const;

 private:
  Canvas() = default;
  struct Gl;
  std::unique_ptr<Gl> gl_;
  std::unique_ptr<vg::Context> ctx_;
  std::unique_ptr<vg::Framebuffer> target_;
  int width_ = 0, height_ = 0;
  Rgba clear_;
  std::vector<std::uint8_t> pixels_;  // rows top first
};

}  // namespace ui_test
