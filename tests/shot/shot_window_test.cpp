// The editor window in screenshot mode: each variable's file appears after
// exactly the frame it names, the mark is exported at the first frame, and
// the statistics line is printed when the window goes. Vexa's editor in a
// top-level window on a private virtual display.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "kit/draw/theme.h"
#include "kit/glyph/mark_svg.h"
#include "kit/ui/controls/knob.h"
#include "kit/ui/param_menu.h"
#include "kit/ui/presets/preset_bar.h"
#include "kit/ui/view.h"
#include "kit/ui/window.h"
#include "platform/window/window.h"
#include "tests/shot/shot_image.h"
#include "tests/window/window_test_support.h"
#include "vexa/tables/mark.h"
#include "vexa/vexa.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAllVariables[] = {"KIT_SHOT",      "KIT_SHOT_FRAMES",  "KIT_SHOT_LOGO",
                                         "KIT_SHOT_MENU", "KIT_SHOT_HELP",    "KIT_SHOT_EDIT",
                                         "KIT_SHOT_BROWSER", "KIT_SHOT_RESIZED", "KIT_SHOT_LAYOUT"};

void clearVariables() {
  for (const char* name : kAllVariables) unsetenv(name);
}

// Draws n frames, one at a time, as expose events do; false if a frame did
// not come.
bool drawFrames(kit::ui::Window& window, int n) {
  for (int i = 0; i < n; ++i) {
    const std::uint32_t before = window.frameCount();
    for (int tries = 0; tries < 100 && window.frameCount() == before; ++tries) {
      window.nativeWindow().postRedisplay();
      window.nativeWindow().processEvents();
    }
    if (window.frameCount() != before + 1) return false;
  }
  return true;
}

// A product whose layout revision the test moves, as a product that adds a
// panel at run time would.
class RevisedProduct final : public kit::Plugin {
 public:
  explicit RevisedProduct(const clapabi::Host* host);
  void activate(double) override {}
  void process(const kit::ProcessContext&) override {}
  kit::Size defaultSize() const override { return {400, 300}; }
  void buildView(kit::ui::View&) override {}
  std::int32_t layoutRevision() const override { return revision; }
  std::int32_t revision = 0;
};

const kit::ParamInfo kRevisedTable[] = {
    {0, "gain", "Gain", kit::Unit::Percent, 0, 100, 50, {}, false, false, "", false, {}}};
constexpr clapabi::PluginDescriptor kRevisedDescriptor{
    clapabi::kVersion, "test.revised", "Revised", "Velmo", "", "", "", "0.1", "", nullptr};

RevisedProduct::RevisedProduct(const clapabi::Host* host)
    : kit::Plugin(host, &kRevisedDescriptor, kRevisedTable) {}

class ShotWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    clearVariables();
    setenv("KIT_PRESETS", (folder / "presets").c_str(), 1);
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no display";
  }
  void TearDown() override {
    window.reset();
    clearVariables();
  }
  void set(const char* name, const fs::path& value) { setenv(name, value.c_str(), 1); }

  // Vexa's editor, shown and drawing; false skips the test.
  bool open(kit::Plugin& plugin, double zoom = 1) {
    window = std::make_unique<kit::ui::Window>(plugin, zoom);
    if (!window->attach(0) || !window->drawing()) return false;
    window->show();
    return true;
  }
  std::unique_ptr<vexa::Vexa> makeVexa() {
    auto plugin = std::make_unique<vexa::Vexa>(nullptr);
    plugin->setThemeName("caldo");
    plugin->setMark(vexa::mark());
    return plugin;
  }

  shottest::TempFolder folder{"kit-shot-window"};
  std::unique_ptr<kit::ui::Window> window;
};

#define OPEN_OR_SKIP(plugin)                                                \
  do {                                                                      \
    if (!open(plugin)) GTEST_SKIP() << "no OpenGL 3.3 core context";        \
  } while (0)

