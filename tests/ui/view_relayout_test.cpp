// Rebuilding the widget list: what relayout ends and clears, the order in
// which widgets go, and the offscreen slots that survive a rebuild.
#include <gtest/gtest.h>

#include "kit/ui/menu_item.h"
#include "kit/ui/offscreen_slot.h"
#include "tests/ui/probe_widget.h"

namespace {

using kit::ui::OffscreenSlot;
using ui_test::Log;
using ui_test::Probe;

struct Relayout : ::testing::Test, ui_test::ViewFixture {};

TEST_F(Relayout, EndsEverythingButHelpModeAndDestroysWidgetsInOrder) {
  Probe& a = probe("a", {0, 0, 50, 50});
  a.help = kit::ui::Help{"A", "a"};
  probe("b", {50, 0, 50, 50});
  Probe& c = probe("c", {100, 0, 50, 50});
  view.setHelpMode(true);
  view.pointerMove({10, 10}, false);
  ASSERT_EQ(view.pointed(), &a);
  view.pointerMove({60, 10}, false);
  view.pointerDown({60, 10}, false, false);  // b: no help, so pressed
  view.startEntry(c);
  take();

  view.relayout(640, 480);
  EXPECT_EQ(take(), (Log{"c commit '1.00 kHz'", "a destroyed", "b destroyed", "c destroyed"}));
  EXPECT_TRUE(view.widgets().empty());
  EXPECT_EQ(view.width(), 640);
  EXPECT_EQ(view.height(), 480);
  EXPECT_FALSE(view.entryRunning());
  EXPECT_EQ(view.captured(), nullptr);
  EXPECT_EQ(view.hovered(), nullptr);
  EXPECT_EQ(view.pointed(), nullptr);
  EXPECT_TRUE(view.helpMode());

  // A release after the rebuild finds nothing to release.
  view.pointerUp();
  EXPECT_TRUE(take().empty());
}

TEST_F(Relayout, ClosesTheMenu) {
  view.openMenu({kit::ui::MenuItem::Title("t")}, {10, 10});
  view.relayout(400, 300);
  EXPECT_FALSE(view.menuOpen());
}

// A widget that asks for its offscreen image in its constructor, as the
// stage does.
struct Stage : Probe {
  Stage(std::string n, kit::ui::Rect r, Log& l, kit::ui::View& v)
      : Probe(std::move(n), r, l), slot(v.offscreen()) {}
  OffscreenSlot& slot;
};

TEST_F(Relayout, WidgetsGetTheirOffscreenSlotsBackInOrder) {
  OffscreenSlot* first = &view.add<Stage>("s1", kit::ui::Rect{}, log, view).slot;
  OffscreenSlot* second = &view.add<Stage>("s2", kit::ui::Rect{}, log, view).slot;
  EXPECT_NE(first, second);
  EXPECT_EQ(view.offscreenSlotCount(), 2u);

  for (int rebuild = 0; rebuild < 3; ++rebuild) {
    view.relayout(400 + rebuild, 300);
    EXPECT_EQ(&view.add<Stage>("s1", kit::ui::Rect{}, log, view).slot, first);
    EXPECT_EQ(&view.add<Stage>("s2", kit::ui::Rect{}, log, view).slot, second);
  }
  // A layout with one more stage gets a new slot; the pool only grows.
  view.relayout(400, 300);
  view.add<Stage>("s1", kit::ui::Rect{}, log, view);
  view.add<Stage>("s2", kit::ui::Rect{}, log, view);
  OffscreenSlot* third = &view.add<Stage>("s3", kit::ui::Rect{}, log, view).slot;
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_EQ(view.offscreenSlotCount(), 3u);
  view.relayout(400, 300);
  EXPECT_EQ(&view.add<Stage>("s1", kit::ui::Rect{}, log, view).slot, first);
  EXPECT_EQ(view.offscreenSlotCount(), 3u);
}

TEST(OffscreenSlotEmpty, AnEmptySlotHasNoImage) {
  OffscreenSlot slot;
  EXPECT_TRUE(slot.empty());
  EXPECT_EQ(slot.image(), std::nullopt);
  slot.release();  // releasing an empty slot is harmless
  EXPECT_TRUE(slot.empty());
}

}  // namespace
