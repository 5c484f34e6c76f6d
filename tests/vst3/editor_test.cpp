// The editor through the VST 3 face, embedded in an X11 parent of the
// test's own under a private virtual display: the view and its frame, the
// plug-in's timers on the host's run loop, a screenshot compared with the
// CLAP face's editor, resizes from either side, edits from the editor
// reaching the host's component handler, and the host's context-menu rows.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "kit/shot/png_file.h"
#include "tests/editor/editor_session.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_folder.h"
#include "tests/vst3/vexa_suite.h"
#include "tools/vst3host/audio_block.h"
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
constexpr unsigned kParentWidth = 1236, kParentHeight = 720;  // the screen is 1280 x 800
constexpr std::uint32_t kBackground = 0x121110;
constexpr float kWidthKnobX = 1048, kWidthKnobY = 570;  // the Output section's Width knob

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

struct EditorTest : VexaSuite<> {
  void SetUp() override {
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no display";
    plugin = create();
    ASSERT_NE(plugin, nullptr);
  }
  void TearDown() override {
    close();
    plugin.reset();
    if (parent) XDestroyWindow(window_test::testDisplay(), parent);
    if (window_test::testDisplay()) {
      XSync(window_test::testDisplay(), False);
      window_test::movePointer(1, 1);
    }
  }
  // createView, the frame, a parent window, attached, and ticks until the
  // first frame is on screen.
  void open() {
    view = plugin->controller()->createView(kEditorViewName);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&host.frame), kResultOk);
    if (!parent) parent = window_test::makeHostWindow(kParentX, kParentY, kParentWidth, kParentHeight);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID),
              kResultOk);
    ticks(6);
  }
  void close() {
    if (!view) return;
    view->removed();
    view->setFrame(nullptr);
    view->release();
    view = nullptr;
  }
  // One tick of the host's run loop per call, with the display caught up;
  // a processing host also runs a block on each.
  void ticks(int count) {
    for (int i = 0; i < count; ++i) {
      XSync(window_test::testDisplay(), False);
      host.loop.fireTimers();
      if (processing) processBlock();
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
  }
  // A block as a DAW runs it: the edits the host was told of since the last
  // block come back as parameter changes.
  void processBlock() {
    changes.clear();
    for (std::size_t i = echoed; i < host.handler.edits.size(); ++i) {
      const vst3host::Edit& e = host.handler.edits[i];
      if (e.kind == vst3host::Edit::Perform) changes.add(e.id, 0, e.value);
    }
    echoed = host.handler.edits.size();
    audio.setChanges(&changes);
    plugin->processor()->process(audio.data());
  }
  void moveTo(float x, float y) {
    window_test::movePointer(kParentX + static_cast<int>(x), kParentY + static_cast<int>(y));
    ticks(1);
  }
  void button(unsigned b, bool down) {
    window_test::pressButton(b, down);
    ticks(1);
  }
  void drag(float x, float fromY, float toY, int steps) {
    moveTo(x, fromY);
    button(1, true);
    for (int i = 1; i <= steps; ++i) moveTo(x, fromY + (toY - fromY) * static_cast<float>(i) / steps);
    button(1, false);
    ticks(2);
  }
  std::uint32_t pixel(int x, int y) { return grab(kParentX + x, kParentY + y, 1, 1).at(0); }
  ::Window child() {
    ::Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    XSync(window_test::testDisplay(), False);
    if (!XQueryTree(window_test::testDisplay(), parent, &root, &up, &children, &count)) return 0;
    const ::Window first = count > 0 ? children[0] : 0;
    if (children) XFree(children);
    return first;
  }

  std::unique_ptr<vst3host::Plugin> plugin;
  IPlugView* view = nullptr;
  ::Window parent = 0;
  bool processing = false;
  vst3host::AudioBlock audio = vst3host::AudioBlock::stereo(256);
  vst3host::ParameterChanges changes;
  std::size_t echoed = 0;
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
  parent = window_test::makeHostWindow(kParentX, kParentY, kParentWidth, kParentHeight);
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeHWND), kResultFalse);
  EXPECT_EQ(view->attached(nullptr, kPlatformTypeX11EmbedWindowID), kInvalidArgument);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultFalse)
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
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID), kResultOk);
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

TEST_F(EditorTest, ResizesFromTheHostAndFromThePlugIn) {
  open();
  ViewRect wanted{0, 0, 100, 100};
  ASSERT_EQ(view->checkSizeConstraint(&wanted), kResultTrue);
  EXPECT_EQ(wanted.width(), 1200) << "the minimum size";
  EXPECT_EQ(wanted.height(), 560);
  EXPECT_EQ(view->checkSizeConstraint(nullptr), kInvalidArgument);

  ViewRect bigger{0, 0, 1220, 660};
  ASSERT_EQ(view->onSize(&bigger), kResultOk);
  ticks(3);
  ViewRect now{};
  ASSERT_EQ(view->getSize(&now), kResultOk);
  EXPECT_EQ(now.width(), 1220);
  EXPECT_EQ(now.height(), 660);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(window_test::testDisplay(), child(), &a));
  EXPECT_EQ(a.width, 1220);
  EXPECT_EQ(a.height, 660);
  EXPECT_EQ(view->onSize(nullptr), kInvalidArgument);

  // The zoom button: the plug-in asks the frame, which gives the view the
  // new size at once.
  window_test::movePointer(kParentX + 1220 - 44, kParentY + 24);
  ticks(1);
  button(1, true);
  button(1, false);
  ticks(2);
  ASSERT_EQ(host.frame.resizes.size(), 1u);
  EXPECT_EQ(host.frame.resizes[0].width(), 1830);
  EXPECT_EQ(host.frame.resizes[0].height(), 990);
  ASSERT_EQ(view->getSize(&now), kResultOk);
  EXPECT_EQ(now.width(), 1830);
  EXPECT_EQ(now.height(), 990);
}

TEST_F(EditorTest, EditsInTheEditorReachTheHostWhetherItProcessesOrNot) {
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
    moveTo(kWidthKnobX, kWidthKnobY - 8.0f * static_cast<float>(i));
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

TEST_F(EditorTest, TheHostsOwnRowsJoinTheEditorsContextMenu) {
  host.handler.menuRows = {{"Automate \"Amount\"", 77, 0}};
  open();
  // Band 1's Amount knob, near its top so that the menu opens below.
  const float x = 58, y = 530;
  moveTo(x, y);
  button(3, true);
  button(3, false);
  ticks(2);
  ASSERT_EQ(host.handler.menusFor.size(), 1u);
  EXPECT_EQ(host.handler.menusFor[0], std::optional<ParamID>(6));
  EXPECT_EQ(host.handler.menuViews[0], view);
  // Rows from the menu's top: its margin, "Reset to", a separator, the host's row.
  moveTo(x + 40, y + 5 + 26 + 9 + 13);
  button(1, true);
  button(1, false);
  ticks(2);
  EXPECT_EQ(host.handler.target.executed, std::vector<int32>{77});
  close();
  EXPECT_EQ(vst3host::ContextMenu::alive(), 0) << "the host's menu is given back";
}

}  // namespace
}  // namespace vst3_test
