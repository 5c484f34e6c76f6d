// The editor window's use of the still layer while Vexa plays: frames in
// which only the stage moves keep the picture of the rest, and anything
// the rest shows (a value, the preset name from the host) draws it anew.
// Skipped without a display with OpenGL 3.3.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/plugin/process_context.h"
#include "kit/ui/window.h"
#include "platform/window/window.h"
#include "tests/window/window_test_support.h"
#include "vexa/tables/param_ids.h"
#include "vexa/vexa.h"

namespace {

const bool kNoPresetFolder = setenv("KIT_PRESETS", "/nonexistent/vexa-still-window-test", 1) == 0;

class PlayingEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no display";
    ASSERT_TRUE(plugin.loadPreset("Mix Sparkle"));
    plugin.activate(48000);
    window = std::make_unique<kit::ui::Window>(plugin, 1.0);
    if (!window->attach(0) || !window->drawing()) GTEST_SKIP() << "no OpenGL 3.3 core context";
    window->show();
    for (int i = 0; i < 5; ++i) playAndDraw();
  }

  void play() {
    constexpr std::uint32_t kFrames = 800;
    std::vector<float> in(kFrames), outLeft(kFrames), outRight(kFrames);
    for (std::uint32_t i = 0; i < kFrames; ++i, ++at)
      in[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * 440.0 * static_cast<double>(at) / 48000));
    kit::ProcessContext c;
    c.inLeft = c.inRight = in.data();
    c.outLeft = outLeft.data();
    c.outRight = outRight.data();
    c.frames = kFrames;
    plugin.process(c);
  }
  // A timer tick as the host gives it, and the frame it asked for.
  void tickAndDraw() {
    window->tick();
    window->nativeWindow().processEvents();
  }
  void playAndDraw() {
    play();
    window->nativeWindow().postRedisplay();
    window->nativeWindow().processEvents();
  }

  vexa::Vexa plugin{nullptr};
  std::unique_ptr<kit::ui::Window> window;
  std::uint64_t at = 0;
};

TEST_F(PlayingEditor, FramesInWhichOnlyTheStageMovesKeepThePictureOfTheRest) {
  const std::uint32_t frames = window->frameCount();
  const std::uint32_t still = window->stillFrameCount();
  for (int i = 0; i < 4; ++i) playAndDraw();
  EXPECT_EQ(window->frameCount(), frames + 4);
  EXPECT_TRUE(window->lastFrameLayered());
  EXPECT_EQ(window->stillFrameCount(), still);
}

TEST_F(PlayingEditor, AValueOrAPresetNameFromTheHostDrawsTheRestAnew) {
  std::uint32_t still = window->stillFrameCount();
  // The host moves a knob: the next tick's frame shows it.
  ASSERT_TRUE(plugin.params().setValue(vexa::bandParam(1, vexa::kBandAmount), 0.25));
  tickAndDraw();
  EXPECT_EQ(window->stillFrameCount(), ++still);

  // The host loads a state that differs only in its preset name: nothing
  // but the bar's name changes, and the bar shows it.
  std::string state = plugin.saveStateText();
  state += "\n";
  const std::string::size_type line = state.find("kit.preset=");
  ASSERT_NE(line, std::string::npos) << state;
  state.replace(line, state.find('\n', line) - line, "kit.preset=Another Name");
  ASSERT_TRUE(plugin.loadStateText(state));
  ASSERT_EQ(plugin.currentPresetName(), "Another Name");
  tickAndDraw();
  EXPECT_EQ(window->stillFrameCount(), ++still);
  playAndDraw();
  EXPECT_EQ(window->stillFrameCount(), still);
}

TEST_F(PlayingEditor, AFrozenStageDrawsEverythingAtOnce) {
  plugin.setFrozen(true);
  playAndDraw();
  EXPECT_FALSE(window->lastFrameLayered());
  plugin.setFrozen(false);
  const std::uint32_t still = window->stillFrameCount();
  playAndDraw();
  EXPECT_TRUE(window->lastFrameLayered());
  EXPECT_EQ(window->stillFrameCount(), still + 1) << "the kept picture may have missed changes";
}

}  // namespace
