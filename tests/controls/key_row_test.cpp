// Key rows: how keys share the row, which key a position belongs to, and
// toggles flipping their parameters as gestures.
#include <gtest/gtest.h>

#include <array>

#include "kit/ui/controls/key_row.h"
#include "kit/ui/controls/toggles.h"
#include "tests/controls/measuring.h"
#include "tests/controls/ui_product.h"

namespace {

using kit::ui::Point;
using kit::ui::Rect;
using kit::ui::ToggleKey;
using kit::ui::Toggles;
using namespace test_support;  // the host events
using namespace ui_test;

void expectRects(const std::vector<Rect>& got, const std::vector<Rect>& want, const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_FLOAT_EQ(got[i].x, want[i].x) << name << " key " << i;
    EXPECT_FLOAT_EQ(got[i].y, want[i].y) << name << " key " << i;
    EXPECT_FLOAT_EQ(got[i].width, want[i].width) << name << " key " << i;
    EXPECT_FLOAT_EQ(got[i].height, want[i].height) << name << " key " << i;
  }
}

TEST(KeyLayout, KeysAreSizedByTheirLabelsOrSplitEvenly) {
  struct Case {
    const char* name;
    Rect row;
    std::vector<float> widths;
    bool compact;
    std::vector<Rect> keys;
  };
  const Case cases[] = {
      // Full keys: label + 14 + 16 each, the 162 left over shared out.
      {"full", {0, 5, 300, 32}, {30, 40}, false, {{0, 5, 141, 32}, {149, 5, 151, 32}}},
      // Too wide for full keys, but compact ones fit; labels narrower than
      // 8 count as 8.
      {"compact", {0, 0, 120, 40}, {60, 4}, true, {{0, 0, 82, 40}, {90, 0, 30, 40}}},
      // Not even compact keys fit: an even split.
      {"even", {10, 0, 120, 40}, {40, 50}, true, {{10, 0, 56, 40}, {74, 0, 56, 40}}},
      {"single", {0, 0, 100, 32}, {20}, false, {{0, 0, 100, 32}}},
      {"none", {0, 0, 100, 32}, {}, false, {}},
  };
  for (const Case& c : cases) {
    const kit::ui::KeyLayout layout = kit::ui::layoutKeys(c.row, c.widths);
    EXPECT_EQ(layout.compact, c.compact) << c.name;
    expectRects(layout.keys, c.keys, c.name);
  }
}

struct KeyRowTest : ::testing::Test {
  Fixture f;
  Product& p = f.product;
  // Two keys of 100 with a gap of 8 before the first draw: [100, 200) and
  // [208, 308).
  std::array<ToggleKey, 2> keys{{{kFreeze, "Hold"}, {kHq, ""}}};
  Toggles row{p, {100, 0, 208, 32}, keys};
};

TEST_F(KeyRowTest, AGapBelongsToTheKeyOnItsLeft) {
  struct Case {
    float x;
    std::size_t key;
  };
  const Case cases[] = {{50, 0}, {150, 0}, {203, 0}, {204, 0}, {204.5f, 1}, {250, 1}, {400, 1}};
  for (const Case& c : cases) EXPECT_EQ(row.keyAt({c.x, 10}), c.key) << c.x;

  kit::ui::Toggle single(p, kFreeze, {0, 0, 50, 32});
  for (float x : {-100.0f, 25.0f, 500.0f}) EXPECT_EQ(single.keyAt({x, 10}), 0u) << x;
}

TEST_F(KeyRowTest, APressOnAKeyFlipsItAsOneGestureAndTheGapDoesNothing) {
  drainHostEvents(p);
  row.mouseDown({204, 10}, false);  // the gap
  EXPECT_TRUE(drainHostEvents(p).empty());
  EXPECT_EQ(p.params().value(kHq), 1);

  row.mouseDown({250, 10}, false);
  EXPECT_EQ(p.params().value(kHq), 0);
  EXPECT_EQ(drainHostEvents(p),
            (std::vector<HostEvent>{gestureBegin(kHq), valueOf(kHq, 0), gestureEnd(kHq)}));
  row.mouseDown({150, 10}, false);
  EXPECT_EQ(p.params().value(kFreeze), 1);
  EXPECT_EQ(drainHostEvents(p),
            (std::vector<HostEvent>{gestureBegin(kFreeze), valueOf(kFreeze, 1), gestureEnd(kFreeze)}));
  EXPECT_EQ(p.history().past().size(), 2u);
  p.undo();
  EXPECT_EQ(p.params().value(kFreeze), 0);
  EXPECT_EQ(p.params().value(kHq), 0);
}

TEST_F(KeyRowTest, TheHoveredKeyNamesItsParameter) {
  row.hover({204, 10});  // a gap offers the key to its left
  EXPECT_EQ(row.paramAt(), kFreeze);
  row.hover({20, 10});   // left of every key: the first
  EXPECT_EQ(row.paramAt(), kFreeze);
  row.hover({300, 10});
  EXPECT_EQ(row.paramAt(), kHq);
  const auto help = row.describe();
  ASSERT_TRUE(help);
  EXPECT_EQ(help->title, "HQ");
  EXPECT_EQ(help->text, "Oversampling.");
}

TEST_F(KeyRowTest, EmptyLabelsShowTheParametersName) {
  EXPECT_EQ(row.keys[0].label, "Hold");
  EXPECT_EQ(row.keys[1].label, "HQ");
  kit::ui::Toggle t(p, kFreeze, {0, 0, 50, 32});
  ASSERT_EQ(t.keys.size(), 1u);
  EXPECT_EQ(t.keys[0].label, "Freeze");
}

TEST_F(KeyRowTest, DrawingLaysTheKeysOutAndNarrowRowsTurnCompact) {
  auto ctx = measuringContext();
  drawOnce(*ctx, row);
  EXPECT_FALSE(row.compact);
  ASSERT_EQ(row.rects.size(), 2u);
  EXPECT_FLOAT_EQ(row.rects[0].x, 100);
  EXPECT_FLOAT_EQ(row.rects[1].x + row.rects[1].width, 308) << "spread to the row's end";
  EXPECT_FLOAT_EQ(row.rects[1].x - (row.rects[0].x + row.rects[0].width), 8);
  EXPECT_GT(row.rects[0].width, row.rects[1].width) << "HOLD is longer than HQ";

  const std::array<ToggleKey, 2> wordy{{{kFreeze, "Freeze the picture"}, {kHq, "High quality"}}};
  Toggles narrow(p, {0, 0, 200, 48}, wordy);
  drawOnce(*ctx, narrow);
  EXPECT_TRUE(narrow.compact);
  ASSERT_EQ(narrow.rects.size(), 2u);
  // The press uses the keys as drawn.
  narrow.mouseDown({narrow.rects[1].x + 1, 10}, false);
  EXPECT_EQ(p.params().value(kHq), 0);
}

}  // namespace
