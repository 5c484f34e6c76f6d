// The stage's axes, which the traces and the frequency lines share.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/ui/stage/frequency_axis.h"

namespace stagetest {
namespace {

using kit::ui::Rect;

TEST(FrequencyAxis, FrequenciesSitOnALogarithmicAxisFrom20HzTo20kHz) {
  const Rect area{24, 90, 1152, 310};
  struct Case {
    double hz;
    double across;  // 0 .. 1 of the width
  };
  const Case cases[] = {
      {20, 0},      {100, 0.233},  {1000, 0.566},  {10000, 0.8997}, {20000, 1},
      {632.456, 0.5},                // the geometric middle
      {10, 0},      {0, 0},        {-5, 0},        {30000, 1},      {1e12, 1},  // pinned
      {std::nan(""), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    const float x = kit::ui::frequencyToX(area, c.hz);
    EXPECT_NEAR((x - area.x) / area.width, c.across, 0.0005);
  }
}

TEST(FrequencyAxis, XGivesBackTheFrequencyAndStopsAtTheEnds) {
  const Rect area{24, 90, 1152, 310};
  for (double hz : {20.0, 47.5, 100.0, 999.0, 1000.0, 4321.0, 19999.0, 20000.0}) {
    SCOPED_TRACE(hz);
    EXPECT_NEAR(kit::ui::xToFrequency(area, kit::ui::frequencyToX(area, hz)) / hz, 1, 1e-5);
  }
  EXPECT_DOUBLE_EQ(kit::ui::xToFrequency(area, -100), 20);
  EXPECT_DOUBLE_EQ(kit::ui::xToFrequency(area, area.x), 20);
  EXPECT_NEAR(kit::ui::xToFrequency(area, area.x + area.width), 20000, 1e-9);
  EXPECT_NEAR(kit::ui::xToFrequency(area, 5000), 20000, 1e-9);
}

TEST(FrequencyAxis, LevelsRunFromTheFloorAtTheBottomToZeroAtTheTop) {
  const Rect area{10, 100, 50, 84};
  struct Case {
    float dB, y;
  };
  for (const Case c : {Case{0, 100}, Case{-84, 184}, Case{-42, 142}, Case{-21, 121}, Case{6, 100},
                       Case{-120, 184}}) {
    SCOPED_TRACE(c.dB);
    EXPECT_NEAR(kit::ui::levelToY(area, c.dB), c.y, 1e-4);
  }
}

}  // namespace
}  // namespace stagetest
