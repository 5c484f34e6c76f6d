// The frequency lines: where each line sits, which line a press takes (the
// nearest within 6 units, the later on a tie, never a hidden one or a mark),
// and a drag as exactly one host gesture and one undo step, driven through
// the View as the window drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kit/ui/stage/frequency_lines.h"
#include "kit/ui/view.h"
#include "tests/stage/band_product.h"
#include "tools/host/events.h"
#include "tools/host/host.h"

namespace stagetest {
namespace {

using kit::ui::FrequencyLine;
using kit::ui::FrequencyLines;
using kit::ui::Point;
using kit::ui::Rect;

constexpr Rect kArea{0, 0, 1000, 100};

std::vector<FrequencyLine> bandLines(kit::Plugin& plugin) {
  const auto on = [&plugin](std::uint32_t id) {
    return [&plugin, id] { return plugin.params().value(id) > 0.5; };
  };
  std::vector<FrequencyLine> lines;
  lines.push_back({kBand1Low, 0, "1", on(kBand1On), {}});
  lines.push_back({kBand1High, 0, "", on(kBand1On), {}});
  lines.push_back({kBand2Low, 0, "2", on(kBand2On), {}});
  lines.push_back({kBand2High, 0, "", on(kBand2On), {}});
  lines.push_back({-1, 300, "300", {}, {}});  // a mark, at x 392.5
  return lines;
}

struct Lines : ::testing::Test {
  host::Host host;
  BandProduct plugin{host.clap()};
  kit::ui::View view{kArea.width, kArea.height};
  FrequencyLines& lines = view.add<FrequencyLines>(plugin, kArea, bandLines(plugin));

