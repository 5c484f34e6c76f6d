// The controls' pixels: the knob's value arc (plain, bipolar, hovered), its
// running entry, lamps in key rows, and the header's help button.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/ui/controls/header.h"
#include "kit/ui/controls/knob.h"
#include "kit/ui/controls/toggles.h"
#include "kit/ui/view.h"
#include "tests/controls/gl_canvas.h"
#include "tests/controls/ui_product.h"

namespace {

using kit::ui::Knob;
using kit::ui::Rect;
using ui_test::Canvas;
using ui_test::Rgba;
using namespace ui_test;

bool same(Rgba a, Rgba b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

struct ControlsDrawing : ::testing::Test {
  void SetUp() override {
    previous = kit::ui::currentTheme;
    kit::ui::currentTheme = &kit::ui::findTheme("caldo");
    canvas = Canvas::open(400, 200);
    if (!canvas) GTEST_SKIP() << "no display with OpenGL 3.3";
  }
  void TearDown() override { kit::ui::currentTheme = previous; }

  void draw(kit::ui::Widget& w) {
    canvas->draw([&](vg::Context& ctx) {
      ctx.save();
      w.draw(ctx);
      ctx.restore();
    });
  }
  // The ring of a large knob at (0, 0, 100, 123): centre (50, 40), radius
  // 37.5, at an angle in radians clockwise from +x.
  Rgba ring(double angle) const {
    return canvas->at(static_cast<int>(50 + 37.5 * std::cos(angle)),
                      static_cast<int>(40 + 37.5 * std::sin(angle)));
  }

  const kit::ui::Theme* previous = nullptr;
  std::unique_ptr<Canvas> canvas;
  Fixture f;
  Product& p = f.product;
};

constexpr double kPi = 3.14159265358979323846;
constexpr double kLowerLeft = 3 * kPi / 4 + 0.2;
constexpr double kLeft = kPi;
constexpr double kUpperLeft = 5 * kPi / 4;
constexpr double kUpperRight = 7 * kPi / 4;
constexpr double kRight = 2 * kPi;

TEST_F(ControlsDrawing, TheValueArcFillsFromItsOrigin) {
  const kit::ui::Theme& t = *kit::ui::currentTheme;
  const Rgba track = rgb(kit::ui::palette::kLine);
  const Rgba accent = rgb(t.accent);
  struct Case {
    std::uint32_t id;
    double value;
    std::array<bool, 5> lit;  // lower left, left, upper left, upper right, right
  };
  const Case cases[] = {
      {kAmount, 50, {true, true, true, false, false}},   // from the lower left to the top
      {kAmount, 0, {false, false, false, false, false}},
      {kPan, 0, {false, false, false, false, false}},    // centre: no arc at all
      {kPan, -100, {true, true, true, false, false}},    // full left: top to lower left
      {kPan, 60, {false, false, false, true, false}},
      {kGain, 12, {false, false, false, true, true}},
      {kTrim, -12, {false, false, false, false, false}}, // -12..6 is not bipolar
      {kSpread, 0.25, {false, false, true, false, false}},  // bipolar by its display range
  };
  const double angles[] = {kLowerLeft, kLeft, kUpperLeft, kUpperRight, kRight};
  for (const Case& c : cases) {
    p.params().setValue(c.id, c.value);
    Knob k(p, c.id, {0, 0, 100, 123}, false);
    draw(k);
    for (std::size_t i = 0; i < 5; ++i) {
      const Rgba got = ring(angles[i]);
      EXPECT_TRUE(same(got, c.lit[i] ? accent : track))
          << p.params().find(c.id)->key << " = " << c.value << ", probe " << i << ": " << got.r << " "
          << got.g << " " << got.b;
    }
  }
}

TEST_F(ControlsDrawing, HoveredOrHeldKnobsUseTheHotAccent) {
  const kit::ui::Theme& t = *kit::ui::currentTheme;
  Knob k(p, kAmount, {0, 0, 100, 123}, false);
  draw(k);
  EXPECT_TRUE(same(ring(kLeft), rgb(t.accent)));
  k.hovered = true;
  draw(k);
  EXPECT_TRUE(same(ring(kLeft), rgb(t.accentHot)));
  k.hovered = false;
  k.pressed = true;
  draw(k);
  EXPECT_TRUE(same(ring(kLeft), rgb(t.accentHot)));
  EXPECT_TRUE(same(canvas->at(50, 40), rgb(kit::ui::palette::kFace))) << "the cap";
}

TEST_F(ControlsDrawing, ARunningEntryShowsOutlineSelectionAndCaret) {
  const kit::ui::Theme& t = *kit::ui::currentTheme;
  Knob k(p, kAmount, {0, 0, 100, 123}, false);
  draw(k);
  const Rect box = k.valueBox();
  kit::ui::EntryState entry{"42", {}, true};
  k.entry = &entry;
  draw(k);
  const int midY = static_cast<int>(box.y + box.height / 2);
  EXPECT_TRUE(same(canvas->at(static_cast<int>(box.x + 4), static_cast<int>(box.y)), rgb(t.accent)))
      << "outline";
  int selection = 0;
  for (int x = static_cast<int>(box.x) + 2; x < static_cast<int>(box.x + box.width) - 2; ++x)
    selection += same(canvas->at(x, midY - 5), rgb(t.accentDim));
  EXPECT_GT(selection, 6) << "the whole text shows as selected";

  entry.replacePending = false;
  draw(k);
  selection = 0;
  for (int x = static_cast<int>(box.x) + 2; x < static_cast<int>(box.x + box.width) - 2; ++x)
    selection += same(canvas->at(x, midY - 5), rgb(t.accentDim));
  EXPECT_EQ(selection, 0) << "typing has replaced the selection";
  // The caret: one unit of accent a unit right of the text. Its coverage is
  // read from red minus blue, which the bright text and the dark box lack.
  const float w = kit::ui::measureText(canvas->ctx(), "42", "mono", 12);
  const float caretX = std::round(box.x + box.width / 2 - w / 2) + w + 1;
  const double accentRedOverBlue = ((t.accent >> 16) & 0xFF) - (t.accent & 0xFF);
  double caret = 0;
  for (int x = static_cast<int>(caretX) - 1; x < static_cast<int>(box.x + box.width) - 2; ++x) {
    const Rgba px = canvas->at(x, midY - 5);
    caret += std::max(0, px.r - px.b) / accentRedOverBlue;
  }
  EXPECT_NEAR(caret, 1, 0.2);
}

TEST_F(ControlsDrawing, KeyLampsShowTheirSwitches) {
  const kit::ui::Theme& t = *kit::ui::currentTheme;
  const std::array<kit::ui::ToggleKey, 2> keys{{{kFreeze, ""}, {kHq, ""}}};
  kit::ui::Toggles row(p, {10, 10, 300, 32}, keys);
  draw(row);
  ASSERT_FALSE(row.compact);
  // Full keys: the lamp 12 from the key's left, on the face's middle.
  const auto lamp = [&](std::size_t i) {
    return canvas->at(static_cast<int>(row.rects[i].x + 12), static_cast<int>(10 + 15));
  };
  EXPECT_TRUE(same(lamp(0), rgb(t.accentDim))) << "Freeze is off";
  EXPECT_TRUE(same(lamp(1), rgb(t.accent))) << "HQ is on";
}

TEST_F(ControlsDrawing, TheHelpButtonLightsInHelpMode) {
  const kit::ui::Theme& t = *kit::ui::currentTheme;
  kit::ui::View view(400, 200);
  kit::ui::Header& header = view.add<kit::ui::Header>(p, view, Rect{0, 0, 400, 48});
  const Rect help = header.helpButton();
  const int px = static_cast<int>(help.x + 4), py = static_cast<int>(help.y + 6);
  draw(header);
  EXPECT_TRUE(same(canvas->at(px, py), rgb(kit::ui::palette::kFace)));
  view.setHelpMode(true);
  draw(header);
  EXPECT_TRUE(same(canvas->at(px, py), rgb(t.accent)));
  EXPECT_TRUE(same(canvas->at(200, 47), rgb(kit::ui::palette::kLine))) << "the rule under the header";
}

}  // namespace
