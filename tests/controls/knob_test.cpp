// The knob: geometry, the value box and its hit rule, and every input path
// with the host events and undo steps it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kit/draw/draw_helpers.h"
#include "kit/ui/controls/knob.h"
#include "kit/ui/view.h"
#include "tests/controls/measuring.h"
#include "tests/controls/ui_product.h"

namespace {

using kit::ui::Knob;
using kit::ui::Point;
using kit::ui::Rect;
using namespace test_support;  // the host events
using namespace ui_test;

constexpr double kPi = std::numbers::pi;

struct KnobTest : ::testing::Test {
  Fixture f;
  Product& p = f.product;
  double v(std::uint32_t id) const { return f.product.params().value(id); }
  std::size_t steps() const { return f.product.history().past().size(); }
};

TEST(KnobGeometry, HeightsAndTheDialScale) {
  EXPECT_EQ(kit::ui::knobHeight(false), 123);
  EXPECT_EQ(kit::ui::knobHeight(true), 91);
  EXPECT_NEAR(kit::ui::knobAngle(0), 3 * kPi / 4, 1e-6) << "lower left";
  EXPECT_NEAR(kit::ui::knobAngle(0.5), 3 * kPi / 2, 1e-6) << "top";
  EXPECT_NEAR(kit::ui::knobAngle(1), 9 * kPi / 4, 1e-6) << "lower right";
}

TEST_F(KnobTest, BipolarFollowsTheDisplayedRange) {
  struct Case {
    std::uint32_t id;
    bool bipolar;
  };
  const Case cases[] = {{kAmount, false}, {kPan, true},     {kGain, true},
                        {kTrim, false},   {kSpread, true},  {kMode, false}};
  for (const Case& c : cases) {
    Knob k(p, c.id, {0, 0, 100, 123}, false);
    EXPECT_EQ(k.bipolar(), c.bipolar) << p.params().find(c.id)->key;
  }
}

TEST_F(KnobTest, TheValueBoxFitsTheWidestTextWithinTheWidget) {
  auto ctx = measuringContext();
  struct Case {
    float width;
    bool small;
  };
  for (const Case c : {Case{30, true}, Case{40, true}, Case{60, false}, Case{200, false}}) {
    Knob k(p, kAmount, {13.3f, 7, c.width, kit::ui::knobHeight(c.small)}, c.small);
    EXPECT_FLOAT_EQ(k.valueBoxWidth, std::min(36.0f, c.width)) << "before the first draw";
    drawOnce(*ctx, k);
    float widest = 0;
    for (double x : {50.0, 0.0, 100.0, 50.0})
      widest = std::max(widest, kit::ui::measureText(*ctx, p.paramText(kAmount, x), "mono", 12));
    const float expected = std::min(c.width, std::max(36.0f, widest + 16));
    EXPECT_FLOAT_EQ(k.valueBoxWidth, expected) << c.width;
    EXPECT_LE(k.valueBoxWidth, c.width);
    if (c.width >= 36) {
      EXPECT_GE(k.valueBoxWidth, 36);
    }
    const Rect box = k.valueBox();
    EXPECT_EQ(box.x, std::round(13.3f + c.width / 2 - expected / 2));
    EXPECT_EQ(box.width, std::round(expected));
    EXPECT_EQ(box.y, 7 + k.size().dial + 4);
    EXPECT_EQ(box.height, 20);
  }
}

TEST_F(KnobTest, OnlyTheValueBoxStartsAnEntry) {
  auto ctx = measuringContext();
  Knob k(p, kAmount, {10, 20, 100, 123}, false);
  drawOnce(*ctx, k);
  const Rect b = k.valueBox();
  struct Case {
    Point at;
    bool inside;
  };
  const Case cases[] = {
      {{b.x, b.y}, true},
      {{b.x + b.width - 0.01f, b.y + 19.99f}, true},
      {{b.x - 0.01f, b.y + 5}, false},
      {{b.x + b.width, b.y + 5}, false},
      {{b.x + 5, 20 + 80 + 4 - 0.01f}, false},
      {{b.x + 5, 20 + 80 + 24}, false},
      {{60, 60}, false},  // the dial
  };
  for (const Case& c : cases) EXPECT_EQ(k.entryAt(c.at), c.inside) << c.at.x << ", " << c.at.y;
}

TEST_F(KnobTest, DraggingUpSweepsTheRangeIn220UnitsOr1400Fine) {
  struct Case {
    bool fine;
    float distance;
  };
  for (const Case c : {Case{false, 220}, Case{true, 1400}}) {
    Knob k(p, kAmount, {0, 0, 100, 123}, false);
    p.performEdit(kAmount, 0);
    drainHostEvents(p);
    k.mouseDown({50, 500}, c.fine);
    for (float y = 499; y >= 500 - c.distance / 2; y -= 1) k.drag({50, y}, c.fine);
    EXPECT_NEAR(v(kAmount), 50, 1e-6) << "half way, fine " << c.fine;
    for (float y = 500 - c.distance / 2 - 1; y >= 500 - c.distance; y -= 1) k.drag({50, y}, c.fine);
    EXPECT_NEAR(v(kAmount), 100, 1e-6) << "fine " << c.fine;
    k.mouseUp();
  }
}

TEST_F(KnobTest, EachDragStepStartsFromTheCurrentValue) {
  Knob k(p, kAmount, {0, 0, 100, 123}, false);
  k.mouseDown({50, 300}, false);
  k.drag({50, 0}, false);  // far past the top
  EXPECT_EQ(v(kAmount), 100);
  k.drag({50, 22}, false);  // back down a tenth of the sweep: acts at once
  EXPECT_NEAR(v(kAmount), 90, 1e-9);
  k.drag({400, 22}, false);  // sideways changes nothing
  EXPECT_NEAR(v(kAmount), 90, 1e-9);
  k.mouseUp();
}

TEST_F(KnobTest, APressDragAndReleaseIsOneGestureAndOneUndoStep) {
  Knob k(p, kGain, {0, 0, 100, 123}, false);
  drainHostEvents(p);
  k.mouseDown({50, 100}, false);
  k.drag({50, 89}, false);  // 11 / 220 of 24 dB
  k.drag({50, 78}, false);
  k.mouseUp();
  const std::vector<HostEvent> expected{gestureBegin(kGain), valueOf(kGain, 1.2), valueOf(kGain, 2.4),
                                        gestureEnd(kGain)};
  const auto events = drainHostEvents(p);
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].type, expected[i].type) << i;
    EXPECT_NEAR(events[i].value, expected[i].value, 1e-9) << i;
  }
  EXPECT_EQ(steps(), 1u);
  p.undo();
  EXPECT_EQ(v(kGain), 0);
}

