// Where the help panel goes, and the framework's widgets around a product's.
#include <gtest/gtest.h>

#include <optional>

#include "kit/ui/chrome.h"
#include "kit/ui/presets/browser_state.h"
#include "kit/ui/controls/header.h"
#include "kit/ui/help_overlay.h"
#include "tests/support/scoped_env.h"
#include "tests/ui/probe_widget.h"
#include "tests/ui/ui_product.h"
#include "tools/host/host.h"

namespace {

using kit::ui::Point;
using kit::ui::Rect;

TEST(HelpPanel, PlacedBelowAboveOrCentredAndKeptInside) {
  constexpr float W = 1200, H = 640, P = 100;
  const struct {
    const char* what;
    std::optional<Rect> pointed;
    Point expected;
  } cases[] = {
      {"nothing pointed: centred at 64", std::nullopt, {465, 64}},
      {"below the widget, centred on it", Rect{500, 200, 80, 120}, {405, 330}},
      {"near the left edge: 8 inside", Rect{100, 200, 80, 120}, {8, 330}},
      {"near the bottom: above the widget", Rect{500, 500, 80, 100}, {405, 390}},
      {"at the far right: ends 8 before the edge", Rect{1150, 100, 50, 50}, {922, 160}},
      {"no room above or below: just under the header", Rect{500, 60, 80, 560}, {405, 56}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Point at = kit::ui::placeHelpPanel(c.pointed, W, H, P);
    EXPECT_FLOAT_EQ(at.x, c.expected.x);
    EXPECT_FLOAT_EQ(at.y, c.expected.y);
  }
}

struct Chrome : ::testing::Test {
  test_support::NoPresetFolder noPresets;
  host::Host host;
};

TEST_F(Chrome, HeaderFirstThenTheProductsWidgets) {
  ui_test::UiProduct p(host.clap());
  p.revision = 7;
  ui_test::Log log;
  p.build = [&log](kit::ui::View& v) { v.add<ui_test::Probe>("own", Rect{0, 48, 100, 100}, log); };
  kit::ui::View view(1200, 640);
  kit::ui::BrowserState browser;

  EXPECT_EQ(kit::ui::buildChrome(p, view, browser), 7);
  EXPECT_EQ(p.builds, 1);
  ASSERT_EQ(view.widgets().size(), 2u);
  const auto* header = dynamic_cast<const kit::ui::Header*>(view.widgets()[0].get());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->rect().x, 0);
  EXPECT_EQ(header->rect().y, 0);
  EXPECT_EQ(header->rect().width, 1200);
  EXPECT_EQ(header->rect().height, 48);
  EXPECT_NE(dynamic_cast<const ui_test::Probe*>(view.widgets()[1].get()), nullptr);

  // A rebuild at a new size, as the window does it.
  p.revision = 8;
  view.relayout(1400, 700);
  EXPECT_EQ(kit::ui::buildChrome(p, view, browser), 8);
  EXPECT_EQ(view.widgets()[0]->rect().width, 1400);
}

}  // namespace
