// Vexa's whole editor while it shows sound, drawn as the window draws a
// frame in which only the stage moves: the kept picture of everything else
// with the live widgets over it must be the very picture of drawing every
// widget in order, at each size and zoom and with the overlays open; and so
// must the next frame drawn only where it changes over the last one.
// Skipped without a display with OpenGL 3.3.
#include <gtest/gtest.h>

#include "platform/gl/gl.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/plugin/process_context.h"
#include "kit/ui/chrome.h"
#include "kit/ui/controls/knob.h"
#include "kit/ui/menu_item.h"
#include "kit/ui/presets/browser_state.h"
#include "kit/ui/stage/stage.h"
#include "kit/ui/still_layer.h"
#include "kit/ui/view.h"
#include "tests/controls/gl_canvas.h"
#include "vexa/vexa.h"

namespace {

using kit::ui::Layer;

// Plug-ins read their favourites at construction: no user's folder here.
const bool kNoPresetFolder = setenv("KIT_PRESETS", "/nonexistent/vexa-still-layer-test", 1) == 0;

constexpr double kRate = 48000;
constexpr double kFrameSeconds = 1.0 / 60;

// A frame's worth of a chord with some noise-like upper partials, so that
// the input and every band have a spectrum that moves.
void play(vexa::Vexa& plugin, std::uint64_t& at) {
  constexpr std::uint32_t kFrames = 800;
  std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
  for (std::uint32_t i = 0; i < kFrames; ++i, ++at) {
    const double t = static_cast<double>(at) / kRate;
    double v = 0;
    for (const double hz : {110.0, 220.0, 660.0, 1320.0, 5280.0, 9000.0}) v += std::sin(2 * M_PI * hz * t);
    left[i] = right[i] = static_cast<float>(0.15 * v);
  }
  kit::ProcessContext c;
  c.inLeft = left.data();
  c.inRight = right.data();
  c.outLeft = outLeft.data();
  c.outRight = outRight.data();
  c.frames = kFrames;
  plugin.process(c);
}

enum class Scene { Playing, HelpOverAKnob, MenuOverTheStage, BrowserOpen, HoverOnTheDisplayControls };

struct Case {
  const char* name;
  float width, height, zoom;
  Scene scene;
};

const Case kCases[] = {
    {"default size", 1200, 640, 1, Scene::Playing},
    {"default size at zoom 2", 1200, 640, 2, Scene::Playing},
    {"minimum size", 1000, 600, 1, Scene::Playing},
    {"wide at zoom 1.5", 1600, 900, 1.5f, Scene::Playing},
    {"help mode over a knob", 1200, 640, 1, Scene::HelpOverAKnob},
    {"a menu over the stage", 1200, 640, 1, Scene::MenuOverTheStage},
    {"the preset browser open", 1200, 640, 1, Scene::BrowserOpen},
    {"the display controls' label", 1200, 640, 1.5f, Scene::HoverOnTheDisplayControls},
};

template <class W>
const W* find(const kit::ui::View& view) {
  for (const auto& w : view.widgets())
    if (const auto* found = dynamic_cast<const W*>(w.get())) return found;
  return nullptr;
}

kit::ui::Point centreOf(const kit::ui::Widget& w) { return {w.x + w.width / 2, w.y + w.height / 2}; }

void setScene(kit::ui::View& view, Scene scene) {
  const kit::ui::Widget* stage = find<kit::ui::Stage>(view);
  ASSERT_NE(stage, nullptr);
  switch (scene) {
    case Scene::Playing:
      break;
    case Scene::HelpOverAKnob: {
      const kit::ui::Widget* knob = find<kit::ui::Knob>(view);
      ASSERT_NE(knob, nullptr);
      view.setHelpMode(true);
      view.pointerMove(centreOf(*knob), false);
      break;
    }
    case Scene::MenuOverTheStage: {
      std::vector<kit::ui::MenuItem> items;
      items.push_back(kit::ui::MenuItem::Title("Band 2 amount"));
      items.push_back(kit::ui::MenuItem::Action("Reset to 0.00 %", {}));
      view.openMenu(std::move(items), centreOf(*stage));
      break;
    }
    case Scene::BrowserOpen:
      view.pointerMove({440, 24}, false);  // the preset name in the bar
      view.pointerDown({440, 24}, false, false);
      view.pointerUp();
      break;
    case Scene::HoverOnTheDisplayControls:
      view.pointerMove({stage->x + stage->width - 6 - 70 + 11, stage->y + 6 + 11}, false);
      break;
  }
}

int differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.size(); i += 4)
    n += (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ? 1 : 0;
  return n;
}

