// The drawing gallery tool: its pictures at zoom 1 and 2, and its refusals.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/draw/theme.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_folder.h"
#include "tests/window/window_test_support.h"
#include "tools/gallery/gallery_frame.h"

namespace {

namespace fs = std::filesystem;

// Runs the tool with the arguments; its exit status, or -1.
int runGallery(const std::string& arguments) {
  const std::string command = std::string("'") + VG_GALLERY + "' " + arguments + " 2>/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

using test_support::PngImage;

// The picture's pixel at a point of the frame's own units, drawn at zoom.
std::uint32_t at(const PngImage& pic, float x, float y, float zoom) {
  return pic.at(static_cast<int>(x * zoom), static_cast<int>(y * zoom));
}

struct Gallery : ::testing::Test {
  void SetUp() override {
    // The tool needs a display: ours, or a private one for this process.
    const char* display = std::getenv("DISPLAY");
    if ((display == nullptr || *display == '\0') && window_test::testDisplay() == nullptr)
      GTEST_SKIP() << "no display";
    ASSERT_TRUE(scratch.ok());
  }
  test_support::TempFolder scratch{"vg-gallery-test"};
  const fs::path folder = scratch.path();
};

TEST_F(Gallery, DrawsTheFrameAtZoomOneAndTwo) {
  const std::uint32_t accent = kit::ui::findTheme("caldo").accent;
  for (double zoom : {1.0, 2.0}) {
    const fs::path out = folder / ("gallery-" + std::to_string(static_cast<int>(zoom)) + ".png");
    const std::string args = "'" + out.string() + "'" + (zoom == 1 ? "" : " --zoom 2");
    ASSERT_EQ(runGallery(args), 0) << zoom;
    const PngImage pic = test_support::loadPng(out);
    ASSERT_FALSE(pic.empty()) << "not a PNG: " << out;
    EXPECT_EQ(pic.width, static_cast<int>(gallery::kWidth * zoom));
    EXPECT_EQ(pic.height, static_cast<int>(gallery::kHeight * zoom));
    const float z = static_cast<float>(zoom);
    EXPECT_EQ(at(pic, 4, 4, z), kit::ui::palette::kBackground) << "the editor background";
    EXPECT_EQ(at(pic, 4, 55.5f, z), kit::ui::palette::kLine) << "the header rule";
    EXPECT_EQ(at(pic, 30, 80, z), kit::ui::palette::kCaption) << "a caption's face";
    // The active button of the first card, left of its label.
    EXPECT_EQ(at(pic, 38, 112, z), accent);
    // The hovered one.
    EXPECT_EQ(at(pic, 134, 112, z), kit::ui::palette::kFaceHover);
  }
}

TEST_F(Gallery, RefusesBadArgumentsAndUnwritablePaths) {
  const fs::path out = folder / "x.png";
  EXPECT_EQ(runGallery(""), 2) << "no output file";
  EXPECT_EQ(runGallery("'" + out.string() + "' --zoom"), 2);
  EXPECT_EQ(runGallery("'" + out.string() + "' --zoom big"), 2);
  EXPECT_EQ(runGallery("'" + out.string() + "' --zoom 0"), 2);
  EXPECT_EQ(runGallery("'" + out.string() + "' --zoom 2x"), 2);
  EXPECT_EQ(runGallery("'" + out.string() + "' --frobnicate"), 2);
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(runGallery("'" + (folder / "missing" / "x.png").string() + "'"), 1);
  EXPECT_FALSE(fs::exists(folder / "missing"));
  EXPECT_TRUE(fs::is_empty(folder)) << "no temporary file is left behind";
}

}  // namespace