TEST_F(ShotWindow, TheSettledShotIsTheSeventyFifthFrameOfTheNumberedOnes) {
  const fs::path frames = folder / "frames";
  fs::create_directories(frames);
  set("KIT_SHOT", folder / "settled.png");
  set("KIT_SHOT_FRAMES", frames);
  auto plugin = makeVexa();
  OPEN_OR_SKIP(*plugin);

  ASSERT_TRUE(drawFrames(*window, 74));
  EXPECT_FALSE(fs::exists(folder / "settled.png"));
  EXPECT_TRUE(fs::exists(frames / "frame-00001.png"));
  EXPECT_TRUE(fs::exists(frames / "frame-00074.png"));
  EXPECT_FALSE(fs::exists(frames / "frame-00075.png"));
  ASSERT_TRUE(drawFrames(*window, 1));
  const std::string settled = shottest::fileBytes(folder / "settled.png");
  ASSERT_FALSE(settled.empty());
  EXPECT_EQ(settled, shottest::fileBytes(frames / "frame-00075.png")) << "the same frame, the same file";
  const shottest::Image image = shottest::loadPng(folder / "settled.png");
  EXPECT_EQ(image.width, 1200);
  EXPECT_EQ(image.height, 640);
  EXPECT_EQ(image.channels, 4);
  // The editor's top row first: the header's background up there, the
  // size grip's strokes in the bottom-right corner.
  EXPECT_EQ(image.at(600, 2).r, 0x12);
  EXPECT_EQ(image.at(600, 2).g, 0x11);

  ASSERT_TRUE(drawFrames(*window, 10));
  EXPECT_EQ(shottest::fileBytes(folder / "settled.png"), settled) << "written once";
  EXPECT_TRUE(fs::exists(frames / "frame-00085.png"));
}

TEST_F(ShotWindow, WithAFramesFolderEveryTickDrawsAFrame) {
  fs::create_directories(folder / "frames");
  set("KIT_SHOT_FRAMES", folder / "frames");
  auto plugin = makeVexa();
  OPEN_OR_SKIP(*plugin);
  // Every tick asks for a frame, even with nothing changing.
  ASSERT_TRUE(drawFrames(*window, 3));
  EXPECT_FALSE(window->dirty());
  const std::uint32_t before = window->frameCount();
  for (int i = 0; i < 5; ++i) {
    window->tick();
    window->nativeWindow().processEvents();
  }
  EXPECT_GE(window->frameCount(), before + 4);
}