  // What the plug-in hands the host at its next flush.
  struct Event {
    std::uint16_t type;
    std::uint32_t id;
    double value;
  };
  std::vector<Event> flushed() {
    host::OutputEventList out;
    plugin.hostParamsFlush(nullptr, out.clap());
    std::vector<Event> events;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::uint16_t type = out.get(i)->type;
      if (type == clapabi::kEventParamValue) {
        const auto v = out.as<clapabi::EventParamValue>(i);
        events.push_back({type, v->paramId, v->value});
      } else {
        events.push_back({type, out.as<clapabi::EventParamGesture>(i)->paramId, 0});
      }
    }
    return events;
  }
};

TEST_F(Lines, SitOnPixelCentresOfTheSpectrumsAxis) {
  struct Case {
    std::uint32_t id;
    double hz;
    std::size_t line;
    float x;
  };
  const Case cases[] = {
      {kBand1Low, 100, 0, 233.5f},     // 23.3 % of 1000
      {kBand1High, 1000, 1, 566.5f},   // 56.6 %
      {kBand1High, 20, 1, 0.5f},       // the axis' left end
      {kBand2Low, 20000, 2, 1000.5f},  // its right end
      {kBand2High, 4000, 3, 767.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    plugin.params().setValue(c.id, c.hz);
    EXPECT_FLOAT_EQ(lines.lineX(c.line), c.x);
  }
  EXPECT_FLOAT_EQ(lines.lineX(4), 392.5f) << "a mark shows its own frequency";

  // Marks outside the axis sit on its edges; the widget's own origin counts.
  std::vector<FrequencyLine> marks;
  marks.push_back({-1, 10, "", {}, {}});
  marks.push_back({-1, 30000, "", {}, {}});
  FrequencyLines moved(plugin, {24, 90, 1152, 310}, std::move(marks));
  EXPECT_FLOAT_EQ(moved.lineX(0), 24.5f);
  EXPECT_FLOAT_EQ(moved.lineX(1), 1176.5f);
}

TEST_F(Lines, APressTakesTheNearestVisibleLineWithinSixUnits) {
  struct Case {
    const char* what;
    double low1, high1, low2, high2;
    bool band1On;
    float x;
    int expect;
  };
  const Case cases[] = {
      {"on the line", 100, 1000, 2000, 4000, true, 233.5f, 0},
      {"6 to the right", 100, 1000, 2000, 4000, true, 239.5f, 0},
      {"6 to the left", 100, 1000, 2000, 4000, true, 227.5f, 0},
      {"just past 6", 100, 1000, 2000, 4000, true, 239.6f, -1},
      {"a mark is not taken", 100, 1000, 2000, 4000, true, 392.5f, -1},
      {"a hidden band is not taken", 100, 1000, 2000, 4000, false, 233.5f, -1},
      {"equal edges: the high one", 100, 1000, 4000, 4000, true, 767.5f, 3},
      {"equal edges, off the line", 100, 1000, 4000, 4000, true, 762.0f, 3},
      {"the closer of two", 100, 1000, 1050, 4000, true, 569.0f, 1},
      {"a tie goes to the later", 100, 1000, 1050, 4000, true, 570.0f, 2},
      {"the hidden closer one is skipped", 100, 1000, 1050, 4000, false, 568.0f, 2},
      {"the visible closer one", 100, 1000, 1050, 4000, true, 568.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plugin.params().setValue(kBand1Low, c.low1);
    plugin.params().setValue(kBand1High, c.high1);
    plugin.params().setValue(kBand2Low, c.low2);
    plugin.params().setValue(kBand2High, c.high2);
    plugin.params().setValue(kBand1On, c.band1On ? 1 : 0);
    const Point p{c.x, 50};
    EXPECT_EQ(lines.nearestLine(p), c.expect);

    // The context menu asks for the same line's parameter, through the View.
    view.pointerMove(p, false);
    const auto param = view.paramAt(p);
    if (c.expect < 0) {
      EXPECT_FALSE(param.has_value());
    } else {
      ASSERT_TRUE(param.has_value());
      EXPECT_EQ(*param, static_cast<std::uint32_t>(lines.lines()[static_cast<std::size_t>(c.expect)].paramId));
    }
  }
}

TEST_F(Lines, ADragIsOneGestureAndOneUndoStep) {
  flushed();
  view.pointerDown({234, 40}, false, false);  // band 1's low line, at 233.5
  EXPECT_EQ(lines.dragged(), 0);
  view.pointerMove({400, 80}, false);
  // The vertical position and the fine flag play no part; past the high
  // edge is allowed.
  view.pointerMove({600, -500}, true);
  view.pointerUp();
  EXPECT_EQ(lines.dragged(), -1);

  const double first = 20 * std::pow(1000.0, 0.4);
  const double second = 20 * std::pow(1000.0, 0.6);
  EXPECT_NEAR(plugin.params().value(kBand1Low), second, 1e-3);
  EXPECT_EQ(plugin.params().value(kBand1High), 1000) << "the other edge stays";
  const auto events = flushed();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].type, clapabi::kEventParamGestureBegin);
  EXPECT_EQ(events[1].type, clapabi::kEventParamValue);
  EXPECT_NEAR(events[1].value, first, 1e-3);
  EXPECT_EQ(events[2].type, clapabi::kEventParamValue);
  EXPECT_NEAR(events[2].value, second, 1e-3);
  EXPECT_EQ(events[3].type, clapabi::kEventParamGestureEnd);
  for (const auto& e : events) EXPECT_EQ(e.id, kBand1Low);

  ASSERT_EQ(plugin.history().past().size(), 1u);
  plugin.undo();
  EXPECT_EQ(plugin.params().value(kBand1Low), 100);
  EXPECT_FALSE(plugin.history().canUndo());
}

TEST_F(Lines, DragsPastTheEdgesStopAtTheAxisThenAtTheParametersLimits) {
  struct Case {
    std::size_t line;
    std::uint32_t id;
    float x;
    double expect;
  };
  const Case cases[] = {
      {0, kBand1Low, -50, 20},      {0, kBand1Low, 5000, 20000},
      {3, kBand2High, -50, 200},    // its range is 200 .. 5000
      {3, kBand2High, 5000, 5000},  {3, kBand2High, 500, 20 * std::pow(1000.0, 0.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " to " << c.x);
    plugin.params().setValue(kBand1Low, 100);
    plugin.params().setValue(kBand2High, 4000);
    view.pointerMove({0, 0}, false);
    view.pointerDown({lines.lineX(c.line), 50}, false, false);
    ASSERT_EQ(lines.dragged(), static_cast<int>(c.line));
    view.pointerMove({c.x, 50}, false);
    view.pointerUp();
    EXPECT_NEAR(plugin.params().value(c.id), c.expect, 1e-9);
  }
}

TEST_F(Lines, APressAwayFromEveryLineStartsNothing) {
  flushed();
  for (const Point p : {Point{900, 50}, Point{392.5f, 50}}) {  // nowhere, and on the mark
    SCOPED_TRACE(p.x);
    view.pointerDown(p, false, false);
    EXPECT_EQ(lines.dragged(), -1);
    view.pointerMove({100, 50}, false);
    view.pointerUp();
  }
  EXPECT_TRUE(flushed().empty());
  EXPECT_FALSE(plugin.history().canUndo());
  EXPECT_EQ(plugin.params().value(kBand1Low), 100);
  EXPECT_EQ(plugin.params().value(kBand2High), 4000);
}

TEST_F(Lines, AHiddenBandsLinesCannotBeGrabbed) {
  plugin.params().setValue(kBand2On, 0);
  flushed();
  view.pointerDown({767.5f, 50}, false, false);  // band 2's high line, hidden
  view.pointerMove({900, 50}, false);
  view.pointerUp();
  EXPECT_EQ(plugin.params().value(kBand2High), 4000);
  EXPECT_TRUE(flushed().empty());

  // Switched on again, the same press takes it.
  plugin.params().setValue(kBand2On, 1);
  view.pointerDown({767.5f, 50}, false, false);
  view.pointerMove({900, 50}, false);
  view.pointerUp();
  EXPECT_EQ(plugin.params().value(kBand2High), 5000) << "pinned to its range";
}

}  // namespace
}  // namespace stagetest
