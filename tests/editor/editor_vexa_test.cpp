// Vexa's own module with its editor, through the gui extension as a host
// drives it: the framework's header, help mode, the zoom negotiation, and a
// clean close. Skipped without a display.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/editor_session.h"
#include "tests/support/scoped_env.h"
#include "tests/window/window_test_support.h"

namespace editor_test {
namespace {

constexpr std::uint32_t kBackground = 0x121110;

class VexaEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no display";
    session = std::make_unique<EditorSession>(VEXA_MODULE);
    ASSERT_TRUE(session->ok()) << session->error;
  }
  void TearDown() override {
    session.reset();
    if (window_test::testDisplay() != nullptr) window_test::movePointer(1, 1);
  }
  // The plug-in opens its preset folder; keep it away from the user's.
  test_support::NoPresetFolder noPresets;
  std::unique_ptr<EditorSession> session;
};

TEST_F(VexaEditorTest, OpensAtItsDefaultSizeWithTheHeaderAndClosesCleanly) {
  ASSERT_TRUE(session->open(1200, 700));
  const auto size = session->instance->guiSize();
  ASSERT_TRUE(size);
  EXPECT_EQ(size->first, 1200u);
  EXPECT_EQ(size->second, 640u);
  EXPECT_EQ(session->pixel(600, 47), 0x2F2B28u) << "the header's rule";
  // Something is drawn in the header's left part: the mark and the wordmark.
  int lit = 0;
  for (int x = 16; x < 260; x += 2)
    for (int y = 8; y < 40; y += 2) lit += session->pixel(x, y) != kBackground ? 1 : 0;
  EXPECT_GT(lit, 40);
  session->destroy();
  EXPECT_TRUE(session->host.timers().active.empty());
  EXPECT_EQ(session->child(), XWindow{0});
  EXPECT_TRUE(session->host.misuse().empty());
}

TEST_F(VexaEditorTest, HelpModeAndZoomFromTheHeader) {
  ASSERT_TRUE(session->open(1200, 700));
  const std::uint32_t before = session->pixel(600, 400);
  session->click(1200 - 96, 24);  // the help button
  session->ticks(2);
  EXPECT_NE(session->pixel(600, 400), before) << "help mode dims the editor";
  session->key(XK_Escape);
  session->ticks(2);
  EXPECT_EQ(session->pixel(600, 400), before);

  const int requests = session->host.gui().resizeRequests;
  session->click(1200 - 44, 24);  // the zoom button: 100 % to 150 %
  EXPECT_EQ(session->host.gui().resizeRequests, requests + 1);
  EXPECT_EQ(session->host.gui().lastWidth, 1800u);
  EXPECT_EQ(session->host.gui().lastHeight, 960u);
  const std::string state = session->instance->saveState().value_or("");
  EXPECT_NE(state.find("\nui.zoom=1.5\n"), std::string::npos) << state;

  // Reopened, the editor comes back at the saved zoom.
  session->destroy();
  ASSERT_TRUE(session->open(1200, 700));
  EXPECT_EQ(session->instance->guiSize()->first, 1800u);
}

TEST_F(VexaEditorTest, TheOpenPresetBrowserHoldsTheKeyboardUntilEscapeClosesIt) {
  ASSERT_TRUE(session->open(1200, 700));
  const std::uint32_t closed = session->pixel(600, 400);
  session->click(440, 24);  // the preset name in the bar opens the browser
  session->ticks(2);
  EXPECT_NE(session->pixel(600, 400), closed) << "the browser covers the editor";
  EXPECT_EQ(session->focus(), session->child()) << "its keys need the keyboard";
  session->key(XK_Escape);
  session->ticks(2);
  EXPECT_EQ(session->pixel(600, 400), closed);
  EXPECT_EQ(session->focus(), session->parent) << "closed, the host has its keyboard back";
}

}  // namespace
}  // namespace editor_test
