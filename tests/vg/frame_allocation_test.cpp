// Once a frame has been drawn, drawing the same kind of frame again
// allocates nothing: buffers keep their capacity, glyphs and kerning stay
// cached. Counted through the global allocation functions.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "fonts/fonts.h"
#include "platform/vg/vg.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
// These replace the global pair, so malloc/free is the matching family;
// the compiler's new/delete pairing check cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

void drawEditorLikeFrame(vg::Context& vg, int frame) {
  vg.beginFrame(1200, 640, 1);
  for (int i = 0; i < 30; ++i) {
    vg.beginPath();
    vg.roundedRect(24 + static_cast<float>(i % 10) * 116, 420 + static_cast<float>(i / 10) * 70, 100, 56, 3);
    vg.fillColor(vg::hex(0x2A2724));
    vg.fill();
  }
  vg.save();
  vg.scissor(24, 80, 1152, 310);
  vg.translate(24, 80);
  vg.globalCompositeAdditive();
  for (int k = 0; k < 4; ++k) {
    vg.beginPath();
    vg.moveTo(0, 310);
    for (int i = 0; i < 256; ++i) {
      const float y = 150 + 100 * std::sin(static_cast<float>(i) * 0.21f + static_cast<float>(frame + k));
      vg.lineTo((static_cast<float>(i) + 0.5f) * 4.5f, y);
    }
    vg.lineTo(1152, 310);
    vg.fillColor(vg::withAlpha(vg::hex(0xEDB793), 0.28f));
    vg.fill();
    vg.strokeWidth(1.5f);
    vg.strokeColor(vg::hex(0xEDB793));
    vg.stroke();
  }
  vg.restore();
  vg.fontFace("mono-medium");
  vg.fontSize(11);
  vg.textAlign(vg::kAlignCenter | vg::kAlignMiddle);
  for (int i = 0; i < 60; ++i) vg.text(100 + static_cast<float>(i) * 15, 400, "AMOUNT 42 %");
  vg.textBox(10, 10, 200, "Adds harmonics to the parts of a sound you pick");
  vg.endFrame();
}

TEST(FrameAllocation, SteadyFramesAllocateNothing) {
  auto ctx = vg::Context::createWithoutGpu(vg::kAntialias | vg::kStencilStrokes);
  for (fonts::Role role : fonts::loadOrder()) {
    const fonts::Blob blob = fonts::data(role);
    ctx->createFontMem(fonts::name(role), blob.data, blob.size);
  }
  drawEditorLikeFrame(*ctx, 0);
  drawEditorLikeFrame(*ctx, 1);
  allocations = 0;
  counting = true;
  for (int f = 2; f < 6; ++f) drawEditorLikeFrame(*ctx, f);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
