// Section captions, the header's buttons and the toggle-over-knob column.
#include <gtest/gtest.h>

#include "kit/ui/controls/field.h"
#include "kit/ui/controls/header.h"
#include "kit/ui/controls/knob.h"
#include "kit/ui/controls/layout.h"
#include "kit/ui/controls/toggles.h"
#include "kit/ui/view.h"
#include "tests/controls/ui_product.h"

namespace {

using kit::ui::Header;
using kit::ui::Point;
using kit::ui::Rect;
using namespace ui_test;

TEST(Field, ContentSitsInsideTheMarginsBelowTheTitle) {
  const kit::ui::Field field({10, 20, 300, 150}, "Band", 1);
  const Rect c = field.contentArea();
  EXPECT_EQ(c.x, 18);
  EXPECT_EQ(c.y, 46);
  EXPECT_EQ(c.width, 284);
  EXPECT_EQ(c.height, 116);
  EXPECT_FALSE(field.interactive());
  EXPECT_FALSE(field.describe());
}

TEST(Field, NumbersHaveAtLeastTwoDigits) {
  struct Case {
    int number;
    const char* text;
  };
  for (const Case c : {Case{0, "00"}, Case{3, "03"}, Case{12, "12"}, Case{123, "123"}}) {
    EXPECT_EQ(kit::ui::Field({}, "x", c.number).number, c.text) << c.number;
  }
}

TEST(Zoom, TheButtonStepsThroughTheLevelsAndWraps) {
  struct Case {
    double from;
    double to;
  };
  const Case cases[] = {{0.75, 1}, {1, 1.5}, {1.5, 2}, {2, 0.75}, {1.2, 1.5},
                        {0.5, 0.75}, {3, 0.75}, {1.995, 0.75}, {0.7, 0.75}, {0.745, 1}};
  for (const Case& c : cases) EXPECT_EQ(kit::ui::nextZoom(c.from), c.to) << c.from;
}

TEST(Zoom, TheButtonShowsWholePercent) {
  EXPECT_EQ(kit::ui::zoomText(1), "100 %");
  EXPECT_EQ(kit::ui::zoomText(0.75), "75 %");
  EXPECT_EQ(kit::ui::zoomText(1.5), "150 %");
  EXPECT_EQ(kit::ui::zoomText(1.234), "123 %");
}

struct HeaderTest : ::testing::Test {
  Fixture f;
  Product& p = f.product;
  kit::ui::View view{800, 400};
  Header& header = view.add<Header>(p, view, Rect{0, 0, 800, 48});
  Point helpCentre() const { return {688 + 16, 24}; }
  Point zoomCentre() const { return {728 + 28, 24}; }
};

TEST_F(HeaderTest, ButtonsSitAtTheRightEnd) {
  const Rect help = header.helpButton();
  const Rect zoom = header.zoomButton();
  EXPECT_EQ(help.x, 688);
  EXPECT_EQ(help.y, 8);
  EXPECT_EQ(help.width, 32);
  EXPECT_EQ(zoom.x, 728);
  EXPECT_EQ(zoom.width, 56);
  EXPECT_EQ(zoom.height, 32);
  EXPECT_EQ(header.name, "Sparkle");
  EXPECT_FALSE(header.describe()) << "the header's buttons must work in help mode";
}

TEST_F(HeaderTest, TheZoomButtonCyclesTheZoom) {
  p.setZoom(2);
  header.mouseDown(zoomCentre(), false);
  EXPECT_EQ(p.zoom(), 0.75);
  for (double expected : {1.0, 1.5, 2.0, 0.75}) {
    header.mouseDown(zoomCentre(), false);
    EXPECT_EQ(p.zoom(), expected);
  }
  header.mouseDown({400, 24}, false);  // neither button
  EXPECT_EQ(p.zoom(), 0.75);
}

TEST_F(HeaderTest, TheHelpButtonTogglesHelpModeAndClosesTheMenu) {
  view.setPointed(&header);
  header.mouseDown(helpCentre(), false);
  EXPECT_TRUE(view.helpMode());
  EXPECT_EQ(view.pointed(), nullptr);

  view.openMenu({kit::ui::MenuItem::Action("Reset", {})}, {100, 100});
  ASSERT_TRUE(view.menuOpen());
  header.mouseDown(helpCentre(), false);
  EXPECT_FALSE(view.helpMode());
  EXPECT_FALSE(view.menuOpen());
}

TEST_F(HeaderTest, InHelpModeAPressOnTheHelpButtonStillEndsIt) {
  header.mouseDown(helpCentre(), false);
  ASSERT_TRUE(view.helpMode());
  view.pointerDown(helpCentre(), false, false);
  view.pointerUp();
  EXPECT_FALSE(view.helpMode());
}

TEST(ToggleKnob, ASwitchOverASmallKnob) {
  Fixture f;
  kit::ui::View view(800, 400);
  const auto [toggle, knob] = kit::ui::addToggleKnob(view, f.product, kGain, kFreeze, {10, 20, 90, 200});
  ASSERT_EQ(view.widgets().size(), 2u);
  EXPECT_EQ(view.widgets()[0].get(), toggle);
  EXPECT_EQ(view.widgets()[1].get(), knob);
  EXPECT_EQ(toggle->rect().y, 20);
  EXPECT_EQ(toggle->rect().height, 32);
  EXPECT_EQ(toggle->rect().width, 90);
  EXPECT_EQ(toggle->keys[0].label, "Freeze");
  EXPECT_TRUE(knob->small);
  EXPECT_EQ(knob->label, "");
  EXPECT_EQ(knob->rect().y, 20 + 200 - 91);
  EXPECT_EQ(knob->rect().height, 91);
  EXPECT_EQ(knob->paramAt(), kGain);
}

}  // namespace