TEST_F(KnobTest, WheelNotchesMoveTwoPercentOrFineFourTenths) {
  struct Case {
    float delta;
    bool fine;
    double change;  // of Amount, 0..100
  };
  const Case cases[] = {{1, false, 2}, {-1, false, -2}, {3, false, 6}, {1, true, 0.4}, {-2, true, -0.8}};
  Knob k(p, kAmount, {0, 0, 100, 123}, false);
  for (const Case& c : cases) {
    p.performEdit(kAmount, 50);
    drainHostEvents(p);
    const std::size_t before = steps();
    k.wheel(c.delta, c.fine);
    EXPECT_NEAR(v(kAmount), 50 + c.change, 1e-9) << c.delta << " fine " << c.fine;
    const auto events = drainHostEvents(p);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], gestureBegin(kAmount));
    EXPECT_EQ(events[1].type, clapabi::kEventParamValue);
    EXPECT_EQ(events[2], gestureEnd(kAmount));
    EXPECT_EQ(steps(), before + 1) << "each notch is an undo step";
  }
  p.performEdit(kAmount, 99.5);
  k.wheel(1, false);
  EXPECT_EQ(v(kAmount), 100) << "held at the end of the range";
}

TEST_F(KnobTest, ADoubleClickResetsAsOneGestureAndItsReleaseSendsNothing) {
  kit::ui::View view(800, 400);
  Knob& k = view.add<Knob>(p, kTrim, Rect{0, 0, 100, 123}, false);
  const Point onDial{50, 40};
  ASSERT_FALSE(k.entryAt(onDial));
  p.performEdit(kTrim, -6);
  drainHostEvents(p);
  const std::size_t before = steps();

  // First click of the pair: an empty gesture, as the window makes it.
  p.beginChange();
  view.pointerDown(onDial, false, false);
  view.pointerUp();
  p.finishChange();
  EXPECT_EQ(drainHostEvents(p), (std::vector<HostEvent>{gestureBegin(kTrim), gestureEnd(kTrim)}));

  p.beginChange();
  view.pointerDown(onDial, false, true);
  view.pointerMove({50, 30}, false);  // a wobble before the release moves nothing
  view.pointerUp();
  p.finishChange();
  EXPECT_EQ(drainHostEvents(p),
            (std::vector<HostEvent>{gestureBegin(kTrim), valueOf(kTrim, 0), gestureEnd(kTrim)}));
  EXPECT_EQ(v(kTrim), 0);
  EXPECT_EQ(steps(), before + 1);
  p.undo();
  EXPECT_EQ(v(kTrim), -6);
}

