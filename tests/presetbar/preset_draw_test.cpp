// The bar's and the browser's pixels: which letter of A/B is lit, the name
// and its triangle, the name box's outline and caret, the browser's panel,
// rows, stars with their glow, the Favourites chip and "No preset found".
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "kit/draw/theme.h"
#include "kit/ui/presets/preset_bar.h"
#include "kit/ui/presets/preset_browser.h"
#include "tests/controls/gl_canvas.h"
#include "tests/presetbar/editor_bench.h"

namespace presetbar_test {
namespace {

using kit::ui::Key;
using kit::ui::Rect;
using ui_test::Canvas;
using ui_test::Rgba;
using ui_test::rgb;

bool near(Rgba a, Rgba b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

::testing::AssertionResult looksLike(Rgba got, std::uint32_t expected, int tolerance = 6) {
  if (near(got, rgb(expected), tolerance)) return ::testing::AssertionSuccess();
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "got #%02X%02X%02X, expected #%06X", got.r, got.g, got.b,
                expected);
  return ::testing::AssertionFailure() << buffer;
}

constexpr std::uint32_t kCaldoAccent = 0xEDB793;

struct PresetDrawing : ::testing::Test {
  void SetUp() override {
    previous = kit::ui::currentTheme;
    kit::ui::currentTheme = &kit::ui::findTheme("caldo");
    ASSERT_EQ(kit::ui::currentTheme->accent, kCaldoAccent);
    canvas = Canvas::open(1200, 640);
    if (!canvas) GTEST_SKIP() << "no display with OpenGL 3.3";
  }
  void TearDown() override { kit::ui::currentTheme = previous; }

  void draw() { canvas->draw([&](vg::Context& ctx) { bench.view.draw(ctx, 1.0 / 60); }); }
  Rgba at(float x, float y) const { return canvas->at(static_cast<int>(x), static_cast<int>(y)); }

  // How warm the warmest pixel of the box is (red minus blue): the caldo
  // accent is far warmer than the neutral greys.
  int warmth(Rect box) const {
    int best = -255;
    for (int py = static_cast<int>(box.y); py < static_cast<int>(box.y + box.height); ++py)
      for (int px = static_cast<int>(box.x); px < static_cast<int>(box.x + box.width); ++px) {
        const Rgba p = canvas->at(px, py);
        best = std::max(best, p.r - p.b);
      }
    return best;
  }
  // The brightest pixel's colour in the box: the ink of a text.
  Rgba brightest(Rect box) const {
    Rgba best;
    for (int py = static_cast<int>(box.y); py < static_cast<int>(box.y + box.height); ++py)
      for (int px = static_cast<int>(box.x); px < static_cast<int>(box.x + box.width); ++px) {
        const Rgba p = canvas->at(px, py);
        if (p.r + p.g + p.b > best.r + best.g + best.b) best = p;
      }
    return best;
  }