// Each state is written on its second frame, once per opening.
TEST_F(ShotWindow, MenuHelpEntryAndBrowserAreShotOnTheirSecondFrame) {
  struct Case {
    const char* variable;
    void (*enter)(kit::ui::View&, kit::Plugin&);
    void (*leave)(kit::ui::View&);
  };
  static const auto barName = [](kit::ui::View& view) {
    for (const auto& w : view.widgets())
      if (auto* bar = dynamic_cast<kit::ui::PresetBar*>(w.get())) {
        const kit::ui::Rect name = kit::ui::presetBarLayout(bar->rect(), true).name;
        return kit::ui::Point{name.x + name.width / 2, name.y + name.height / 2};
      }
    return kit::ui::Point{-1, -1};
  };
  const Case cases[] = {
      {"KIT_SHOT_MENU",
       [](kit::ui::View& view, kit::Plugin& plugin) {
         view.openMenu(kit::ui::paramMenu(plugin, 6), {300, 500});
       },
       [](kit::ui::View& view) { view.closeMenu(); }},
      {"KIT_SHOT_HELP", [](kit::ui::View& view, kit::Plugin&) { view.setHelpMode(true); },
       [](kit::ui::View& view) { view.setHelpMode(false); }},
      {"KIT_SHOT_EDIT",
       [](kit::ui::View& view, kit::Plugin&) {
         for (const auto& w : view.widgets())
           if (auto* knob = dynamic_cast<kit::ui::Knob*>(w.get())) return view.startEntry(*knob);
       },
       [](kit::ui::View& view) { view.keyPress(kit::ui::Key::Escape); }},
      {"KIT_SHOT_BROWSER",
       [](kit::ui::View& view, kit::Plugin&) {
         view.pointerDown(barName(view), false, false);
         view.pointerUp();
       },
       [](kit::ui::View& view) {
         view.pointerDown(barName(view), false, false);
         view.pointerUp();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    clearVariables();
    const fs::path shot = folder / (std::string(c.variable) + ".png");
    set(c.variable, shot);
    auto plugin = makeVexa();
    window.reset();
    OPEN_OR_SKIP(*plugin);
    ASSERT_TRUE(drawFrames(*window, 3));
    for (int opening = 0; opening < 2; ++opening) {
      c.enter(window->view(), *plugin);
      ASSERT_TRUE(drawFrames(*window, 1));
      EXPECT_FALSE(fs::exists(shot)) << "opening " << opening << ", first frame";
      ASSERT_TRUE(drawFrames(*window, 1));
      ASSERT_TRUE(fs::exists(shot)) << "opening " << opening << ", second frame";
      EXPECT_EQ(shottest::loadPng(shot).width, 1200);
      fs::remove(shot);
      ASSERT_TRUE(drawFrames(*window, 4));
      EXPECT_FALSE(fs::exists(shot)) << "opening " << opening << ", later frames";
      c.leave(window->view());
      ASSERT_TRUE(drawFrames(*window, 2));
      EXPECT_FALSE(fs::exists(shot)) << "opening " << opening << ", closed";
    }
  }
}

TEST_F(ShotWindow, ANewSizeIsShotOnTheNextFrame) {
  const fs::path shot = folder / "resized.png";
  set("KIT_SHOT_RESIZED", shot);
  auto plugin = makeVexa();
  OPEN_OR_SKIP(*plugin);
  ASSERT_TRUE(drawFrames(*window, 3));
  EXPECT_FALSE(fs::exists(shot)) << "no resize yet";
  ASSERT_TRUE(window->setSize(1300, 700));
  ASSERT_TRUE(drawFrames(*window, 1));
  const shottest::Image image = shottest::loadPng(shot);
  EXPECT_EQ(image.width, 1300);
  EXPECT_EQ(image.height, 700);
  fs::remove(shot);
  ASSERT_TRUE(drawFrames(*window, 5));
  EXPECT_FALSE(fs::exists(shot));
  // The size it has already, and a size it refuses: no new size, no shot.
  EXPECT_TRUE(window->setSize(1300, 700));
  EXPECT_FALSE(window->setSize(1000, 700));
  ASSERT_TRUE(drawFrames(*window, 2));
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(ShotWindow, ARebuildForANewLayoutIsShotOnItsFirstAndFortiethFrame) {
  const fs::path shot = folder / "layout.png";
  set("KIT_SHOT_LAYOUT", shot);
  RevisedProduct plugin(nullptr);
  OPEN_OR_SKIP(plugin);
  ASSERT_TRUE(drawFrames(*window, 3));
  plugin.revision = 1;
  window->tick();  // notices the revision and rebuilds
  EXPECT_FALSE(fs::exists(shot));
  ASSERT_TRUE(drawFrames(*window, 1));
  EXPECT_TRUE(fs::exists(shot)) << "first frame after the rebuild";
  fs::remove(shot);
  ASSERT_TRUE(drawFrames(*window, 38));
  EXPECT_FALSE(fs::exists(shot));
  ASSERT_TRUE(drawFrames(*window, 1));
  EXPECT_TRUE(fs::exists(shot)) << "fortieth frame after the rebuild";
  fs::remove(shot);
  ASSERT_TRUE(drawFrames(*window, 50));
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(ShotWindow, TheMarkIsExportedAtTheFirstFrameOnly) {
  const fs::path prefix = folder / "mark";
  set("KIT_SHOT_LOGO", prefix);
  auto plugin = makeVexa();
  OPEN_OR_SKIP(*plugin);
  ASSERT_TRUE(drawFrames(*window, 1));
  EXPECT_EQ(shottest::fileBytes(prefix.string() + ".svg"), kit::glyph::markSvg(vexa::mark(), 0xEDB793));
  EXPECT_EQ(shottest::loadPng(prefix.string() + ".png").width, 256);
  EXPECT_EQ(shottest::loadPng(prefix.string() + "-dark.png").width, 256);
  // The frame itself is drawn as ever after the export.
  EXPECT_TRUE(window->drawing());
  fs::remove(prefix.string() + ".svg");
  ASSERT_TRUE(drawFrames(*window, 3));
  EXPECT_FALSE(fs::exists(prefix.string() + ".svg"));
}

// Runs `close` with standard output going to a file; returns what it printed.
std::string printedBy(const std::function<void()>& close, const fs::path& file) {
  std::fflush(stdout);
  const int saved = dup(1);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, 1);
  close();
  std::fflush(stdout);
  dup2(saved, 1);
  ::close(fd);
  ::close(saved);
  return shottest::fileBytes(file);
}

TEST_F(ShotWindow, TheStatisticsLineIsPrintedAtCloseWithKitShotAlone) {
  auto plugin = makeVexa();
  OPEN_OR_SKIP(*plugin);
  ASSERT_TRUE(drawFrames(*window, 20));
  EXPECT_EQ(printedBy([&] { window.reset(); }, folder / "quiet.txt"), "") << "without KIT_SHOT";

  set("KIT_SHOT", folder / "never.png");
  OPEN_OR_SKIP(*plugin);
  ASSERT_TRUE(drawFrames(*window, 50));
  const std::string line = printedBy([&] { window.reset(); }, folder / "line.txt");
  EXPECT_TRUE(shottest::isStatisticsLine(line)) << line;
  EXPECT_FALSE(shottest::isStatisticsLine(line + line)) << "printed once";
  EXPECT_FALSE(fs::exists(folder / "never.png")) << "closed after 50 frames";
}

}  // namespace
