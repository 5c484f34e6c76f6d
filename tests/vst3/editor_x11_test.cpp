// The editor through the VST 3 face on Linux, embedded in an X11 parent of
// the test's own under a private virtual display: the view and its frame,
// the plug-in's timers on the host's run loops, and a screenshot compared
// with the CLAP face's editor.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "kit/shot/png_file.h"
#include "tests/editor/editor_session.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_folder.h"
#include "tests/vst3/editor_face.h"
// The X headers' macros (None, Status, ...) come after every name they
// would clash with.
#include "tests/window/window_test_support.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vst3_test {
namespace {

using namespace vst3abi;

constexpr int kParentX = editor_test::EditorSession::kParentX;
constexpr int kParentY = editor_test::EditorSession::kParentY;
constexpr unsigned kParentWidth = 1236, kParentHeight = 720;  // as editor_parent_x11.cpp has it
constexpr std::uint32_t kBackground = 0x121110;

// The screen's pixels of a rectangle as 0xRRGGBB, top row first.
std::vector<std::uint32_t> grab(int x, int y, int width, int height) {
  Display* d = window_test::testDisplay();
  XSync(d, False);
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  std::vector<std::uint32_t> out;
  if (!image) return out;
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col)
      out.push_back(static_cast<std::uint32_t>(XGetPixel(image, col, row) & 0xFFFFFF));
  XDestroyImage(image);
  return out;
}

bool writeScreenshot(const std::filesystem::path& file, const std::vector<std::uint32_t>& pixels,
                     int width, int height) {
  std::vector<std::uint8_t> rgba;
  for (std::uint32_t p : pixels) {
    rgba.push_back(static_cast<std::uint8_t>(p >> 16));
    rgba.push_back(static_cast<std::uint8_t>(p >> 8));
    rgba.push_back(static_cast<std::uint8_t>(p));
    rgba.push_back(255);
  }
  return kit::shot::writePng(file.string(), rgba, width, height);
}

struct EditorTest : EditorFace {
  ::Window window() const { return reinterpret_cast<::Window>(parent->handle()); }
  ::Window child() const {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    XSync(window_test::testDisplay(), False);
    if (!XQueryTree(window_test::testDisplay(), window(), &root, &up, &children, &count)) return 0;
    const ::Window first = count > 0 ? children[0] : 0;
    if (children) XFree(children);
    return first;
  }
  std::uint32_t pixel(int x, int y) { return grab(kParentX + x, kParentY + y, 1, 1).at(0); }
};

