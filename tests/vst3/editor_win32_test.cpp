// The editor through the VST 3 face on Windows, as a Windows host shows it:
// the view attached to a window of ours ("HWND"), its frames drawn on the
// adaptor's own timer while our message loop runs, resized from either
// side, given input as window messages (edits and the host's context-menu
// rows reaching the host), and the picture screenshot mode writes compared
// with the CLAP face's of the Linux build when the check gives it (as the
// CLAP face's own Windows test does). Runs under Wine with a display;
// without one Windows makes no window and the tests skip.
#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "kit/base/utf8_path.h"
#include "tests/support/png_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/vst3/vexa_suite.h"

namespace vst3_test {
namespace {

namespace fs = std::filesystem;
using namespace vst3abi;
using test_support::ScopedEnv;

constexpr int kWidthKnobX = 1048, kWidthKnobY = 570;  // the Output section's Width knob

// A host's own top-level window, larger than the editor, made once. It
// stays for the program's life: under Wine without a window manager,
// taking a shown window down waits two seconds for word that never comes,
// while the program's end takes it at once.
HWND hostWindow() {
  static const HWND window = [] {
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"kit-vst3-test-host";
    RegisterClassW(&c);
    return CreateWindowExW(0, c.lpszClassName, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                           0, 1400, 900, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  }();
  return window;
}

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

struct EditorWin32Test : VexaSuite<> {
  void SetUp() override {
    parent = hostWindow();
    if (!parent) GTEST_SKIP() << "no display: Windows makes no window (error " << GetLastError() << ")";
    ASSERT_TRUE(folder.ok());
    plugin = create();
    ASSERT_NE(plugin, nullptr);
  }
  void TearDown() override {
    close();
    plugin.reset();
  }
  void open() {
    view = plugin->controller()->createView(kEditorViewName);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->setFrame(&host.frame), kResultOk);
    ASSERT_EQ(view->attached(parent, kPlatformTypeHWND), kResultOk);
  }
  void close() {
    if (!view) return;
    view->removed();
    view->setFrame(nullptr);
    view->release();
    view = nullptr;
  }
  HWND child() const { return FindWindowExW(parent, nullptr, nullptr, nullptr); }
  SIZE childSize() const {
    RECT r{};
    GetClientRect(child(), &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  // A few turns of the host's loop, each with a timer's message.
  void turns(int count) {
    for (int i = 0; i < count; ++i) host.idle();
  }
  void mouse(UINT message, WPARAM keys, int x, int y) {
    PostMessageW(child(), message, keys, MAKELPARAM(x, y));
    turns(1);
  }

  test_support::TempFolder folder{"kit-vst3-win32-editor"};
  HWND parent = nullptr;
  std::unique_ptr<vst3host::Plugin> plugin;
  IPlugView* view = nullptr;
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
  EXPECT_EQ(view->attached(parent, kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(view->attached(nullptr, kPlatformTypeHWND), kInvalidArgument);
  ASSERT_EQ(view->attached(parent, kPlatformTypeHWND), kResultOk);
  EXPECT_EQ(view->attached(parent, kPlatformTypeHWND), kResultFalse) << "attached twice";
  ASSERT_NE(child(), nullptr) << "a child window in the host's";
  EXPECT_EQ(GetParent(child()), parent);
  EXPECT_EQ(childSize().cx, 1200);
  EXPECT_EQ(childSize().cy, 640);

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
  ASSERT_EQ(view->attached(parent, kPlatformTypeHWND), kResultOk);
  EXPECT_NE(child(), nullptr);
  ASSERT_EQ(view->removed(), kResultOk);
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
  view = nullptr;
  EXPECT_EQ(host.frame.refs.count(), 0u);
  view = c->createView(kEditorViewName);
  EXPECT_NE(view, nullptr) << "and a new one can come";
}

TEST_F(EditorWin32Test, ResizesFromTheHostAndFromThePlugIn) {
  open();
  ViewRect wanted{0, 0, 100, 100};
  ASSERT_EQ(view->checkSizeConstraint(&wanted), kResultTrue);
  EXPECT_EQ(wanted.width(), 1200) << "the minimum size";
  EXPECT_EQ(wanted.height(), 560);

  // The host sets a size: the child follows before the next frame.
  ViewRect bigger{0, 0, 1300, 700};
  ASSERT_EQ(view->onSize(&bigger), kResultOk);
  turns(2);
  EXPECT_EQ(childSize().cx, 1300);
  EXPECT_EQ(childSize().cy, 700);
  ViewRect now{};
  ASSERT_EQ(view->getSize(&now), kResultOk);
  EXPECT_EQ(now.width(), 1300);

  // The zoom button asks the frame for 150 %, which gives it at once.
  mouse(WM_MOUSEMOVE, 0, 1300 - 44, 24);
  mouse(WM_LBUTTONDOWN, MK_LBUTTON, 1300 - 44, 24);
  mouse(WM_LBUTTONUP, 0, 1300 - 44, 24);
  turns(2);
  ASSERT_EQ(host.frame.resizes.size(), 1u);
  EXPECT_EQ(host.frame.resizes[0].width(), 1950);
  EXPECT_EQ(host.frame.resizes[0].height(), 1050);
  ASSERT_EQ(view->getSize(&now), kResultOk);
  EXPECT_EQ(now.width(), 1950);
  turns(2);
  EXPECT_EQ(childSize().cx, 1950);
}

TEST_F(EditorWin32Test, EditsInTheEditorReachTheHostsComponentHandler) {
  open();
  turns(3);
  // A drag up the Width knob, as window messages.
  mouse(WM_MOUSEMOVE, 0, kWidthKnobX, kWidthKnobY);
  mouse(WM_LBUTTONDOWN, MK_LBUTTON, kWidthKnobX, kWidthKnobY);
  for (int i = 1; i <= 6; ++i) mouse(WM_MOUSEMOVE, MK_LBUTTON, kWidthKnobX, kWidthKnobY - 10 * i);
  mouse(WM_LBUTTONUP, 0, kWidthKnobX, kWidthKnobY - 60);
  turns(3);
  const auto& edits = host.handler.edits;
  ASSERT_GE(edits.size(), 3u);
  EXPECT_EQ(edits.front(), (vst3host::Edit{vst3host::Edit::Begin, 0, 0}));
  EXPECT_EQ(edits.back(), (vst3host::Edit{vst3host::Edit::End, 0, 0}));
  double last = -1;
  for (const vst3host::Edit& e : edits)
    if (e.kind == vst3host::Edit::Perform) last = e.value;
  EXPECT_GT(last, 0.0) << "the knob went up";
  EXPECT_EQ(last, plugin->normalised(0));
  EXPECT_TRUE(host.handler.misuse.empty()) << host.handler.misuse.front();
}

TEST_F(EditorWin32Test, TheHostsOwnRowsJoinTheEditorsContextMenu) {
  host.handler.menuRows = {{"Automate \"Amount\"", 77, 0}};
  open();
  turns(3);
  // Band 1's Amount knob, near its top so that the menu opens below.
  const int x = 58, y = 530;
  mouse(WM_MOUSEMOVE, 0, x, y);
  mouse(WM_RBUTTONDOWN, MK_RBUTTON, x, y);
  mouse(WM_RBUTTONUP, 0, x, y);
  turns(2);
  ASSERT_EQ(host.handler.menusFor.size(), 1u);
  EXPECT_EQ(host.handler.menusFor[0], std::optional<ParamID>(6));
  EXPECT_EQ(host.handler.menuViews[0], view);
  // Rows from the menu's top: its margin, "Reset to", a separator, the host's row.
  const int row = y + 5 + 26 + 9 + 13;
  mouse(WM_MOUSEMOVE, 0, x + 40, row);
  mouse(WM_LBUTTONDOWN, MK_LBUTTON, x + 40, row);
  mouse(WM_LBUTTONUP, 0, x + 40, row);
  turns(2);
  EXPECT_EQ(host.handler.target.executed, std::vector<int32>{77});
  close();
  EXPECT_EQ(vst3host::ContextMenu::alive(), 0) << "the host's menu is given back";
}

}  // namespace
}  // namespace vst3_test
