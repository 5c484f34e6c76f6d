// The split of a frame into a still and a live layer: what animates is
// live, and so is everything drawn after it that comes near it, because it
// must stay on top of it; all else may come from the kept picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vg/vg.h"
#include "tests/ui/probe_widget.h"

namespace {

using kit::ui::Layer;
using kit::ui::Rect;

struct Layers : ::testing::Test, ui_test::ViewFixture {
  // The widgets' names in the live layer, in list order.
  std::vector<std::string> live() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < view.widgets().size(); ++i)
      if (view.drawnLive(i)) names.push_back(static_cast<const ui_test::Probe&>(*view.widgets()[i]).name);
    return names;
  }
};

TEST_F(Layers, WhatIsDrawnOverAnAnimatingWidgetIsLiveAndWhatIsUnderOrBesideItIsStill) {
  probe("under", {0, 0, 400, 300});                // the whole editor, below the stage
  probe("stage", {100, 100, 200, 100}).isAnimating = true;
  probe("line", {150, 90, 4, 120});                // over the stage
  probe("label", {152, 60, 40, 31});               // over the line only, not the stage
  probe("knob", {100, 230, 40, 40});               // beside it
  probe("edge", {301, 150, 20, 20});               // one unit off: its edge may touch
  probe("apart", {303, 120, 20, 20});              // three units off
  ASSERT_TRUE(view.splitLayers());
  EXPECT_EQ(live(), (std::vector<std::string>{"stage", "line", "label", "edge"}));
}

TEST_F(Layers, NothingAnimatingMeansNoLayersAndAMovedWidgetIsReported) {
  ui_test::Probe& stage = probe("stage", {100, 100, 200, 100});
  probe("line", {150, 90, 4, 120});
  EXPECT_FALSE(view.splitLayers());
  EXPECT_TRUE(live().empty());

  stage.isAnimating = true;
  ASSERT_TRUE(view.splitLayers());
  EXPECT_TRUE(view.layersMoved()) << "the picture of the still layer holds the stage";
  ASSERT_TRUE(view.splitLayers());
  EXPECT_FALSE(view.layersMoved());

  view.relayout(400, 300);
  probe("stage", {100, 100, 200, 100}).isAnimating = true;
  probe("line", {150, 90, 4, 120});
  ASSERT_TRUE(view.splitLayers());
  EXPECT_TRUE(view.layersMoved()) << "new widgets after a rebuild";
}

TEST_F(Layers, EachLayerDrawsAndAdvancesOnlyItsOwnWidgets) {
  struct Drawn : ui_test::Probe {
    using Probe::Probe;
    void draw(vg::Context&) override { record("draw"); }
    void advance(double) override { record("advance"); }
  };
  view.add<Drawn>("stage", Rect{100, 100, 200, 100}, log).isAnimating = true;
  view.add<Drawn>("knob", Rect{100, 230, 40, 40}, log);
  ASSERT_TRUE(view.splitLayers());
  auto ctx = vg::Context::createWithoutGpu(vg::kAntialias);
  ASSERT_TRUE(ctx);
  take();
  const auto frame = [&](Layer layer) {
    ctx->beginFrame(view.width(), view.height(), 1);
    view.draw(*ctx, 1.0 / 60, layer);
    ctx->endFrame();
    return take();
  };
  EXPECT_EQ(frame(Layer::Still), (ui_test::Log{"knob advance", "knob draw"}));
  EXPECT_EQ(frame(Layer::Live), (ui_test::Log{"stage advance", "stage draw"}));
  EXPECT_EQ(frame(Layer::All),
            (ui_test::Log{"stage advance", "stage draw", "knob advance", "knob draw"}));
}

}  // namespace
