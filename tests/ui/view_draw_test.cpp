// Frames drawn through a drawing context that measures text but needs no
// GL: the menu takes its size from the real fonts when it is first drawn,
// and every widget draws between a save and a restore.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/fonts_load.h"
#include "kit/ui/menu_popup.h"
#include "tests/ui/probe_widget.h"

namespace {

using kit::ui::MenuItem;
using kit::ui::Rect;

struct Frames : ::testing::Test, ui_test::ViewFixture {
  std::unique_ptr<vg::Context> ctx = vg::Context::createWithoutGpu(vg::kAntialias | vg::kStencilStrokes);
  void SetUp() override {
    ASSERT_TRUE(ctx);
    ASSERT_TRUE(kit::ui::loadFonts(*ctx));
    view.relayout(1200, 640);
  }
  void frame() {
    ctx->beginFrame(view.width(), view.height(), 1);
    view.draw(*ctx, 1.0 / 60);
    ctx->endFrame();
  }
};

TEST_F(Frames, TheMenuIsLaidOutWithTheFontsWidths) {
  const std::string title = "Automation lanes of the host";
  const std::string row = "Reset to 1.00 kHz, then much more";
  std::vector<MenuItem> items;
  items.push_back(MenuItem::Title(title));
  items.push_back(MenuItem::Action(row, {}));
  view.openMenu(std::move(items), {100, 100});
  ASSERT_FALSE(view.menu()->levels()[0].laidOut());
  frame();

  const float caps = kit::ui::measureCaps(*ctx, title);
  const float mono = kit::ui::measureText(*ctx, row, "mono", 12);
  ASSERT_GT(mono, 150);  // the row, not the minimum, decides
  EXPECT_FLOAT_EQ(view.menu()->levels()[0].rect.width, std::max(caps, mono) + 48);
}

// A widget that moves the drawing origin and leaves it moved: the View's
// save and restore around each widget must undo it.
struct Mover : ui_test::Probe {
  using Probe::Probe;
  void draw(vg::Context& c) override {
    c.translate(x, y);
    c.beginPath();
    c.rect(0, 0, width, height);
    c.fill();
  }
};

TEST_F(Frames, AFullFrameWithHelpAndAMenuLeavesTheStateAsItFoundIt) {
  Mover& knob = view.add<Mover>("knob", Rect{40, 100, 80, 123}, log);
  knob.help = kit::ui::Help{"Amount", "How much of the harmonics is added to the band."};
  Mover& other = view.add<Mover>("other", Rect{1100, 580, 80, 50}, log);
  other.help = kit::ui::Help{"Mix", "Blends the effect with the input."};
  view.add<Mover>("plain", Rect{300, 100, 80, 80}, log);
  view.setTexts({"Probe", "A product for the editor tests, with a sentence long enough to wrap "
                          "over several lines of the help panel.",
                 "0.3", "Velmo Audio Tools"});
  view.setHelpMode(true);

  std::vector<MenuItem> items;
  items.push_back(MenuItem::Action("Reset to 0.0 dB", {}));
  items.push_back(MenuItem::Separator());
  items.push_back(MenuItem::Title("Host"));
  items.push_back(MenuItem::Check("Learn", true, {}));
  items.push_back(MenuItem::Action("Off", {}, false));
  items.push_back(MenuItem::Submenu("More", {MenuItem::Action("Deep", {})}));

  for (const kit::ui::Point p : {kit::ui::Point{500, 500}, {60, 150}, {1150, 600}}) {
    view.pointerMove(p, false);  // nothing, a widget in the middle, one at the corner
    frame();
  }
  view.openMenu(std::move(items), {1150, 500});
  frame();
  const kit::ui::MenuLevel& root = view.menu()->levels()[0];
  view.pointerMove({root.itemRects[5].x + 10, root.itemRects[5].y + 10}, false);
  frame();  // with the submenu open to the left
  ASSERT_EQ(view.menu()->levels().size(), 2u);
  EXPECT_LT(view.menu()->levels()[1].rect.x, view.menu()->levels()[0].rect.x);

  const vg::Transform t = ctx->currentTransform();
  EXPECT_EQ(t.e, 0);
  EXPECT_EQ(t.f, 0);
}

}  // namespace
