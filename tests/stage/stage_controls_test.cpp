// The display controls: where their buttons are, how Glow and Trails step,
// Freeze, the hover labels, and that the settings belong to the plug-in:
// they outlive the editor's widgets and Glow and Trails go with the saved
// state, Freeze does not.
#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "kit/ui/stage/stage_controls.h"
#include "tests/stage/band_product.h"
#include "tools/host/host.h"

namespace stagetest {
namespace {

using kit::ui::kGlowSteps;
using kit::ui::kTrailsSteps;
using kit::ui::Point;
using kit::ui::Rect;
using kit::ui::StageControls;
using Button = StageControls::Button;

// The stage's display area at the editor's default size.
constexpr Rect kStage{24, 90, 1152, 310};

struct Controls : ::testing::Test {
  host::Host host;
  BandProduct plugin{host.clap()};
  StageControls controls{plugin, kStage};
};

TEST_F(Controls, SitInTheStagesTopRightCorner) {
  EXPECT_FLOAT_EQ(controls.x, 1100);
  EXPECT_FLOAT_EQ(controls.y, 96);
  EXPECT_FLOAT_EQ(controls.width, 70);
  EXPECT_FLOAT_EQ(controls.height, 22);
  EXPECT_TRUE(controls.interactive());
  EXPECT_FALSE(controls.panel);
}

TEST_F(Controls, EachButtonIsAHalfOpenSquareWithGapsBetween) {
  struct Case {
    Point p;
    Button expect;
  };
  const Case cases[] = {
      {{1100, 96}, Button::Glow},     {{1121.9f, 117.9f}, Button::Glow},
      {{1122, 100}, Button::None},    {{1123.9f, 100}, Button::None},  // gap x + 22 .. x + 24
      {{1124, 100}, Button::Trails},  {{1145.9f, 100}, Button::Trails},
      {{1146, 100}, Button::None},    {{1147.9f, 100}, Button::None},  // gap x + 46 .. x + 48
      {{1148, 100}, Button::Freeze},  {{1169.9f, 117.9f}, Button::Freeze},
      {{1170, 100}, Button::None},    {{1130, 118}, Button::None},  // right of and below
      {{1099.9f, 100}, Button::None}, {{1130, 95.9f}, Button::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
    EXPECT_EQ(controls.buttonAt(c.p), c.expect);
    // A press where there is no button changes nothing.
    const float glow = plugin.glow(), trails = plugin.trails();
    const bool frozen = plugin.frozen();
    controls.mouseDown(c.p, false);
    EXPECT_EQ(plugin.glow() != glow, c.expect == Button::Glow);
    EXPECT_EQ(plugin.trails() != trails, c.expect == Button::Trails);
    EXPECT_EQ(plugin.frozen() != frozen, c.expect == Button::Freeze);
  }
}

TEST_F(Controls, PressesGoOneStepOnAndWrapToOff) {
  const Point glow{1111, 107}, trails{1135, 107}, freeze{1159, 107};
  EXPECT_EQ(plugin.glow(), 0.5f);
  EXPECT_EQ(plugin.trails(), 0.2f);
  EXPECT_FALSE(plugin.frozen());
  const float glows[] = {1.0f, 0.0f, 0.5f, 1.0f};
  for (float expect : glows) {
    controls.mouseDown(glow, false);
    EXPECT_EQ(plugin.glow(), expect);
    EXPECT_EQ(plugin.trails(), 0.2f) << "Glow leaves Trails alone";
  }
  const float trailses[] = {0.7f, 0.0f, 0.2f, 0.7f};
  for (float expect : trailses) {
    controls.mouseDown(trails, true);  // fine plays no part
    EXPECT_EQ(plugin.trails(), expect);
    EXPECT_EQ(plugin.glow(), 1.0f);
  }
  for (bool expect : {true, false, true}) {
    controls.mouseDown(freeze, false);
    EXPECT_EQ(plugin.frozen(), expect);
  }
  EXPECT_EQ(plugin.glow(), 1.0f);
  EXPECT_EQ(plugin.trails(), 0.7f);
}

TEST(StageSteps, ValuesBetweenStepsCountAsTheNearestAndTiesAsTheLower) {
  struct Case {
    std::span<const float> steps;
    float value;
    std::size_t nearest;
    float next;
  };
  const Case cases[] = {
      {kGlowSteps, 0.0f, 0, 0.5f},   {kGlowSteps, 0.5f, 1, 1.0f},   {kGlowSteps, 1.0f, 2, 0.0f},
      {kGlowSteps, 0.3f, 1, 1.0f},   // nearest Soft, so a press gives Bright
      {kGlowSteps, 0.25f, 0, 0.5f},  // a tie between Off and Soft counts as Off
      {kGlowSteps, 0.75f, 1, 1.0f},  // a tie between Soft and Bright counts as Soft
      {kGlowSteps, -3.0f, 0, 0.5f},  {kGlowSteps, 7.0f, 2, 0.0f},
      {kTrailsSteps, 0.2f, 1, 0.7f}, {kTrailsSteps, 0.7f, 2, 0.0f},
      {kTrailsSteps, 0.1f, 0, 0.2f},  // a tie between Off and Short
      {kTrailsSteps, 0.46f, 2, 0.0f}, {kTrailsSteps, 0.44f, 1, 0.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(kit::ui::nearestStep(c.value, c.steps), c.nearest);
    EXPECT_EQ(kit::ui::nextStep(c.value, c.steps), c.next);
  }
}

TEST_F(Controls, HoverLabelsNameTheCurrentStep) {
  struct Case {
    float glow, trails;
    bool frozen;
    const char* glowLabel;
    const char* trailsLabel;
    const char* freezeLabel;
  };
  const Case cases[] = {
      {0.0f, 0.0f, false, "Glow Off", "Trails Off", "Freeze"},
      {0.5f, 0.2f, true, "Glow Soft", "Trails Short", "Frozen"},
      {1.0f, 0.7f, false, "Glow Bright", "Trails Long", "Freeze"},
  };
  for (const Case& c : cases) {
    plugin.setGlow(c.glow);
    plugin.setTrails(c.trails);
    plugin.setFrozen(c.frozen);
    EXPECT_EQ(controls.label(Button::Glow), c.glowLabel);
    EXPECT_EQ(controls.label(Button::Trails), c.trailsLabel);
    EXPECT_EQ(controls.label(Button::Freeze), c.freezeLabel);
  }
  EXPECT_EQ(controls.label(Button::None), "");
}

TEST_F(Controls, SettingsOutliveTheWidgetsAndGlowAndTrailsAreSaved) {
  {
    auto first = std::make_unique<StageControls>(plugin, kStage);
    first->mouseDown({1111, 107}, false);   // Glow: Bright
    first->mouseDown({1135, 107}, false);   // Trails: Long
    first->mouseDown({1159, 107}, false);   // Freeze
  }
  // The editor closes and opens again: new widgets show the same settings.
  StageControls again(plugin, kStage);
  EXPECT_EQ(again.label(Button::Glow), "Glow Bright");
  EXPECT_EQ(again.label(Button::Trails), "Trails Long");
  EXPECT_EQ(again.label(Button::Freeze), "Frozen");

  // The project is saved and opened in a new instance: Glow and Trails come
  // back, Freeze does not.
  const std::string saved = plugin.saveStateText();
  BandProduct reopened(host.clap());
  ASSERT_TRUE(reopened.loadStateText(saved));
  EXPECT_EQ(reopened.glow(), 1.0f);
  EXPECT_EQ(reopened.trails(), 0.7f);
  EXPECT_FALSE(reopened.frozen());
  StageControls shown(reopened, kStage);
  EXPECT_EQ(shown.label(Button::Glow), "Glow Bright");
  EXPECT_EQ(shown.label(Button::Trails), "Trails Long");
}

}  // namespace
}  // namespace stagetest