TEST_F(EditorTest, EmbedsInTheX11ParentRunsOnTheHostsRunLoopAndGoesCleanly) {
  IEditController* c = plugin->controller();
  EXPECT_EQ(c->createView("somethingelse"), nullptr);
  EXPECT_EQ(c->createView(nullptr), nullptr);
  view = c->createView(kEditorViewName);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(c->createView(kEditorViewName), nullptr) << "one editor at a time";
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
  void* scale = nullptr;
  ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::kIid.bytes, &scale), kResultOk);
  EXPECT_EQ(static_cast<IPlugViewContentScaleSupport*>(scale)->setContentScaleFactor(2), kResultFalse)
      << "the editor keeps its own zoom";
  static_cast<IPlugViewContentScaleSupport*>(scale)->release();

  // The host asks the size before it makes a parent.
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultOk);
  EXPECT_EQ(size.width(), 1200);
  EXPECT_EQ(size.height(), 640);
  EXPECT_EQ(view->canResize(), kResultTrue);

  // The timers run on the context's run loop until the frame offers one,
  // and move to the frame's while it has the view.
  vst3host::RunLoop frameLoop;
  vst3host::PlugFrame frame(&frameLoop);
  EXPECT_EQ(host.loop.periods(), (std::vector<std::uint64_t>{16, 16})) << "the adaptor's, the editor's";
  ASSERT_EQ(view->setFrame(&frame), kResultOk);
  EXPECT_EQ(host.loop.timerCount(), 0u);
  EXPECT_EQ(frameLoop.timerCount(), 2u);
  void* const hostWindow = parent->handle();
  EXPECT_EQ(view->attached(hostWindow, kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
  ASSERT_EQ(view->attached(hostWindow, kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_EQ(view->attached(hostWindow, kPlatformTypeX11EmbedWindowID), kResultFalse)
      << "attached twice";
  EXPECT_NE(child(), ::Window{0});
  bool drawn = false;
  for (int i = 0; i < 200 && !drawn; ++i) {
    XSync(window_test::testDisplay(), False);
    frameLoop.fireTimers();
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    drawn = pixel(600, 47) == 0x2F2B28u;  // the header's rule
  }
  ASSERT_TRUE(drawn) << "the first frame reaches the screen";

  // The screenshot, kept as a picture and read back.
  const auto shot = grab(kParentX, kParentY, 1200, 640);
  ASSERT_EQ(shot.size(), 1200u * 640u);
  test_support::TempFolder folder;
  const std::filesystem::path file = folder.path() / "vst3-editor.png";
  ASSERT_TRUE(writeScreenshot(file, shot, 1200, 640));
  if (const char* keep = std::getenv("KIT_VST3_SCREENSHOT"))
    writeScreenshot(keep, shot, 1200, 640);
  const test_support::PngImage png = test_support::loadPng(file);
  ASSERT_EQ(png.width, 1200);
  ASSERT_EQ(png.height, 640);
  EXPECT_EQ(png.at(600, 47), 0x2F2B28u);
  int lit = 0;
  for (int x = 16; x < 260; x += 2)
    for (int y = 8; y < 40; y += 2) lit += png.at(x, y) != kBackground ? 1 : 0;
  EXPECT_GT(lit, 40) << "the mark and the wordmark";

  // Removed and attached again, as some hosts do when they move a view,
  // the editor comes back.
  ASSERT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(child(), ::Window{0});
  EXPECT_EQ(frameLoop.timerCount(), 1u);
  ASSERT_EQ(view->attached(hostWindow, kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_NE(child(), ::Window{0});
  EXPECT_EQ(frameLoop.timerCount(), 2u);

  // Let go: the window and the editor's timer go, the adaptor's stays and
  // goes back to the context's run loop with the frame.
  ASSERT_EQ(view->removed(), kResultOk);
  EXPECT_EQ(view->removed(), kResultFalse);
  EXPECT_EQ(child(), ::Window{0});
  EXPECT_EQ(frameLoop.timerCount(), 1u);
  view->setFrame(nullptr);
  EXPECT_EQ(frameLoop.timerCount(), 0u);
  EXPECT_EQ(host.loop.timerCount(), 1u);
  EXPECT_EQ(view->release(), 0u);
  view = nullptr;
  EXPECT_EQ(frame.refs.count(), 0u);
  EXPECT_EQ(frameLoop.refs.count(), 0u);
  EXPECT_EQ(frameLoop.failedUnregistrations, 0);
  // And a new one can come.
  view = c->createView(kEditorViewName);
  EXPECT_NE(view, nullptr);
}

TEST_F(EditorTest, ShowsWhatTheClapFaceShows) {
  // The CLAP face's editor first, in the same place, then the VST 3 face's.
  std::vector<std::uint32_t> clapShot;
  {
    editor_test::EditorSession session(KIT_MODULE_PATH);
    ASSERT_TRUE(session.ok()) << session.error;
    ASSERT_TRUE(session.open(kParentWidth, kParentHeight));
    ASSERT_TRUE(session.ticksUntil([&] { return session.pixel(600, 47) == 0x2F2B28u; }));
    session.ticks(20);
    clapShot = grab(kParentX, kParentY, 1200, 640);
  }
  open();
  for (int i = 0; i < 200 && pixel(600, 47) != 0x2F2B28u; ++i) ticks(1);
  ticks(20);
  const auto shot = grab(kParentX, kParentY, 1200, 640);
  ASSERT_EQ(shot.size(), clapShot.size());
  std::size_t same = 0;
  for (std::size_t i = 0; i < shot.size(); ++i) same += shot[i] == clapShot[i] ? 1 : 0;
  EXPECT_EQ(same, shot.size()) << "pixels that differ: " << shot.size() - same;
}

}  // namespace
}  // namespace vst3_test
