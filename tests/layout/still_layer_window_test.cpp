// The editor window's use of the still layer while Vexa plays: frames in
// which only the stage moves keep the picture of the rest, and anything
// the rest shows (a value, the preset name from the host) draws it anew.
// Skipped without a display with OpenGL 3.3.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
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
    for (int i = 0; i < warmUpFrames; ++i) playAndDraw();
  }

  void play() {
    constexpr std::uint32_t kFrames = 800;
    std::vector<float> in(kFrames), outLeft(kFrames), outRight(kFrames);
    for (std::uint32_t i = 0; i < kFrames; ++i, ++at)
      in[i] = static_cast<float>(level * std::sin(2 * M_PI * 440.0 * static_cast<double>(at) / 48000));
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
  double level = 0.3;  // of the sine played
  int warmUpFrames = 5;  // drawn before each test
};

// The same editor, its first frame not drawn yet.
class OpeningEditor : public PlayingEditor {
 protected:
  OpeningEditor() { warmUpFrames = 0; }
};

// The same editor opened while silence flows through the plug-in.
class SilentEditor : public PlayingEditor {
 protected:
  SilentEditor() { level = 0; }
  // Plays a block and gives the window its timer tick; the frames drawn.
  std::uint32_t playTicks(int ticks) {
    const std::uint32_t before = window->frameCount();
    for (int i = 0; i < ticks; ++i) {
      play();
      tickAndDraw();
    }
    return window->frameCount() - before;
  }
};

TEST_F(PlayingEditor, FramesInWhichOnlyTheStageMovesKeepThePictureOfTheRest) {
  const std::uint32_t frames = window->frameCount();
  const std::uint32_t still = window->stillFrameCount();
  for (int i = 0; i < 4; ++i) playAndDraw();
  EXPECT_EQ(window->frameCount(), frames + 4);
  EXPECT_TRUE(window->lastFrameLayered());
  EXPECT_EQ(window->stillFrameCount(), still);
  // Where the native window keeps its last frame, such a frame changes only
  // the part around the stage.
  if (window->nativeWindow().keepsLastFrame()) {
    const kit::ui::PixelRect area = window->lastPartialArea();
    EXPECT_GT(area.width * area.height, 0);
    EXPECT_LT(area.width * area.height * 2, static_cast<int>(window->widthPx() * window->heightPx()));
  }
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

TEST_F(SilentEditor, DrawsNoFrameWhileNothingChangesAndFramesResumeWithSound) {
  playTicks(3);  // whatever the opening left to draw
  // The rings move on with silence: the picture stays as it is.
  EXPECT_EQ(playTicks(60), 0u);
  EXPECT_FALSE(window->view().isAnimating());

  // Sound back: frames come at the animation rate again (every tick, or
  // every second one while frames are dear).
  level = 0.3;
  EXPECT_GE(playTicks(2), 1u);
  EXPECT_GE(playTicks(6), 3u);

  // Frozen, the picture holds while the sound goes on.
  plugin.setFrozen(true);
  EXPECT_EQ(playTicks(30), 0u);
}

// The first frame and the first that draws the still picture are where the
// driver compiles its programs: they set no frame cost, the next one does.
TEST_F(OpeningEditor, TheDriversSetUpFramesSetNoFrameCost) {
  playAndDraw();
  ASSERT_EQ(window->frameCount(), 1u);
  EXPECT_FALSE(window->pacer().cost()) << "the first frame";
  std::optional<double> before;
  for (int i = 0; i < 10 && !window->lastFrameLayered(); ++i) {
    before = window->pacer().cost();
    playAndDraw();
  }
  ASSERT_TRUE(window->lastFrameLayered()) << "the stage never animated alone";
  EXPECT_EQ(window->pacer().cost(), before) << "the first frame over the still picture";
  playAndDraw();
  ASSERT_TRUE(window->lastFrameLayered());
  ASSERT_TRUE(window->pacer().cost());
  EXPECT_NE(window->pacer().cost(), before) << "the next one counts";
}

}  // namespace