TEST(StillLayerPixels, TheKeptPictureWithTheLiveWidgetsOverItIsTheFrameDrawnAtOnce) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int w = static_cast<int>(std::lround(c.width * c.zoom));
    const int h = static_cast<int>(std::lround(c.height * c.zoom));
    auto canvas = ui_test::Canvas::open(w, h);
    if (!canvas) GTEST_SKIP() << "no display with OpenGL 3.3";

    vexa::Vexa plugin(nullptr);
    ASSERT_TRUE(plugin.loadPreset("Mix Sparkle"));
    plugin.setGlow(1.0f);
    plugin.setTrails(0.7f);
    plugin.activate(kRate);
    kit::ui::View view(c.width, c.height);
    kit::ui::BrowserState browser;
    kit::ui::buildChrome(plugin, view, browser);

    // The traces fill up over a few frames of sound.
    std::uint64_t at = 0;
    for (int i = 0; i < 20; ++i) {
      play(plugin, at);
      canvas->capture([&](vg::Context& ctx) { view.prepare(ctx, c.zoom, kFrameSeconds); });
    }
    setScene(view, c.scene);
    play(plugin, at);

    // Every widget in order on a cleared framebuffer.
    const auto drawAtOnce = [&](vg::Context& ctx) {
      glViewport(0, 0, w, h);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      ctx.beginFrame(c.width, c.height, c.zoom);
      view.draw(ctx, kFrameSeconds);
      ctx.endFrame();
    };
    // One frame's state, drawn both ways.
    canvas->capture([&](vg::Context& ctx) {
      view.prepare(ctx, c.zoom, kFrameSeconds);
      drawAtOnce(ctx);
    });
    const std::vector<std::uint8_t> atOnce = canvas->pixels();

    kit::ui::StillLayer still;
    for (const bool changed : {true, false}) {
      canvas->capture([&](vg::Context& ctx) {
        ASSERT_TRUE(still.drawBelow(view, ctx, w, h, c.zoom, kFrameSeconds, changed));
        ctx.beginFrame(c.width, c.height, c.zoom);
        view.draw(ctx, kFrameSeconds, Layer::Live);
        ctx.endFrame();
      });
      EXPECT_EQ(differingPixels(canvas->pixels(), atOnce), 0) << (changed ? "drawn anew" : "kept");
    }
    EXPECT_EQ(still.redraws(), 1u) << "the second frame kept the picture";

    // The next frame over the one kept in the framebuffer, as the window
    // draws it: the live layer recorded, the still picture put back only
    // where the live layer drew in the last frame or draws in this one.
    int lx = 0, ly = 0, lw = 0, lh = 0;
    canvas->capture([&](vg::Context& ctx) {
      ctx.beginFrame(c.width, c.height, c.zoom);
      view.draw(ctx, 0, Layer::Live);
      ASSERT_TRUE(ctx.frameBounds(lx, ly, lw, lh));
      ctx.cancelFrame();
    });
    const kit::ui::PixelRect before{lx, ly, lw, lh};
    play(plugin, at);
    kit::ui::PixelRect area;
    canvas->capture([&](vg::Context& ctx) {
      view.prepare(ctx, c.zoom, kFrameSeconds);
      ASSERT_TRUE(still.split(view, ctx, w, h, c.zoom, kFrameSeconds, false));
      ASSERT_FALSE(still.drawnAnew());
      ctx.beginFrame(c.width, c.height, c.zoom);
      view.draw(ctx, kFrameSeconds, Layer::Live);
      kit::ui::PixelRect now;
      ASSERT_TRUE(ctx.frameBounds(now.x, now.y, now.width, now.height));
      ASSERT_FALSE(ctx.frameSentEarly());
      area = kit::ui::unite(before, now);
      still.putBack(area, w, h);
      ctx.endFrame();
    });
    const std::vector<std::uint8_t> overKept = canvas->pixels();
    if (!view.helpMode() && !view.menuOpen()) {
      EXPECT_LT(area.width * area.height, w * h) << "a part, not the whole";
    }
    canvas->capture(drawAtOnce);
    EXPECT_EQ(differingPixels(overKept, canvas->pixels()), 0) << "drawn over the kept frame";

    // Not a trivial split: the stage is live, most of the editor is not.
    std::size_t live = 0;
    for (std::size_t i = 0; i < view.widgets().size(); ++i) live += view.drawnLive(i) ? 1 : 0;
    EXPECT_GE(live, 1u);
    EXPECT_LT(live * 2, view.widgets().size());

    canvas->makeCurrent();
    still.release();
    view.releaseOffscreen();
  }
}

}  // namespace