TEST_F(KnobTest, TypedValuesGoThroughTheParametersText) {
  Knob k(p, kGain, {0, 0, 100, 123}, false);
  EXPECT_EQ(k.entryText(), p.paramText(kGain, 0));
  drainHostEvents(p);

  k.commitEntry("loud");
  EXPECT_EQ(v(kGain), 0);
  EXPECT_TRUE(drainHostEvents(p).empty());
  EXPECT_EQ(steps(), 0u) << "a text that does not parse changes nothing";

  k.commitEntry("-4.5");
  EXPECT_EQ(v(kGain), -4.5);
  EXPECT_EQ(drainHostEvents(p),
            (std::vector<HostEvent>{gestureBegin(kGain), valueOf(kGain, -4.5), gestureEnd(kGain)}));
  EXPECT_EQ(steps(), 1u);
  EXPECT_EQ(k.entryText(), p.paramText(kGain, -4.5));
}

TEST_F(KnobTest, ADoubleClickOnTheValueBoxTypesAValue) {
  auto ctx = measuringContext();
  kit::ui::View view(800, 400);
  Knob& k = view.add<Knob>(p, kAmount, Rect{0, 0, 100, 123}, false);
  drawOnce(*ctx, k);
  const Rect b = k.valueBox();
  const Point inBox{b.x + b.width / 2, b.y + b.height / 2};
  view.pointerDown(inBox, false, true);
  view.pointerUp();
  ASSERT_TRUE(view.entryRunning());
  EXPECT_EQ(k.entry, &view.entryState());
  EXPECT_EQ(view.entryState().text, p.paramText(kAmount, 50));
  view.textInput("12,5");
  view.keyPress(kit::ui::Key::Enter);
  EXPECT_FALSE(view.entryRunning());
  EXPECT_EQ(k.entry, nullptr);
  EXPECT_EQ(v(kAmount), 12.5);
}

TEST_F(KnobTest, ItExplainsItselfWithTheParameter) {
  Knob k(p, kPan, {0, 0, 100, 123}, false, "Place");
  EXPECT_EQ(k.paramAt(), kPan);
  const auto help = k.describe();
  ASSERT_TRUE(help);
  EXPECT_EQ(help->title, "Pan");
  EXPECT_EQ(help->text, "Where it sits.");
  EXPECT_EQ(k.label, "Place");
}

}  // namespace
