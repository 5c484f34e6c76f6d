// The editor host on its own, with a stand-in editor: what it asks of the
// host when it opens, and how sizes reach the host and the editor.
#include <gtest/gtest.h>

#include <memory>

#include "kit/plugin/editor_host.h"
#include "tests/plugin/test_product.h"
#include "tests/support/scoped_env.h"
#include "tools/host/host.h"

namespace {

using testing_product::FakeEditor;

FakeEditor* made = nullptr;

std::unique_ptr<kit::Editor> makeEditor(kit::Plugin&, double zoom) {
  auto editor = std::make_unique<FakeEditor>();
  editor->setScale(zoom);
  made = editor.get();
  return editor;
}

std::unique_ptr<kit::Editor> makeNothing(kit::Plugin&, double) { return nullptr; }

struct EditorHostTest : ::testing::Test {
  test_support::NoPresetFolder noPresets;
  host::Host host;
  testing_product::Product product{host.clap()};  // what a factory is handed
  kit::EditorHost editors{kit::HostCalls(host.clap())};
};

TEST_F(EditorHostTest, AFactoryThatMakesNoEditorIsRefusedWithoutATimer) {
  EXPECT_FALSE(editors.offered());
  EXPECT_FALSE(editors.open(product, 1));
  editors.install(&makeNothing, nullptr);
  EXPECT_TRUE(editors.offered());
  EXPECT_FALSE(editors.open(product, 1));
  EXPECT_EQ(editors.editor(), nullptr);
  EXPECT_EQ(host.timers().registers, 0);
}

TEST_F(EditorHostTest, TheEditorOpensAtTheZoomAndItsTimerGoesWithIt) {
  editors.install(&makeEditor, nullptr);
  ASSERT_TRUE(editors.open(product, 1.5));
  EXPECT_EQ(made->scale, 1.5);
  EXPECT_EQ(host.timers().active.size(), 1u);
  {
    kit::EditorHost other{kit::HostCalls(host.clap())};
    other.install(&makeEditor, nullptr);
    ASSERT_TRUE(other.open(product, 1));
    EXPECT_EQ(host.timers().active.size(), 2u);
  }
  EXPECT_EQ(host.timers().active.size(), 1u) << "an editor host that goes unregisters its timer";
}

TEST_F(EditorHostTest, SizesAreOfferedInPixelsAndTakenOnlyWithTheHostsConsent) {
  editors.offerSize({1000, 500}, 2);
  editors.showZoom(2);
  EXPECT_EQ(host.gui().resizeRequests, 0) << "no editor, nothing to ask";

  editors.install(&makeEditor, nullptr);
  ASSERT_TRUE(editors.open(product, 1));
  struct Case {
    const char* what;
    kit::Size logical;
    double zoom;
    bool consent;
    std::uint32_t askedW, askedH;  // what the host is asked for
    std::uint32_t width, height;   // the editor's size afterwards
  };
  const Case cases[] = {
      {"half a pixel rounds up", {600.25f, 400}, 2, true, 1201, 800, 1201, 800},
      {"corrected by the editor first", {100, 100}, 1.5, true, 600, 300, 600, 300},
      {"refused", {700, 350}, 1, false, 700, 350, 600, 300},
  };
  for (const Case& c : cases) {
    host.setGuiAnswers({c.consent, true, true});
    editors.offerSize(c.logical, c.zoom);
    EXPECT_EQ(host.gui().lastWidth, c.askedW) << c.what;
    EXPECT_EQ(host.gui().lastHeight, c.askedH) << c.what;
    EXPECT_EQ(made->width, c.width) << c.what;
    EXPECT_EQ(made->height, c.height) << c.what;
  }

  // A new zoom rescales the editor, and the host hears of its new size
  // whatever it answers.
  editors.showZoom(1.25);
  EXPECT_EQ(made->scale, 1.25);
  EXPECT_EQ(host.gui().lastWidth, 1000u);
  EXPECT_EQ(host.gui().lastHeight, 500u);
}

}  // namespace
