// The edit session on its own, over a setting that is one number and one
// product text: how steps open and close (nested, abandoned, failing), and
// how a load starts the session afresh.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "kit/plugin/edit_session.h"

namespace {

struct Setting final : kit::SettingSource {
  int value = 0;
  std::string notes = "notes";
  bool failCapture = false;
  int restores = 0;

  kit::Snapshot capture(const kit::Snapshot* reference) const override {
    if (failCapture) throw std::runtime_error("no memory for a snapshot");
    kit::Snapshot s;
    s.paramText = std::to_string(value);
    auto shared = reference && !reference->extras.empty() && *reference->extras[0].value == notes
                      ? reference->extras[0].value
                      : std::make_shared<const std::string>(notes);
    s.extras.push_back({"notes", shared});
    return s;
  }
  void restore(const kit::Snapshot& s, const kit::Snapshot&) override {
    value = std::stoi(s.paramText);
    notes = *s.extras.at(0).value;
    ++restores;
  }
};

struct Session : ::testing::Test {
  Setting setting;
  kit::EditSession session{setting};

  void change(int value) {
    session.beginChange();
    setting.value = value;
    session.endChange();
  }
};

TEST_F(Session, AnAbandonedLevelRecordsNothingAndLeavesTheOuterOneOpen) {
  session.beginChange();
  session.beginChange();
  setting.value = 1;
  session.abandonChange();
  EXPECT_FALSE(session.history().canUndo());
  session.endChange();  // the outer level, opened before the change
  ASSERT_EQ(session.history().past().size(), 1u);
  EXPECT_EQ(session.history().past()[0].paramText, "0");

  session.beginChange();
  setting.value = 2;
  session.abandonChange();
  session.endChange();  // nothing open any more
  EXPECT_EQ(session.history().past().size(), 1u);
  session.abandonChange();  // nor does one without a begin do anything
  EXPECT_EQ(session.history().past().size(), 1u);
}

// A failed close keeps the step open, so that the next close records it in
// full; a failed open opens nothing.
TEST_F(Session, ASnapshotThatCannotBeTakenLeavesTheStepAsItWas) {
  session.beginChange();
  setting.value = 5;
  setting.failCapture = true;
  EXPECT_THROW(session.endChange(), std::runtime_error);
  EXPECT_FALSE(session.history().canUndo());
  setting.failCapture = false;
  session.endChange();
  ASSERT_EQ(session.history().past().size(), 1u);
  EXPECT_EQ(session.history().past()[0].paramText, "0");

  setting.failCapture = true;
  EXPECT_THROW(session.beginChange(), std::runtime_error);
  setting.failCapture = false;
  setting.value = 6;
  session.endChange();
  EXPECT_EQ(session.history().past().size(), 1u);
}

TEST_F(Session, ALoadStartsAfreshWithTheComparisonItBrings) {
  change(1);
  session.toggleAB();
  change(2);
  session.beginChange();  // a step still open when the load comes
  ASSERT_TRUE(session.history().canUndo());
  ASSERT_TRUE(session.otherHistory().canUndo());

  kit::Snapshot other;
  other.paramText = "9";
  other.extras.push_back({"notes", std::make_shared<const std::string>("other notes")});
  session.restart(false, std::move(other));
  EXPECT_FALSE(session.showingB());
  EXPECT_FALSE(session.history().canUndo());
  EXPECT_FALSE(session.otherHistory().canUndo());
  setting.value = 3;
  session.endChange();
  EXPECT_FALSE(session.history().canUndo()) << "the step open before the load is gone";

  session.toggleAB();
  EXPECT_EQ(setting.value, 9);
  EXPECT_EQ(setting.notes, "other notes");

  session.restart(true, std::nullopt);
  EXPECT_TRUE(session.showingB());
  EXPECT_FALSE(session.otherSlot());
}

TEST_F(Session, TheOtherSlotSharesOnlyTheValuesItEquals) {
  kit::Snapshot other;
  other.extras.push_back({"notes", std::make_shared<const std::string>("same")});
  other.extras.push_back({"more", std::make_shared<const std::string>("mine")});
  session.restart(true, std::move(other));
  kit::Snapshot loaded;
  loaded.extras.push_back({"more", std::make_shared<const std::string>("theirs")});
  loaded.extras.push_back({"notes", std::make_shared<const std::string>("same")});
  session.shareOtherValues(loaded);
  EXPECT_EQ(session.otherSlot()->extras[0].value, loaded.extras[1].value);
  EXPECT_NE(session.otherSlot()->extras[1].value, loaded.extras[0].value);
  EXPECT_EQ(*session.otherSlot()->extras[1].value, "mine");
}

TEST_F(Session, ARandomStepIsOneStepAroundTheChange) {
  int calls = 0;
  session.randomStep([&](std::uint32_t seed) {
    ++calls;
    setting.value = static_cast<int>(seed % 1000) + 1;
  });
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(session.history().past().size(), 1u);
  session.undo();
  EXPECT_EQ(setting.value, 0);
}

}  // namespace
