// Undo steps, the A/B comparison, typed values, the random operations and
// the editor's lifetime through the gui calls.
#include <gtest/gtest.h>

#include "tests/plugin/test_product.h"
#include "tests/support/scoped_env.h"
#include "tools/host/host.h"

namespace {

using testing_product::kDepth;
using testing_product::kGain;
using testing_product::kMode;
using testing_product::kSwitch;
using testing_product::Product;

struct History : ::testing::Test {
  test_support::NoPresetFolder noPresets;
  host::Host host;

  // A pointer press with a knob drag inside it, as the editor makes them.
  static void drag(Product& p, std::uint32_t id, std::initializer_list<double> values) {
    p.beginChange();
    p.beginEdit(id);
    for (double v : values) p.performEdit(id, v);
    p.endEdit(id);
    p.finishChange();
  }
};

TEST_F(History, ADragIsOneStepAndUndoReturnsThePressValue) {
  Product p(host.clap());
  drag(p, kGain, {1, 2, 3, 4, 5});
  ASSERT_EQ(p.history().past().size(), 1u);
  p.undo();
  EXPECT_EQ(p.params().value(kGain), 0);
  p.redo();
  EXPECT_EQ(p.params().value(kGain), 5);
}

TEST_F(History, APressThatChangesNothingRecordsNothing) {
  Product p(host.clap());
  drag(p, kGain, {3, 0});
  p.beginChange();
  p.finishChange();
  EXPECT_FALSE(p.history().canUndo());
  p.endChange();  // without a begin: nothing happens
  EXPECT_FALSE(p.history().canUndo());
}

TEST_F(History, SixtyFourStepsAreKept) {
  Product p(host.clap());
  for (int i = 1; i <= 70; ++i) drag(p, kDepth, {static_cast<double>(i)});
  int undos = 0;
  while (p.history().canUndo()) {
    p.undo();
    ++undos;
  }
  EXPECT_EQ(undos, 64);
  EXPECT_EQ(p.params().value(kDepth), 6);
  p.undo();
  EXPECT_EQ(p.params().value(kDepth), 6);
}

TEST_F(History, ANewChangeAfterUndoForgetsRedo) {
  Product p(host.clap());
  drag(p, kGain, {1});
  drag(p, kGain, {2});
  p.undo();
  EXPECT_TRUE(p.history().canRedo());
  drag(p, kGain, {7});
  EXPECT_FALSE(p.history().canRedo());
  p.redo();
  EXPECT_EQ(p.params().value(kGain), 7);
}

TEST_F(History, EachComparisonSlotKeepsItsOwnSteps) {
  Product p(host.clap());
  drag(p, kGain, {1});        // A: 0 -> 1
  p.toggleAB();               // B starts as a copy of A
  EXPECT_TRUE(p.showingB());
  EXPECT_EQ(p.params().value(kGain), 1);
  drag(p, kGain, {8});        // B: 1 -> 8
  p.toggleAB();
  EXPECT_EQ(p.params().value(kGain), 1);
  p.toggleAB();
  EXPECT_EQ(p.params().value(kGain), 8);
  p.undo();                   // B's own step
  EXPECT_EQ(p.params().value(kGain), 1);
  EXPECT_FALSE(p.history().canUndo());
  p.toggleAB();
  p.undo();                   // A's own step
  EXPECT_EQ(p.params().value(kGain), 0);
}

TEST_F(History, CopyToOtherKeepsTheOverwrittenSettingUndoable) {
  Product p(host.clap());
  p.toggleAB();
  drag(p, kGain, {-5});  // B holds -5
  p.toggleAB();          // A (0) showing; other = B(-5)
  drag(p, kGain, {4});
  p.copyToOther();       // B becomes 4, its -5 goes into B's history
  EXPECT_EQ(p.params().value(kGain), 4) << "the showing setting does not change";
  p.toggleAB();
  EXPECT_EQ(p.params().value(kGain), 4);
  p.undo();
  EXPECT_EQ(p.params().value(kGain), -5);
}

TEST_F(History, DiceIsOneStepAndClearsThePresetName) {
  Product p(host.clap());
  ASSERT_TRUE(p.loadPreset("Loud"));
  p.diceSetting();
  EXPECT_EQ(p.currentPresetName(), "");
  p.undo();
  EXPECT_EQ(p.currentPresetName(), "Loud");
  EXPECT_EQ(p.params().value(kDepth), 50);
  p.mutateSetting();
  EXPECT_EQ(p.params().value(kDepth), 51);
  p.undo();
  EXPECT_EQ(p.params().value(kDepth), 50);
}

TEST_F(History, ProductTextsAreSharedBetweenSteps) {
  Product p(host.clap());
  p.extraText = std::string(1 << 20, 'n');
  for (int i = 1; i <= 10; ++i) drag(p, kGain, {static_cast<double>(i)});
  const auto& past = p.history().past();
  ASSERT_EQ(past.size(), 10u);
  for (std::size_t i = 1; i < past.size(); ++i)
    EXPECT_EQ(past[i].extras[0].value, past[0].extras[0].value);
  EXPECT_LT(p.history().pastBytes(), (1u << 20) + 10000u) << "a shared value counts once";
}

TEST_F(History, TheByteBudgetDropsTheOldestSteps) {
  Product p(host.clap());
  for (int i = 1; i <= 8; ++i) {
    p.extraText = std::string(60u << 20, static_cast<char>('a' + i));  // 60 MiB each, all different
    drag(p, kGain, {static_cast<double>(i)});
  }
  EXPECT_LE(p.history().pastBytes(), kit::EditHistory::kByteBudget);
  EXPECT_GE(p.history().past().size(), 2u);
  EXPECT_LT(p.history().past().size(), 8u);
}

TEST_F(History, TypedValuesAreOneGesture) {
  Product p(host.clap());
  EXPECT_FALSE(p.setParamFromText(kGain, "loud"));
  EXPECT_EQ(host.params().flushRequests, 0);
  EXPECT_FALSE(p.history().canUndo());

  EXPECT_TRUE(p.setParamFromText(kGain, "+3 dB"));
  EXPECT_EQ(p.params().value(kGain), 3);
  EXPECT_EQ(host.params().flushRequests, 3);
  EXPECT_EQ(p.history().past().size(), 1u);

  const int textRescans = host.params().rescans;
  EXPECT_TRUE(p.setParamFromText(kMode, "fold"));
  EXPECT_EQ(p.params().value(kMode), 2);
  EXPECT_EQ(host.params().rescans, textRescans + 1) << "stepped rows ask for a text rescan";
  EXPECT_EQ(host.params().lastRescanFlags, clapabi::kParamRescanText);
}

TEST_F(History, EditsOfUnknownParametersDoNothing) {
  Product p(host.clap());
  p.performEdit(99, 1);
  EXPECT_EQ(host.params().flushRequests, 0);
  EXPECT_FALSE(p.setParamFromText(99, "1"));
}

TEST_F(History, WithoutHostExtensionsEditsStillWork) {
  host.offer(clapabi::kExtParams, false);
  Product p(host.clap());
  drag(p, kSwitch, {1});
  EXPECT_EQ(p.params().value(kSwitch), 1);
  EXPECT_EQ(host.params().flushRequests, 0);
  Product orphan(nullptr);
  orphan.performEdit(kGain, 2);
  EXPECT_EQ(orphan.params().value(kGain), 2);
}

TEST_F(History, EditorLivesWithOneTimer) {
  Product p(host.clap());
  EXPECT_FALSE(p.openEditor()) << "no editor framework installed";
  testing_product::useFakeEditor(p);
  ASSERT_TRUE(p.openEditor());
  ASSERT_TRUE(p.openEditor());
  EXPECT_EQ(host.timers().active.size(), 1u) << "a second create replaces the first editor";
  EXPECT_EQ(host.timers().lastPeriodMs, 16u);
  p.onTimer();
  EXPECT_EQ(p.lastEditor->ticks, 1);
  p.closeEditor();
  EXPECT_TRUE(host.timers().active.empty());
  EXPECT_EQ(p.editor(), nullptr);

}

// The host's timer drives every frame; an editor that could never draw is
// refused, so the host can tell the user.
TEST_F(History, EditorWithoutATimerIsRefused) {
  struct Case {
    const char* what;
    bool offered, answer;
  };
  for (const Case& c : {Case{"no timer support", false, true}, Case{"timer refused", true, false}}) {
    host::Host h;
    h.offer(clapabi::kExtTimerSupport, c.offered);
    h.setTimerRegisterAnswer(c.answer);
    Product p(h.clap());
    testing_product::useFakeEditor(p);
    EXPECT_FALSE(p.openEditor()) << c.what;
    EXPECT_EQ(p.editor(), nullptr) << c.what;
    EXPECT_TRUE(h.timers().active.empty()) << c.what;
    h.setTimerRegisterAnswer(true);
    h.offer(clapabi::kExtTimerSupport, true);
    EXPECT_TRUE(p.openEditor()) << c.what << ": a later create with a timer opens";
  }
}

TEST_F(History, DestroyingThePluginClosesItsEditor) {
  {
    Product p(host.clap());
    testing_product::useFakeEditor(p);
    ASSERT_TRUE(p.openEditor());
  }
  EXPECT_TRUE(host.timers().active.empty());
}

}  // namespace
