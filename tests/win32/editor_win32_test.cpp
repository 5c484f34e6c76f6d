// The module's editor on Windows, as a Windows host shows it: the DLL loaded
// through clap_entry, its editor embedded as a child of a window of ours,
// driven by our timer and message loop, given input as window messages, and
// checked through its child window, what reaches the host, and the picture
// screenshot mode writes, compared with the Linux build's. Runs under Wine
// with a display; without one Windows can make no window and the tests skip.
#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "kit/base/utf8_path.h"
#include "platform/window/clipboard.h"
#include "tests/support/files.h"
#include "tests/support/png_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScopedEnv;

// A host's own top-level window, larger than the editor.
HWND makeHostWindow(int width, int height) {
  static const wchar_t* kClass = [] {
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"kit-test-host";
    RegisterClassW(&c);
    return L"kit-test-host";
  }();
  return CreateWindowExW(0, kClass, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, width,
                         height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

class EditorWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = makeHostWindow(1400, 900);
    if (parent_ == nullptr) GTEST_SKIP() << "no display: Windows makes no window (error " << GetLastError() << ")";
    ASSERT_TRUE(folder_.ok());
    module_ = host::Module::load(VEXA_MODULE, error_);
    ASSERT_NE(module_, nullptr) << error_;
    instance_ = host::Instance::create(*module_, host_, module_->descriptors().at(0)->id, error_);
    ASSERT_NE(instance_, nullptr) << error_;
  }
  void TearDown() override {
    if (instance_ != nullptr) instance_->guiDestroy();
    instance_.reset();
    module_.reset();
    if (parent_ != nullptr) DestroyWindow(parent_);
  }

  // One host timer tick, with the thread's messages handled first as a
  // host's message loop does.
  void tick() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    host_.fireTimers();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  bool ticksUntil(const std::function<bool()>& done, int maxTicks = 600) {
    for (int i = 0; i < maxTicks && !done(); ++i) tick();
    return done();
  }

  bool open() {
    if (!instance_->guiCreate("win32", false)) return false;
    clapabi::Window window{};
    window.api = "win32";
    window.win32 = parent_;
    if (!instance_->guiSetParent(window)) return false;
    instance_->guiShow();
    return true;
  }
  HWND child() const { return FindWindowExW(parent_, nullptr, nullptr, nullptr); }
  SIZE childSize() const {
    RECT r{};
    GetClientRect(child(), &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  void click(int x, int y) {
    PostMessageW(child(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    PostMessageW(child(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    tick();
    PostMessageW(child(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    tick();
    tick();
  }

  test_support::TempFolder folder_{"kit-win32-editor"};
  host::Host host_;
  std::string error_;
  std::unique_ptr<host::Module> module_;
  std::unique_ptr<host::Instance> instance_;
  HWND parent_ = nullptr;
};

TEST_F(EditorWin32Test, OffersOnlyEmbeddedWin32Windows) {
  EXPECT_TRUE(instance_->guiIsApiSupported("win32", false));
  EXPECT_FALSE(instance_->guiIsApiSupported("win32", true)) << "never floating";
  EXPECT_FALSE(instance_->guiIsApiSupported("x11", false));
  const auto preferred = instance_->guiPreferredApi();
  ASSERT_TRUE(preferred);
  EXPECT_EQ(preferred->first, "win32");
  EXPECT_FALSE(preferred->second);

  // A parent that is no window is refused, and the editor stays inert.
  ASSERT_TRUE(instance_->guiCreate("win32", false));
  clapabi::Window bogus{};
  bogus.api = "win32";
  bogus.win32 = reinterpret_cast<void*>(std::uintptr_t{0x7ffff0});
  EXPECT_FALSE(instance_->guiSetParent(bogus));
  instance_->guiDestroy();
  EXPECT_TRUE(host_.timers().active.empty());
}

// Open, draw, resize, input and close, with the screenshot mode's picture
// and the mark's SVG along the way.
TEST_F(EditorWin32Test, OpensDrawsResizesTakesInputAndCloses) {
  const fs::path shot = folder_.path() / "editor.png";
  const fs::path logo = folder_.path() / "mark";
  ScopedEnv shotVariable("KIT_SHOT", *kit::utf8FromPath(shot));
  ScopedEnv logoVariable("KIT_SHOT_LOGO", *kit::utf8FromPath(logo));
  // A frames folder makes every tick a frame, each 1/60 s apart: the 75th
  // is the same picture on every machine.
  const fs::path frames = folder_.path() / "frames";
  fs::create_directories(frames);
  ScopedEnv framesVariable("KIT_SHOT_FRAMES", *kit::utf8FromPath(frames));
  ASSERT_TRUE(open());
  ASSERT_NE(child(), nullptr) << "a child window in the host's";
  EXPECT_EQ(GetParent(child()), parent_);
  EXPECT_EQ(childSize().cx, 1200);
  EXPECT_EQ(childSize().cy, 640);

  // Screenshot mode writes the 75th frame (and every frame into the folder).
  ASSERT_TRUE(ticksUntil([&] { return fs::exists(shot); })) << "the editor draws on its timer";
  const test_support::PngImage image = test_support::loadPng(shot);
  ASSERT_EQ(image.width, 1200);
  ASSERT_EQ(image.height, 640);
  EXPECT_EQ(image.at(600, 47), 0x2F2B28u) << "the header's rule";

  // The mark's SVG is written in text mode: Windows line ends throughout.
  const auto svg = test_support::fileBytes(logo.string() + ".svg");
  ASSERT_TRUE(svg);
  EXPECT_NE(svg->find("</svg>\r\n"), std::string::npos);
  for (std::size_t i = svg->find('\n'); i != std::string::npos; i = svg->find('\n', i + 1))
    ASSERT_TRUE(i > 0 && (*svg)[i - 1] == '\r') << "a bare line feed at " << i;

  // Kept for a person to look at, when asked for.
  if (const char* keep = std::getenv("KIT_WINDOWS_SHOT_KEEP")) {
    std::error_code ignored;
    fs::copy_file(shot, kit::pathFromUtf8(keep), fs::copy_options::overwrite_existing, ignored);
  }
  // The Linux build's picture of the same editor, when the test is given it
  // (vexa-editor --silent with the same variables writes it).
  if (const char* reference = std::getenv("KIT_LINUX_SHOT")) {
    const test_support::PngImage linux = test_support::loadPng(kit::pathFromUtf8(reference));
    ASSERT_EQ(linux.width, image.width);
    ASSERT_EQ(linux.height, image.height);
    // Text and curves are drawn by the same code on the same software
    // rasteriser; what may differ is the last bit of a blended edge.
    int differing = 0;
    for (std::size_t i = 0; i < image.rgba.size(); ++i)
      differing += std::abs(int(image.rgba[i]) - int(linux.rgba[i])) > 8 ? 1 : 0;
    EXPECT_LT(differing, static_cast<int>(image.rgba.size() / 1000)) << "more than 0.1 % of the bytes differ";
  }

  // The host sets a new size: the child follows before the next frame.
  ASSERT_TRUE(instance_->guiSetSize(1300, 700));
  tick();
  EXPECT_EQ(childSize().cx, 1300);
  EXPECT_EQ(childSize().cy, 700);
  EXPECT_EQ(instance_->guiSize()->first, 1300u);

  // Input as window messages: the zoom button asks the host for 150 %.
  const int requests = host_.gui().resizeRequests;
  click(1300 - 44, 24);
  EXPECT_EQ(host_.gui().resizeRequests, requests + 1);
  EXPECT_EQ(host_.gui().lastWidth, 1950u);
  const std::string state = instance_->saveState().value_or("");
  EXPECT_NE(state.find("\nui.zoom=1.5\n"), std::string::npos) << state;

  // Closing takes the child and the timer away.
  const HWND editor = child();
  instance_->guiDestroy();
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_TRUE(host_.timers().active.empty());
  EXPECT_TRUE(host_.misuse().empty());
}

// The clipboard's Unicode text, read as the editor reads it for Ctrl+V:
// UTF-16 turned into UTF-8, never through the code page.
TEST_F(EditorWin32Test, ClipboardUnicodeTextComesAsUtf8) {
  auto put = [](const wchar_t* text, std::size_t bytes) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(data), text, bytes);
    GlobalUnlock(data);
    const bool set = SetClipboardData(CF_UNICODETEXT, data) != nullptr;
    CloseClipboard();
    return set;
  };
  const wchar_t text[] = L"Caf\u00e9 pad \U0001F3B5";
  ASSERT_TRUE(put(text, sizeof text));
  EXPECT_EQ(native::clipboardText(std::chrono::milliseconds(200)), "Caf\xC3\xA9 pad \xF0\x9F\x8E\xB5");
  const wchar_t empty[] = L"";
  ASSERT_TRUE(put(empty, sizeof empty));
  EXPECT_EQ(native::clipboardText(std::chrono::milliseconds(200)), "");
  // Held open by another program: no text, and no wait.
  ASSERT_TRUE(put(text, sizeof text));
  ASSERT_TRUE(OpenClipboard(parent_));
  EXPECT_EQ(native::clipboardText(std::chrono::milliseconds(200)), "");
  CloseClipboard();
}

}  // namespace