  const kit::ui::Theme* previous = nullptr;
  std::unique_ptr<Canvas> canvas;
  Bench bench;
};

TEST_F(PresetDrawing, ThePlayingSlotsLetterIsLit) {
  const Rect ab = bench.bar().layout().ab;  // 840..880
  const Rect letterA{ab.x + 5, ab.y + 8, 10, 16};
  const Rect letterB{ab.x + 25, ab.y + 8, 10, 16};
  draw();
  EXPECT_GT(warmth(letterA), 60) << "A plays: in the accent";
  EXPECT_LT(warmth(letterB), 25) << "B rests: grey";
  bench.product.toggleAB();
  draw();
  EXPECT_LT(warmth(letterA), 25);
  EXPECT_GT(warmth(letterB), 60);
}

TEST_F(PresetDrawing, TheNameInTheAccentNoPresetInGrey) {
  const Rect text{276, 16, 80, 16};
  draw();
  EXPECT_LT(warmth(text), 25) << "No preset";
  EXPECT_GT(brightest(text).r, 120) << "something is written";
  ASSERT_TRUE(bench.product.loadPreset("Glass"));
  draw();
  EXPECT_GT(warmth(text), 60);
}

TEST_F(PresetDrawing, AFailedSaveShowsABrightNoticeThenTheNameAgain) {
  const Rect text{276, 16, 80, 16};
  ASSERT_TRUE(bench.product.loadPreset("Glass"));
  bench.click(centre(bench.bar().layout().save));
  bench.type("??");
  bench.key(Key::Enter);
  draw();
  EXPECT_LT(warmth(text), 25) << "not in the accent of a name";
  EXPECT_GT(brightest(text).r, 200) << "in bright ink";
  bench.frame(kit::ui::PresetBar::kNotSavedSeconds);
  draw();
  EXPECT_GT(warmth(text), 60) << "the name is back";
}

TEST_F(PresetDrawing, TheTrianglePointsDownWhileClosedAndUpWhileOpen) {
  const Rect name = bench.bar().layout().name;
  const float cx = name.x + name.width - 12;  // 604; the triangle spans y 22..26
  const float wideTop = 22.5f, wideBottom = 25.5f;
  draw();
  EXPECT_TRUE(looksLike(at(cx - 3, wideTop), kit::ui::palette::kDim));
  EXPECT_TRUE(looksLike(at(cx - 3, wideBottom), kit::ui::palette::kWell));
  bench.move({cx, 24});
  draw();
  EXPECT_TRUE(looksLike(at(cx - 3, wideTop), kit::ui::palette::kBright)) << "the pointer is on the box";
  bench.click({cx, 24});
  ASSERT_TRUE(bench.state.open);
  bench.move({100, 24});
  draw();
  EXPECT_TRUE(looksLike(at(cx - 3, wideTop), kit::ui::palette::kWell));
  EXPECT_TRUE(looksLike(at(cx - 3, wideBottom), kit::ui::palette::kDim));
}

TEST_F(PresetDrawing, TheNameBoxOutlineShowsTheEntryOrTheOpenBrowser) {
  const Rect name = bench.bar().layout().name;
  const float edgeX = name.x, midY = name.y + 16;
  draw();
  EXPECT_TRUE(looksLike(at(edgeX, midY), kit::ui::palette::kWell)) << "no outline";
  bench.state.open = true;
  draw();
  EXPECT_TRUE(looksLike(at(edgeX, midY), kit::ui::palette::kMuted, 12));
  bench.click(kit::ui::Point{bench.bar().layout().save.x + 4, 24});
  ASSERT_TRUE(bench.view.entryRunning());
  bench.key(Key::Backspace);
  draw();
  EXPECT_TRUE(looksLike(at(edgeX, midY), kCaldoAccent, 12)) << "the entry's outline wins";
  // An empty entry: the caret right at the text's start, x + 45.
  EXPECT_TRUE(looksLike(at(277, 18), kCaldoAccent, 12));
  EXPECT_TRUE(looksLike(at(279, 18), kit::ui::palette::kWell));
}

// The browser's panel, open over an empty editor.
struct BrowserDrawing : PresetDrawing {
  void SetUp() override {
    PresetDrawing::SetUp();
    if (!canvas) return;
    bench.state.open = true;
    draw();  // lists the entries and lays out the chips
  }
  std::optional<Rect> row(std::string_view name) {
    const auto rows = bench.browser().rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].entry && rows[i].entry->name == name)
        return bench.browser().grid().rowRect(i, bench.state.scroll);
    return std::nullopt;
  }
};

TEST_F(BrowserDrawing, PanelOnlyWhileOpen) {
  EXPECT_TRUE(looksLike(at(16, 300), kit::ui::palette::kMuted, 12)) << "the panel's outline";
  EXPECT_TRUE(looksLike(at(400, 600), kit::ui::palette::kWell));
  bench.state.open = false;
  draw();
  EXPECT_TRUE(looksLike(at(16, 300), kit::ui::palette::kBackground, 1));
  EXPECT_TRUE(looksLike(at(400, 600), kit::ui::palette::kBackground, 1));
}

