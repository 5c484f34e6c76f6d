// The editor through the VST 3 face on Windows, as a Windows host shows it:
// the view attached to a window of ours ("HWND"), its frames drawn on the
// adaptor's own timer while our message loop runs, and the picture
// screenshot mode writes compared with the CLAP face's of the Linux build
// when the check gives it (as the CLAP face's own Windows test does). Runs
// under Wine with a display; without one Windows makes no window and the
// tests skip.
#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "kit/base/utf8_path.h"
#include "tests/support/png_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/vst3/editor_face.h"

namespace vst3_test {
namespace {

namespace fs = std::filesystem;
using namespace vst3abi;
using test_support::ScopedEnv;

// Screenshot mode for one editor: its 75th frame into `shot`, every frame a
// tick 1/60 s after the last, so the picture is the same on every machine.
struct ShotMode {
  explicit ShotMode(const fs::path& folder, const char* name)
      : shot(folder / (std::string(name) + ".png")),
        frames(folder / (std::string(name) + "-frames")),
        made(fs::create_directories(frames)),
        shotVariable("KIT_SHOT", *kit::utf8FromPath(shot)),
        framesVariable("KIT_SHOT_FRAMES", *kit::utf8FromPath(frames)) {}
  fs::path shot, frames;
  bool made;
  ScopedEnv shotVariable, framesVariable;
};

// Bytes of two pictures that differ by more than a blended edge's last bits.
int differingBytes(const test_support::PngImage& a, const test_support::PngImage& b) {
  int differing = 0;
  for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
    differing += std::abs(int(a.rgba[i]) - int(b.rgba[i])) > 8 ? 1 : 0;
  return differing;
}

struct EditorWin32Test : EditorFace {
  HWND window() const { return static_cast<HWND>(parent->handle()); }
  HWND child() const { return FindWindowExW(window(), nullptr, nullptr, nullptr); }
  test_support::TempFolder folder{"kit-vst3-win32-editor"};
};

TEST_F(EditorWin32Test, EmbedsInTheHostsWindowDrawsOnTheAdaptorsTimerAndShowsWhatTheClapFaceShows) {
  const ShotMode mode(folder.path(), "vst3");
  ASSERT_TRUE(mode.made);
  IEditController* c = plugin->controller();
  view = c->createView(kEditorViewName);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(c->createView(kEditorViewName), nullptr) << "one editor at a time";
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.width(), 1200);
  EXPECT_EQ(size.height(), 640);
  ASSERT_EQ(view->setFrame(&host.frame), kResultOk);
  EXPECT_EQ(view->attached(window(), kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(view->attached(nullptr, kPlatformTypeHWND), kInvalidArgument);
  ASSERT_EQ(view->attached(window(), kPlatformTypeHWND), kResultOk);
  EXPECT_EQ(view->attached(window(), kPlatformTypeHWND), kResultFalse) << "attached twice";
  ASSERT_NE(child(), nullptr) << "a child window in the host's";
  EXPECT_EQ(GetParent(child()), window());
  EXPECT_EQ(parent->childWidth(), 1200);
  EXPECT_EQ(parent->childHeight(), 640);

  // Nothing but the host's message loop drives the editor: the adaptor's
  // own timer does, as the loop delivers its messages.
  ASSERT_TRUE(host.loop.runUntil([&] { return fs::exists(mode.shot); }, std::chrono::seconds(20)))
      << "the editor draws on the adaptor's timer";
  const test_support::PngImage image = test_support::loadPng(mode.shot);
  ASSERT_EQ(image.width, 1200);
  ASSERT_EQ(image.height, 640);
  EXPECT_EQ(image.at(600, 47), 0x2F2B28u) << "the header's rule";
  if (const char* keep = std::getenv("KIT_WINDOWS_VST3_SHOT_KEEP")) {
    std::error_code ignored;
    fs::copy_file(mode.shot, kit::pathFromUtf8(keep), fs::copy_options::overwrite_existing, ignored);
  }
  // The CLAP face's picture of the same editor from the Linux build
  // (vexa-editor --silent with the same variables writes it). Text and
  // curves are drawn by the same code on the same software rasteriser; what
  // may differ is the last bit of a blended edge.
  if (const char* reference = std::getenv("KIT_LINUX_SHOT")) {
    const test_support::PngImage clap = test_support::loadPng(kit::pathFromUtf8(reference));
    ASSERT_EQ(clap.width, image.width);
    ASSERT_EQ(clap.height, image.height);
    EXPECT_LT(differingBytes(image, clap), static_cast<int>(image.rgba.size() / 1000))
        << "more than 0.1 % of the bytes differ from the CLAP face's";
  }

  // Removed, the child goes; attached again, it comes back.
  ASSERT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(child(), nullptr);
  EXPECT_EQ(view->removed(), kResultFalse);
  ASSERT_EQ(view->attached(window(), kPlatformTypeHWND), kResultOk);
  EXPECT_NE(child(), nullptr);
  ASSERT_EQ(view->removed(), kResultOk);
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
  view = nullptr;
  EXPECT_EQ(host.frame.refs.count(), 0u);
  view = c->createView(kEditorViewName);
  EXPECT_NE(view, nullptr) << "and a new one can come";
}

}  // namespace
}  // namespace vst3_test
