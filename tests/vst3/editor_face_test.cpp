// The editor through the VST 3 face, on the platform's own parent window
// and input: resizes from either side, edits in the editor reaching the
// host's component handler whether it processes or not, and the host's
// context-menu rows in the editor's menu.
#include <chrono>
#include <thread>

#include "tests/vst3/editor_face.h"

namespace vst3_test {
namespace {

using namespace vst3abi;

constexpr int kWidthKnobX = 1048, kWidthKnobY = 570;  // the Output section's Width knob

struct EditorFaceTest : EditorFace {};

TEST_F(EditorFaceTest, ResizesFromTheHostAndFromThePlugIn) {
  open();
  ViewRect wanted{0, 0, 100, 100};
  ASSERT_EQ(view->checkSizeConstraint(&wanted), kResultTrue);
  EXPECT_EQ(wanted.width(), 1200) << "the minimum size";
  EXPECT_EQ(wanted.height(), 560);
  EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);

  // The host sets a size: the editor's window follows before the next frame.
  ViewRect bigger{0, 0, 1220, 660};
  ASSERT_EQ(view->onSize(&bigger), kResultOk);
  ticks(3);
  ViewRect now{};
  ASSERT_EQ(view->getSize(&now), kResultOk);
  EXPECT_EQ(now.width(), 1220);
  EXPECT_EQ(now.height(), 660);
  EXPECT_EQ(parent->childWidth(), 1220);
  EXPECT_EQ(parent->childHeight(), 660);
  EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);

  // The zoom button: the plug-in asks the frame, which gives the view the
  // new size at once.
  click(1, 1220 - 44, 24);
  ASSERT_EQ(host.frame.resizes.size(), 1u);
  EXPECT_EQ(host.frame.resizes[0].width(), 1830);
  EXPECT_EQ(host.frame.resizes[0].height(), 990);
  ASSERT_EQ(view->getSize(&now), kResultOk);
  EXPECT_EQ(now.width(), 1830);
  EXPECT_EQ(now.height(), 990);
  ticks(2);
  EXPECT_EQ(parent->childWidth(), 1830);
}

TEST_F(EditorFaceTest, EditsInTheEditorReachTheHostWhetherItProcessesOrNot) {
  open();
  // Inactive: the edits come through a flush on the main thread.
  drag(kWidthKnobX, kWidthKnobY, kWidthKnobY - 60, 6);
  const auto& edits = host.handler.edits;
  ASSERT_GE(edits.size(), 3u);
  EXPECT_EQ(edits.front(), (vst3host::Edit{vst3host::Edit::Begin, 0, 0}));
  EXPECT_EQ(edits.back(), (vst3host::Edit{vst3host::Edit::End, 0, 0}));
  double last = -1;
  for (const vst3host::Edit& e : edits) {
    EXPECT_EQ(e.id, 0u);
    if (e.kind == vst3host::Edit::Perform) last = e.value;
  }
  EXPECT_GT(last, 0.0) << "the knob went up";
  EXPECT_EQ(last, plugin->normalised(0));
  EXPECT_TRUE(host.handler.misuse.empty()) << host.handler.misuse.front();

  // Processing, with a host that sends every edit back in its next block:
  // the knob never falls back to a value the host is only echoing.
  ASSERT_EQ(plugin->setup(48000, 256), kResultOk);
  ASSERT_EQ(plugin->activate(), kResultOk);
  ASSERT_EQ(plugin->startProcessing(), kResultOk);
  processing = true;
  host.handler.edits.clear();
  echoed = 0;
  // Long enough after the last click that the next is no double click.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  moveTo(kWidthKnobX, kWidthKnobY);
  button(1, true);
  double previous = plugin->normalised(0);
  for (int i = 1; i <= 8; ++i) {
    moveTo(kWidthKnobX, kWidthKnobY - 8 * i);
    const double now = plugin->normalised(0);
    // An echo applied again would hold the value where it was a step ago.
    EXPECT_GT(now, previous) << "step " << i << ": dragged up, the value rises at every step";
    previous = now;
  }
  button(1, false);
  ticks(10);
  ASSERT_GE(edits.size(), 3u);
  EXPECT_EQ(edits.front().kind, vst3host::Edit::Begin);
  EXPECT_EQ(edits.back().kind, vst3host::Edit::End);
  double final = -1;
  for (const vst3host::Edit& e : edits)
    if (e.kind == vst3host::Edit::Perform) final = e.value;
  EXPECT_EQ(plugin->normalised(0), final) << "it ends where the editor left it";
  EXPECT_TRUE(host.handler.misuse.empty()) << host.handler.misuse.front();
}

TEST_F(EditorFaceTest, TheHostsOwnRowsJoinTheEditorsContextMenu) {
  host.handler.menuRows = {{"Automate \"Amount\"", 77, 0}};
  open();
  // Band 1's Amount knob, near its top so that the menu opens below.
  const int x = 58, y = 530;
  click(3, x, y);
  ASSERT_EQ(host.handler.menusFor.size(), 1u);
  EXPECT_EQ(host.handler.menusFor[0], std::optional<ParamID>(6));
  EXPECT_EQ(host.handler.menuViews[0], view);
  // Rows from the menu's top: its margin, "Reset to", a separator, the host's row.
  click(1, x + 40, y + 5 + 26 + 9 + 13);
  EXPECT_EQ(host.handler.target.executed, std::vector<int32>{77});
  close();
  EXPECT_EQ(vst3host::ContextMenu::alive(), 0) << "the host's menu is given back";
}

}  // namespace
}  // namespace vst3_test
