// Fast clicks on Vexa's own editor, given as a quick hand gives them: two
// or three presses in place before the editor's next frame, which the
// window counts as a double click and then a single press. Every press on
// a button or a switch must count; only a knob gives a double click a
// meaning of its own (the reset). Read where a host or the user would find
// it: the saved state, the gestures queued for the host, the screen.
// Skipped without a display; each test process has its own virtual server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/presets/preset_bar.h"
#include "tests/editor/editor_session.h"
#include "tests/support/host_events.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/window/window_test_support.h"
#include "vexa/editor_layout.h"
#include "vexa/tables/param_ids.h"

namespace editor_test {
namespace {

using kit::ui::Point;
using kit::ui::Rect;
using test_support::gestureBegin;
using test_support::gestureEnd;
using test_support::HostEvent;
using test_support::valueOf;

constexpr float kEditorWidth = 1200, kEditorHeight = 640;
constexpr Point kHelpButton{kEditorWidth - 96, 24};
// Dimmed by the help overlay, plain background otherwise.
constexpr int kDimmedX = 600, kDimmedY = 400;

const kit::ui::PresetBarLayout& bar() {
  static const kit::ui::PresetBarLayout layout =
      kit::ui::presetBarLayout({232, 8, kEditorWidth - 360, 32}, true);
  return layout;
}

Point centre(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

class FastClicksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no display";
    session = std::make_unique<EditorSession>(VEXA_MODULE);
    ASSERT_TRUE(session->ok()) << session->error;
    ASSERT_TRUE(session->open(1200, 700));
    ASSERT_EQ(session->instance->guiSize()->first, static_cast<unsigned>(kEditorWidth));
    session->flush();
  }
  void TearDown() override {
    session.reset();
    if (window_test::testDisplay() != nullptr) window_test::movePointer(1, 1);
  }

  void fast(Point p, int count) { session->fastClicks(p.x, p.y, count); }
  std::string state() const { return session->instance->saveState().value_or(""); }
  // A line of the saved state after "key="; empty when there is none.
  std::string entry(std::string_view key) const {
    const std::string text = state();
    const std::string line = "\n" + std::string(key) + "=";
    const std::size_t at = text.find(line);
    if (at == std::string::npos) return "";
    const std::size_t from = at + line.size();
    return text.substr(from, text.find('\n', from) - from);
  }
  std::string currentPreset() const { return entry("text.kit.preset"); }
  bool showingB() const { return entry("kit.ab") == "1"; }
  double param(std::uint32_t id) const { return session->instance->paramValue(id).value_or(-1); }

  test_support::TempFolder folder;
  test_support::ScopedEnv presetsVariable{"KIT_PRESETS", folder.path().string()};
  std::unique_ptr<EditorSession> session;
};

TEST_F(FastClicksTest, TheArrowsStepOncePerClick) {
  struct Step {
    Rect arrow;
    int clicks;
    const char* loaded;
  };
  const Step steps[] = {
      {bar().forward, 2, "Tape Glow"},  // from no preset: Warm Body, then Tape Glow
      {bar().forward, 3, "Shine"},      // a double click and a single press
      {bar().back, 2, "Round Bass"},
      {bar().back, 3, "Mix Sparkle"},   // Tape Glow, Warm Body and round the end
  };
  for (const Step& s : steps) {
    fast(centre(s.arrow), s.clicks);
    EXPECT_TRUE(session->ticksUntil([&] { return currentPreset() == s.loaded; }))
        << s.clicks << " clicks to " << s.loaded << ": " << currentPreset();
  }
}

TEST_F(FastClicksTest, HelpTurnsOnAndOffWithEachClick) {
  const std::uint32_t plain = session->pixel(kDimmedX, kDimmedY);
  fast(kHelpButton, 2);
  session->ticks(2);
  EXPECT_EQ(session->pixel(kDimmedX, kDimmedY), plain) << "on, then off again";
  fast(kHelpButton, 3);
  session->ticks(2);
  EXPECT_NE(session->pixel(kDimmedX, kDimmedY), plain) << "on, off, on";
  fast(kHelpButton, 1);
  session->ticks(2);
  EXPECT_EQ(session->pixel(kDimmedX, kDimmedY), plain);
}

TEST_F(FastClicksTest, UndoAndRedoGoOneStepPerClick) {
  const std::string initial = state();
  session->click(centre(bar().forward).x, centre(bar().forward).y);
  ASSERT_TRUE(session->ticksUntil([&] { return currentPreset() == "Warm Body"; }));
  session->click(centre(*bar().dice).x, centre(*bar().dice).y);
  ASSERT_TRUE(session->ticksUntil([&] { return currentPreset().empty(); }));
  const std::string diced = state();

  fast(centre(bar().undo), 2);
  EXPECT_TRUE(session->ticksUntil([&] { return state() == initial; }))
      << "both steps undone:\n" << state();
  fast(centre(bar().redo), 2);
  EXPECT_TRUE(session->ticksUntil([&] { return state() == diced; }))
      << "both steps redone:\n" << state();
}

TEST_F(FastClicksTest, ABSwitchesWithEachClick) {
  fast(centre(bar().ab), 2);
  session->ticks(2);
  EXPECT_EQ(entry("kit.ab"), "0") << "to B and back to A:\n" << state();
  fast(centre(bar().ab), 3);
  session->ticks(2);
  EXPECT_TRUE(showingB()) << state();
}

// Each press of a pair is a whole gesture of its own, so the host records
// both changes and the switch ends where it started.
TEST_F(FastClicksTest, ASwitchFlipsWithEachClick) {
  const vexa::EditorLayout layout = vexa::editorLayout(kEditorWidth, kEditorHeight);
  const Rect mixColumn = layout.output.mixColumn;
  const struct {
    const char* what;
    std::uint32_t id;
    Rect where;
  } switches[] = {
      {"band 1", vexa::bandParam(0, vexa::kBandOn), layout.bands[0].toggle},
      {"HQ", vexa::kHq, layout.output.hqToggle},
      {"Delta", vexa::kDelta, {mixColumn.x, mixColumn.y, mixColumn.width, 32}},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(s.what);
    const double before = param(s.id);
    const double flipped = before > 0.5 ? 0 : 1;
    fast(centre(s.where), 2);
    EXPECT_EQ(param(s.id), before);
    EXPECT_EQ(session->flush(),
              (std::vector<HostEvent>{gestureBegin(s.id), valueOf(s.id, flipped), gestureEnd(s.id),
                                      gestureBegin(s.id), valueOf(s.id, before), gestureEnd(s.id)}));
  }
}

// The one widget here that gives a double click a meaning: the knob resets.
TEST_F(FastClicksTest, AKnobStillResetsOnADoubleClick) {
  const vexa::EditorLayout layout = vexa::editorLayout(kEditorWidth, kEditorHeight);
  const Rect knob = layout.output.widthKnob;
  const Point dial{knob.x + knob.width / 2, knob.y + 24};
  const double def = param(vexa::kWidth);
  // Dragged from beside the pair's place, so that its press and theirs
  // make no double click.
  session->drag(dial.x + 12, dial.y, dial.x + 12, dial.y - 44);
  ASSERT_NE(param(vexa::kWidth), def);
  session->flush();
  fast(dial, 2);
  EXPECT_EQ(param(vexa::kWidth), def);
  const auto events = session->flush();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<HostEvent>(events.end() - 3, events.end()),
            (std::vector<HostEvent>{gestureBegin(vexa::kWidth), valueOf(vexa::kWidth, def),
                                    gestureEnd(vexa::kWidth)}));
}

}  // namespace
}  // namespace editor_test
