// Screenshot mode end to end: vexa-editor run as a script runs it, with the
// variables in its environment, on a private virtual display. The editor is
// the module's, loaded through its entry; the files and the line on
// standard output are all a script gets.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/shot/shot_image.h"
#include "tests/window/window_test_support.h"

namespace {

namespace fs = std::filesystem;
using shottest::Image;

struct ToolRun {
  int status = -1;
  std::string out;
};

class ShotTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no display";
  }
  // vexa-editor with `variables` (NAME=value, values relative to the folder)
  // and `arguments`, run in the folder.
  ToolRun run(const std::vector<std::string>& variables, const std::string& arguments) {
    std::string command = "cd '" + folder.path().string() + "' && env KIT_PRESETS='" +
                          (folder / "presets").string() + "'";
    for (const std::string& v : variables) command += " '" + v + "'";
    command += std::string(" '") + VEXA_EDITOR + "' " + arguments + " >'" + (folder / "out.txt").string() +
               "' 2>&1";
    ToolRun r;
    const int status = std::system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = shottest::fileBytes(folder / "out.txt");
    fs::remove(folder / "out.txt");
    return r;
  }
  std::vector<std::string> filesIn(const fs::path& dir) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  shottest::TempFolder folder{"kit-shot-tool"};
};

TEST_F(ShotTool, EachVariableWritesItsFileAtItsFrame) {
  fs::create_directories(folder / "frames");
  // Settled for 90 ticks, then a right click on band 1's Amount knob opens
  // its menu for the ticks until the script's own picture.
  const ToolRun r = run({"KIT_SHOT=settled.png", "KIT_SHOT_FRAMES=frames", "KIT_SHOT_LOGO=mark",
                     "KIT_SHOT_MENU=menu.png"},
                    "--settle 90 --right-click 58,549 --screenshot script.png");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(shottest::isStatisticsLine(r.out)) << r.out;

  // Every frame numbered from 1 without a gap; a frame every tick.
  const std::vector<std::string> frames = filesIn(folder / "frames");
  ASSERT_GE(frames.size(), 90u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05zu.png", i + 1);
    ASSERT_EQ(frames[i], name);
  }
  const auto frame = [&](std::size_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05zu.png", n);
    return folder / "frames" / name;
  };

  // The settled shot is the 75th frame, byte for byte.
  const std::string settled = shottest::fileBytes(folder / "settled.png");
  ASSERT_FALSE(settled.empty());
  EXPECT_EQ(settled, shottest::fileBytes(frame(75)));
  const Image image = shottest::loadPng(folder / "settled.png");
  EXPECT_EQ(image.width, 1200);
  EXPECT_EQ(image.height, 640);

  // The menu shot is the second frame that shows the menu.
  const std::string menu = shottest::fileBytes(folder / "menu.png");
  ASSERT_FALSE(menu.empty());
  std::optional<std::size_t> menuFrame;
  for (std::size_t n = 1; n <= frames.size(); ++n)
    if (shottest::fileBytes(frame(n)) == menu) menuFrame = n;
  ASSERT_TRUE(menuFrame.has_value());
  ASSERT_GT(*menuFrame, 2u);
  // A point inside the menu, over the band section's face without it.
  const Image shot = shottest::loadPng(folder / "menu.png");
  const Image before = shottest::loadPng(frame(*menuFrame - 1));
  const Image closed = shottest::loadPng(frame(*menuFrame - 2));
  const auto rgb = [](const Image& i) {
    const Image::Pixel p = i.at(180, 556);
    return p.r << 16 | p.g << 8 | p.b;
  };
  EXPECT_EQ(rgb(before), rgb(shot)) << "the frame before shows the menu too";
  EXPECT_NE(rgb(closed), rgb(shot)) << "the frame before that has none";
  EXPECT_EQ(rgb(closed), 0x1B1917);

  // The mark, exported at the first frame.
  EXPECT_NE(shottest::fileBytes(folder / "mark.svg").find("stroke=\"#edb793\""), std::string::npos);
  EXPECT_EQ(shottest::loadPng(folder / "mark.png").width, 256);
  EXPECT_EQ(shottest::loadPng(folder / "mark-dark.png").width, 256);
}

TEST_F(ShotTool, WithoutTheVariablesNothingIsWrittenOrPrinted) {
  const ToolRun r = run({}, "--settle 100 --right-click 58,549 --screenshot script.png");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"script.png"});
}

TEST_F(ShotTool, AnEditorClosedEarlyPrintsTheLineButWritesNoShot) {
  // Ten ticks: far fewer than 75 frames.
  const ToolRun r = run({"KIT_SHOT=settled.png"}, "--silent --settle 10 --screenshot script.png");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(shottest::isStatisticsLine(r.out)) << r.out;
  EXPECT_FALSE(fs::exists(folder / "settled.png"));
}

TEST_F(ShotTool, AFolderThatCannotBeWrittenLeavesTheEditorRunning) {
  const ToolRun r = run({"KIT_SHOT=missing/settled.png", "KIT_SHOT_LOGO=missing/mark"},
                    "--settle 100 --screenshot script.png");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(shottest::isStatisticsLine(r.out)) << r.out;
  EXPECT_EQ(shottest::loadPng(folder / "script.png").width, 1200) << "the editor carried on";
  EXPECT_FALSE(fs::exists(folder / "missing"));
}

}  // namespace
