// The framework's widgets around a product's: which are built, where, in
// which order, and that the bar and the browser share the window's state.
#include <gtest/gtest.h>

#include <typeinfo>

#include "kit/ui/chrome.h"
#include "kit/ui/controls/header.h"
#include "kit/ui/presets/preset_bar.h"
#include "kit/ui/presets/preset_browser.h"
#include "tests/presetbar/editor_bench.h"

namespace presetbar_test {
namespace {

using kit::ui::Rect;

// A product widget that fills the editor below the header.
class Filler final : public kit::ui::Widget {
 public:
  using Widget::Widget;
  void draw(vg::Context&) override {}
};

void expectRect(const kit::ui::Widget& w, Rect r) {
  EXPECT_FLOAT_EQ(w.x, r.x);
  EXPECT_FLOAT_EQ(w.y, r.y);
  EXPECT_FLOAT_EQ(w.width, r.width);
  EXPECT_FLOAT_EQ(w.height, r.height);
}

TEST(Chrome, HeaderBarProductBrowserInThatOrderAtTheirPlaces) {
  for (const auto& [w, h] : {std::pair{1200.0f, 640.0f}, std::pair{1400.0f, 700.0f}}) {
    SCOPED_TRACE(w);
    Bench b({.width = w, .height = h});
    b.product.revision = 5;
    b.product.onBuild = [](kit::ui::View& v) { v.add<Filler>(Rect{0, 48, v.width(), v.height() - 48}); };
    b.rebuild(w, h);
    const auto& widgets = b.view.widgets();
    ASSERT_EQ(widgets.size(), 4u);
    EXPECT_NE(dynamic_cast<kit::ui::Header*>(widgets[0].get()), nullptr);
    auto* bar = dynamic_cast<kit::ui::PresetBar*>(widgets[1].get());
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(dynamic_cast<Filler*>(widgets[2].get()), nullptr);
    auto* browser = dynamic_cast<kit::ui::PresetBrowser*>(widgets[3].get());
    ASSERT_NE(browser, nullptr);
    expectRect(*widgets[0], {0, 0, w, 48});
    expectRect(*bar, {232, 8, w - 360, 32});
    expectRect(*browser, {16, 48, w - 32, h - 64});

    // One state for both, the window's.
    EXPECT_EQ(&bar->browserOpen, &b.state.open);
    EXPECT_EQ(&browser->state, &b.state);
    const kit::ui::Point below{600, 300};
    EXPECT_EQ(b.view.widgetAt(below), widgets[2].get()) << "closed: the product's widget";
    b.state.open = true;
    EXPECT_EQ(b.view.widgetAt(below), browser) << "open: the browser on top";
  }
}

TEST(Chrome, ReturnsTheRevisionItWasBuiltFor) {
  Bench b;
  b.product.revision = 9;
  b.view.relayout(1200, 640);
  EXPECT_EQ(kit::ui::buildChrome(b.product, b.view, b.state), 9);
}

TEST(Chrome, WithoutFactoryPresetsNeitherBarNorBrowser) {
  Bench b({.presets = {}});
  const auto& widgets = b.view.widgets();
  ASSERT_EQ(widgets.size(), 1u);
  EXPECT_NE(dynamic_cast<kit::ui::Header*>(widgets[0].get()), nullptr);
  EXPECT_EQ(b.product.builds, 1);
}

}  // namespace
}  // namespace presetbar_test