TEST_F(BrowserDrawing, TheCurrentRowIsTintedAndAHoveredOneIsAFace) {
  ASSERT_TRUE(bench.product.loadPreset("Glass"));
  const Rect glass = *row("Glass"), air = *row("Air"), bite = *row("Bite");
  bench.move({air.x + 100, air.y + 12});
  draw();
  // Right in the rows, where no name reaches.
  const auto empty = [](Rect r) { return kit::ui::Point{r.x + r.width - 10, r.y + 12}; };
  // 16 % of #EDB793 over #050505.
  EXPECT_TRUE(looksLike(at(empty(glass).x, empty(glass).y), 0x2A211C, 4));
  EXPECT_TRUE(looksLike(at(empty(air).x, empty(air).y), kit::ui::palette::kFace, 2));
  EXPECT_TRUE(looksLike(at(empty(bite).x, empty(bite).y), kit::ui::palette::kWell, 1));
  EXPECT_GT(warmth({glass.x + 24, glass.y + 4, 60, 16}), 60) << "the current name in the accent";
}

TEST_F(BrowserDrawing, AFavouriteStarIsFilledAndGlows) {
  bench.product.presetStore().setFavourite("Glass", true);
  bench.state.open = false;
  draw();
  bench.state.open = true;  // opened again: the mark is listed
  draw();
  const Rect glass = *row("Glass"), air = *row("Air");
  const auto star = [](Rect r) { return kit::ui::Point{r.x + 12, r.y + 12}; };
  EXPECT_TRUE(looksLike(at(star(glass).x, star(glass).y), kCaldoAccent, 12));
  EXPECT_TRUE(looksLike(at(star(air).x, star(air).y), kit::ui::palette::kMuted, 6));
  // Beside the star, inside the glow's radius: tinted only for the favourite.
  EXPECT_GT(at(star(glass).x + 8, star(glass).y).r, 10);
  EXPECT_TRUE(looksLike(at(star(air).x + 8, star(air).y), kit::ui::palette::kWell, 1));

  // The pointer over the star of a row fills it, at half the accent's strength.
  bench.move({star(air).x, star(air).y + 6});
  draw();
  const Rgba hot = at(star(air).x, star(air).y);
  EXPECT_GT(hot.r - hot.b, 20) << "accent, not grey";
  EXPECT_LT(hot.r, 0xED - 40) << "at half opacity";
}

TEST_F(BrowserDrawing, TheFavouritesChipsStarFillsWhenActive) {
  const kit::ui::Chip favourites = bench.browser().chips.back();
  ASSERT_TRUE(favourites.favourites);
  const float sx = favourites.rect.x + 17.5f, sy = favourites.rect.y + 11;
  EXPECT_TRUE(looksLike(at(sx, sy), kit::ui::palette::kMuted, 6));
  bench.click(centre(favourites.rect));
  draw();
  EXPECT_TRUE(looksLike(at(sx, sy), kCaldoAccent, 12));
}

TEST_F(BrowserDrawing, NoPresetFoundWhenNothingPasses) {
  const kit::ui::ListGrid g = bench.browser().grid();
  const Rect message{600 - 80, g.top + 16, 160, 16};
  const Rect firstRow = g.rowRect(1, 0);
  EXPECT_GT(brightest(firstRow).r, 100) << "a preset row is written";
  bench.state.search = "nothing like this";
  draw();
  EXPECT_TRUE(looksLike(brightest(message), kit::ui::palette::kDim, 40));
  EXPECT_TRUE(looksLike(brightest(firstRow), kit::ui::palette::kWell, 1)) << "no rows";
}

}  // namespace
}  // namespace presetbar_test
