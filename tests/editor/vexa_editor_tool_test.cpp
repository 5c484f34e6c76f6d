// vexa-editor as a user runs it: its refusals, its zoom edit of the state,
// and scripted screenshots of the test module's editor. The screenshots need
// a display (skipped without one); this process starts a private one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/editor/editor_host.h"
#include "tools/editor/editor_options.h"

#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/window/window_test_support.h"

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status = -1;
  std::string err;
};

class VexaEditorTool : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch.ok()); }
  ToolRun run(const std::string& arguments) {
    const fs::path err = folder / "stderr.txt";
    const std::string command =
        std::string("'") + VEXA_EDITOR + "' " + arguments + " >/dev/null 2>'" + err.string() + "'";
    ToolRun r;
    const int status = std::system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = test_support::fileBytes(err).value_or("");
    return r;
  }
  bool needDisplay() { return window_test::testDisplay() != nullptr; }

  test_support::TempFolder scratch{"vexa-editor-test"};
  const fs::path folder = scratch.path();
  test_support::ScopedEnv presets{"KIT_PRESETS", (folder / "presets").string()};
};

using test_support::loadPng;
using test_support::PngImage;

TEST_F(VexaEditorTool, RefusesWhatItCannotUseWithAMessage) {
  struct Case {
    std::string arguments;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"--bogus", 2, "unknown option '--bogus'"},
      {"--zoom 5", 2, "--zoom is between 0.5 and 3"},
      {"--zoom fast", 2, "--zoom needs a number"},
      {"--click 10,10", 2, "need --screenshot"},
      {"--screenshot x.png --click 10", 2, "needs X,Y"},
      {"--state", 2, "--state needs a value"},
      {"--state a --state b", 2, "given twice"},
      {"--module /nonexistent/none.clap", 1, "/nonexistent/none.clap"},
      {"--state /nonexistent/state.txt", 1, "/nonexistent/state.txt"},
      {"--preset 'No Such Preset'", 1, "No Such Preset"},
  };
  for (const Case& c : cases) {
    const ToolRun r = run(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.arguments << ": " << r.err;
  }
  EXPECT_EQ(run("--help").status, 0);
}

TEST_F(VexaEditorTool, ZoomAndPresetNameAreSetInTheStateTextWhereverTheyStand) {
  struct Case {
    std::string state;
    double zoom;
    std::string expected;
  };
  const Case cases[] = {
      {"kit-state 1\na=1\nui.zoom=1\nb=2\n", 2, "kit-state 1\na=1\nui.zoom=2\nb=2\n"},
      {"kit-state 1\na=1\n", 1.5, "kit-state 1\na=1\nui.zoom=1.5\n"},
      {"kit-state 1\nui.zoom=0.75", 0.5, "kit-state 1\nui.zoom=0.5\n"},
      // Only the key itself: a longer key that starts the same is kept.
      {"kit-state 1\nui.zoomed=3\n", 2, "kit-state 1\nui.zoomed=3\nui.zoom=2\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(editor_tool::withZoom(c.state, c.zoom), c.expected) << c.state;
  EXPECT_EQ(editor_tool::withSetting("kit-state 1\ntext.kit.preset=Old\na=1\n", "text.kit.preset", "Tape Glow"),
            "kit-state 1\ntext.kit.preset=Tape Glow\na=1\n");
}

TEST_F(VexaEditorTool, ScreenshotsShowTheEditorAtItsZoomWithScriptedInput) {
  if (!needDisplay()) GTEST_SKIP() << "no display";
  const std::string module = std::string("--module '") + EDITOR_TEST_MODULE + "' --silent --settle 10 ";
  const fs::path plain = folder / "plain.png", menu = folder / "menu.png", zoomed = folder / "zoomed.png";
  ASSERT_EQ(run(module + "--screenshot '" + plain.string() + "'").status, 0);
  ASSERT_EQ(run(module + "--right-click 88,120 --screenshot '" + menu.string() + "'").status, 0);
  ASSERT_EQ(run(module + "--zoom 2 --screenshot '" + zoomed.string() + "'").status, 0);

  const PngImage a = loadPng(plain), b = loadPng(menu), c = loadPng(zoomed);
  ASSERT_EQ(a.width, 600);
  ASSERT_EQ(a.height, 400);
  EXPECT_EQ(a.at(480, 300), 0x121110u) << "the editor's background";
  ASSERT_EQ(b.width, 600);
  // The menu opened where the right click was.
  EXPECT_NE(b.at(180, 150), a.at(180, 150));
  EXPECT_EQ(b.at(480, 300), a.at(480, 300));
  ASSERT_EQ(c.width, 1200);
  ASSERT_EQ(c.height, 800);
  EXPECT_EQ(c.at(960, 600), 0x121110u);
}

TEST_F(VexaEditorTool, OpensVexaWithAPresetAndClosesCleanly) {
  if (!needDisplay()) GTEST_SKIP() << "no display";
  const fs::path shot = folder / "vexa.png";
  const ToolRun r = run("--preset 'Tape Glow' --settle 20 --screenshot '" + shot.string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  const PngImage p = loadPng(shot);
  EXPECT_EQ(p.width, 1200);
  EXPECT_EQ(p.height, 640);
}

// X ends a program that reads a rectangle beyond the screen; the tool says
// why instead, and writes no file.
TEST_F(VexaEditorTool, AScreenshotOfAWindowLargerThanTheScreenIsRefusedWithTheReason) {
  if (!needDisplay()) GTEST_SKIP() << "no display";
  Display* d = window_test::testDisplay();
  if (DisplayWidth(d, DefaultScreen(d)) >= 1800 || DisplayHeight(d, DefaultScreen(d)) >= 960)
    GTEST_SKIP() << "the test's screen holds the editor at zoom 1.5";
  const fs::path shot = folder / "too-large.png";
  const ToolRun r = run("--zoom 1.5 --settle 5 --screenshot '" + shot.string() + "'");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("does not fit on the screen"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(shot));
}

}  // namespace
