#pragma once
// A drawing surface for pixel tests: an offscreen GL 3.3 context, a vg
// context on it and a framebuffer to draw into and read back.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vg/vg.h"
#include "platform/window/offscreen_gl.h"

namespace vgtest {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

class Canvas {
 public:
  // Skips the calling test when no GL 3.3 context can be had.
  bool open(int width, int height, int flags = vg::kAntialias | vg::kStencilStrokes);
  ~Canvas();

  vg::Context& ctx() { return *ctx_; }
  vg::Framebuffer& target() { return *fb_; }
  native::OffscreenGl& gl() { return *gl_; }

  // Clears the target, then runs draw inside one frame of the target's
  // size divided by ratio.
  void frame(float ratio, const std::function<void(vg::Context&)>& draw,
             Rgba clear = {0, 0, 0, 255});
  // Draws into another framebuffer with the same context.
  void frameInto(vg::Framebuffer& fb, float ratio, const std::function<void(vg::Context&)>& draw,
                 Rgba clear = {0, 0, 0, 255});

  // Reads the target back as it is now (after frames drawn by hand).
  void readTarget();
  // Pixel (x, y) of the target after the last frame, y from the top.
  Rgba at(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }
  // Writes the last frame as PNG when VG_TEST_DUMP names a folder.
  void dump(const std::string& name) const;

 private:
  void readBack();
  native::OffscreenGl* gl_ = nullptr;  // shared, owned elsewhere
  std::unique_ptr<vg::Context> ctx_;
  std::unique_ptr<vg::Framebuffer> fb_;
  int width_ = 0, height_ = 0;
  std::vector<unsigned char> pixels_;  // top row first
};

// Registers the seven embedded fonts with their fallbacks, as the editor does.
void loadEmbeddedFonts(vg::Context& ctx);

}  // namespace vgtest
