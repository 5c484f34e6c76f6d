// The preset bar against a plug-in with a private preset folder: its slots,
// stepping, saving through the View's entry, the history buttons and help.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "kit/ui/presets/preset_bar.h"
#include "tests/presetbar/editor_bench.h"
#include "tests/support/permissions.h"

namespace presetbar_test {
namespace {

using kit::ui::Key;
using kit::ui::Point;
using kit::ui::PresetBarLayout;
using kit::ui::Rect;

constexpr Rect kProductBar{232, 8, 840, 32};

TEST(PresetBarLayout, RightGroupFromTheEdgeAndLeftGroupUpToSave) {
  struct Span {
    float from, to;
  };
  const struct {
    bool random;
    const char* slot;
    std::function<std::optional<Rect>(const PresetBarLayout&)> get;
    std::optional<Span> expected;
  } cases[] = {
      {true, "Mutate", [](const PresetBarLayout& l) { return l.mutate; }, Span{1008, 1072}},
      {true, "Dice", [](const PresetBarLayout& l) { return l.dice; }, Span{948, 1000}},
      {true, "Copy", [](const PresetBarLayout& l) { return l.copy; }, Span{888, 940}},
      {true, "A/B", [](const PresetBarLayout& l) { return l.ab; }, Span{840, 880}},
      {true, "Redo", [](const PresetBarLayout& l) { return l.redo; }, Span{780, 832}},
      {true, "Undo", [](const PresetBarLayout& l) { return l.undo; }, Span{720, 772}},
      {true, "Save", [](const PresetBarLayout& l) { return l.save; }, Span{660, 712}},
      {true, ">", [](const PresetBarLayout& l) { return l.forward; }, Span{624, 652}},
      {true, "name", [](const PresetBarLayout& l) { return l.name; }, Span{268, 616}},
      {true, "<", [](const PresetBarLayout& l) { return l.back; }, Span{232, 260}},
      // Without random settings Copy ends at the bar's right edge.
      {false, "Mutate", [](const PresetBarLayout& l) { return l.mutate; }, std::nullopt},
      {false, "Dice", [](const PresetBarLayout& l) { return l.dice; }, std::nullopt},
      {false, "Copy", [](const PresetBarLayout& l) { return l.copy; }, Span{1020, 1072}},
      {false, "A/B", [](const PresetBarLayout& l) { return l.ab; }, Span{972, 1012}},
      {false, "Save", [](const PresetBarLayout& l) { return l.save; }, Span{792, 844}},
      {false, ">", [](const PresetBarLayout& l) { return l.forward; }, Span{756, 784}},
      {false, "name", [](const PresetBarLayout& l) { return l.name; }, Span{268, 748}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.slot) + (c.random ? " with random" : " without random"));
    const std::optional<Rect> r = c.get(kit::ui::presetBarLayout(kProductBar, c.random));
    ASSERT_EQ(r.has_value(), c.expected.has_value());
    if (!r) continue;
    EXPECT_FLOAT_EQ(r->x, c.expected->from);
    EXPECT_FLOAT_EQ(r->x + r->width, c.expected->to);
    EXPECT_FLOAT_EQ(r->y, 8);
    EXPECT_FLOAT_EQ(r->height, 32);
  }
}

// ---- stepping ---------------------------------------------------------------

TEST(PresetBarStep, WrapsAndStartsFromTheFirstMatch) {
  const std::vector<std::string> names{"A", "B", "C", "B"};
  const struct {
    const char* current;
    int d;
    std::optional<std::string> expected;
  } cases[] = {
      {"", +1, "A"},       // no current preset: the first name
      {"", -1, "B"},       // ... or the last one
      {"Z", -1, "B"},      // a name not listed counts as none
      {"A", -1, "B"},      // from the first back to the last
      {"C", +1, "B"},
      {"B", +1, "C"},      // listed twice: from the first occurrence
      {"B", -1, "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.current) + (c.d > 0 ? " >" : " <"));
    EXPECT_EQ(kit::ui::stepPresetName(names, c.current, c.d), c.expected);
  }
  EXPECT_EQ(kit::ui::stepPresetName({}, "A", +1), std::nullopt);
}

struct StepCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> userFiles;  // name, text
  const char* start;  // loaded first; empty for no preset
  bool forward;
  int clicks;
  const char* expectedName;
  double expectedLevel;
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.what; }
};

class BarStepping : public ::testing::TestWithParam<StepCase> {};

TEST_P(BarStepping, LoadsTheNeighbour) {
  const StepCase& c = GetParam();
  Bench b;
  for (const auto& [name, text] : c.userFiles) b.writeUserFile(name, text);
  SCOPED_TRACE(c.what);
  if (*c.start) {
    ASSERT_TRUE(b.product.loadPreset(c.start));
  }
  const PresetBarLayout l = b.bar().layout();
  for (int i = 0; i < c.clicks; ++i) b.click(centre(c.forward ? l.forward : l.back));
  EXPECT_EQ(b.product.currentPresetName(), c.expectedName);
  EXPECT_DOUBLE_EQ(b.product.level(), c.expectedLevel);
}

const std::string kUserLevel77 = "kit-state 1\nlevel=77\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, BarStepping,
    ::testing::Values(
        StepCase{"no preset, > loads the first factory preset", {}, "", true, 1, "Warm Body", 10},
        StepCase{"no preset, < loads the last factory preset", {}, "", false, 1, "Lukewarm", 41},
        StepCase{"no preset, < loads the last user preset",
                 {{"Alpha", "kit-state 1\nlevel=70\n"}, {"Zed", kUserLevel77}}, "", false, 1,
                 "Zed", 77},
        StepCase{"from the last name > wraps to the first", {{"Zed", kUserLevel77}}, "Zed", true,
                 1, "Warm Body", 10},
        StepCase{"from the first name < wraps to the last", {{"Zed", kUserLevel77}}, "Warm Body",
                 false, 1, "Zed", 77},
        StepCase{"steps along the list", {}, "Tape Glow", true, 2, "Shine", 20},
        StepCase{"into the user presets", {{"Zed", kUserLevel77}}, "Lukewarm", true, 1, "Zed", 77},
        // The user "Glass" sorts after every factory preset; the first
        // occurrence decides, so > from Glass is Bright Keys.
        StepCase{"a name listed twice steps from its first place",
                 {{"Glass", "kit-state 1\nlevel=5\n"}}, "Glass", true, 1, "Bright Keys", 22},
        StepCase{"a preset that does not load changes nothing, also the next time",
                 {{"Broken", "not a state\n"}}, "Lukewarm", true, 2, "Lukewarm", 41}));

// ---- saving through the entry ----------------------------------------------------

struct SaveCase {
  const char* what;
  std::function<void(Bench&)> act;  // runs after Save was clicked
  std::vector<std::string> expectedFiles;
  const char* expectedName;  // current preset afterwards
  friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.what; }
};

class BarSaving : public ::testing::TestWithParam<SaveCase> {};

TEST_P(BarSaving, SavesWhatTheEntryHolds) {
  const SaveCase& c = GetParam();
  SCOPED_TRACE(c.what);
  Bench b;
  ASSERT_TRUE(b.product.loadPreset("Glass"));
  b.click(centre(b.bar().layout().save));
  ASSERT_EQ(b.view.entryWidget(), &b.bar());
  EXPECT_EQ(b.view.entryState().text, "Glass") << "the entry starts with the current name";
  c.act(b);
  EXPECT_FALSE(b.view.entryRunning());
  EXPECT_EQ(b.userFiles(), c.expectedFiles);
  EXPECT_EQ(b.product.currentPresetName(), c.expectedName);
}

const auto enter = [](Bench& b) { b.key(Key::Enter); };

INSTANTIATE_TEST_SUITE_P(
    Cases, BarSaving,
    ::testing::Values(
        // A factory name makes a user file that stays hidden behind it.
        SaveCase{"Enter at once saves under the current name", enter, {"Glass"}, "Glass"},
        SaveCase{"Tab commits as Enter does", [](Bench& b) { b.key(Key::Tab); }, {"Glass"}, "Glass"},
        SaveCase{"Escape saves nothing", [](Bench& b) { b.key(Key::Escape); }, {}, "Glass"},
        SaveCase{"Backspace then Enter: empty, nothing saved",
                 [](Bench& b) {
                   b.key(Key::Backspace);
                   b.key(Key::Enter);
                 },
                 {}, "Glass"},
        SaveCase{"typed keys replace the name; a comma becomes a full stop",
                 [](Bench& b) {
                   for (char ch : std::string("Lead, bright")) b.type(std::string(1, ch));
                   b.key(Key::Enter);
                 },
                 {"Lead. bright"}, "Lead. bright"},
        SaveCase{"a seventeenth typed character is ignored",
                 [](Bench& b) {
                   for (char ch : std::string("ABCDEFGHIJKLMNOPQ")) b.type(std::string(1, ch));
                   b.key(Key::Enter);
                 },
                 {"ABCDEFGHIJKLMNOP"}, "ABCDEFGHIJKLMNOP"},
        SaveCase{"a pasted name replaces the suggestion and is cleaned on saving",
                 [](Bench& b) {
                   b.type("  Warm pad. ");
                   b.key(Key::Enter);
                 },
                 {"Warm pad"}, "Warm pad"},
        SaveCase{"a pasted accented letter is dropped",
                 [](Bench& b) {
                   b.type("Caf\xC3\xA9 noir");
                   b.key(Key::Enter);
                 },
                 {"Caf noir"}, "Caf noir"},
        SaveCase{"pasted lines are joined",
                 [](Bench& b) {
                   b.type("Line one\r\nLine two");
                   b.key(Key::Enter);
                 },
                 {"Line oneLine two"}, "Line oneLine two"},
        SaveCase{"a pasted long text keeps its first 16 characters",
                 [](Bench& b) {
                   b.type("Forty characters of pasted text go here.");
                   b.key(Key::Enter);
                 },
                 {"Forty characters"}, "Forty characters"},
        SaveCase{"an empty paste changes nothing", [](Bench& b) {
                   b.type("");
                   b.key(Key::Enter);
                 },
                 {"Glass"}, "Glass"},
        SaveCase{"a name that cleans to nothing saves nothing",
                 [](Bench& b) {
                   b.type("??");
                   b.key(Key::Enter);
                 },
                 {}, "Glass"},
        SaveCase{"a click on Save commits and starts no new entry",
                 [](Bench& b) {
                   b.type("Mine");
                   b.click(centre(b.bar().layout().save));
                 },
                 {"Mine"}, "Mine"},
        SaveCase{"a click outside the bar commits",
                 [](Bench& b) {
                   b.type("Mine");
                   b.click({600, 400});
                 },
                 {"Mine"}, "Mine"}));

TEST(BarEntry, ClicksInTheNameBoxKeepTheEntryAndAClickElsewhereDoesNothingMore) {
  Bench b;
  b.product.beginChange();
  b.product.performEdit(kLevel, 60);
  b.product.endChange();
  const PresetBarLayout l = b.bar().layout();
  b.click(centre(l.save));
  b.type("Kept");
  b.click(centre(l.name));
  EXPECT_TRUE(b.view.entryRunning()) << "a click in the name box stays in the entry";
  EXPECT_FALSE(b.state.open) << "and does not open the browser";
  EXPECT_TRUE(b.bar().entryAt(centre(l.name)));
  EXPECT_FALSE(b.bar().entryAt(centre(l.save)));

  b.click(centre(l.undo));
  EXPECT_FALSE(b.view.entryRunning());
  EXPECT_EQ(b.userFiles(), std::vector<std::string>{"Kept"});
  EXPECT_DOUBLE_EQ(b.product.level(), 60) << "the click that committed did not undo";
  EXPECT_FALSE(b.bar().entryAt(centre(l.name))) << "no entry, no entry area";
}

TEST(BarEntry, ASavedPresetIsCurrentAndLoadsBack) {
  Bench b;
  b.product.performEdit(kLevel, 64);
  b.click(centre(b.bar().layout().save));
  b.type(" My Bass. ");
  b.key(Key::Enter);
  EXPECT_EQ(b.product.currentPresetName(), "My Bass");
  b.product.performEdit(kLevel, 1);
  b.click(centre(b.bar().layout().back));  // My Bass is the last name: < from it is Lukewarm
  EXPECT_EQ(b.product.currentPresetName(), "Lukewarm");
  b.click(centre(b.bar().layout().forward));
  EXPECT_EQ(b.product.currentPresetName(), "My Bass");
  EXPECT_DOUBLE_EQ(b.product.level(), 64);
}

// ---- a save that fails --------------------------------------------------------------

struct FailedSaveCase {
  const char* what;
  std::function<void(Bench&)> prepare;  // before Save is clicked
  std::function<void(Bench&)> commit;   // ends the entry that Save started
  bool readOnlyFolder = false;
  friend void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.what; }
};

class BarFailedSave : public ::testing::TestWithParam<FailedSaveCase> {};

// The setting, the current name, the history and the folder stay as they
// were; the name box says "Not saved" for a moment, then the name again.
TEST_P(BarFailedSave, SaysNotSavedAndChangesNothing) {
  const FailedSaveCase& c = GetParam();
  SCOPED_TRACE(c.what);
  Bench b;
  ASSERT_TRUE(b.product.loadPreset("Glass"));
  b.product.performEdit(kLevel, 64);
  if (c.prepare) c.prepare(b);
  std::optional<test_support::PermissionsBind> binding;
  if (c.readOnlyFolder) {
    binding.emplace();
    if (!binding->ok()) GTEST_SKIP() << "the permission bits cannot be made to bind";
  }
  const std::string state = b.product.saveStateText();
  const std::size_t steps = b.product.history().past().size();
  const std::set<std::string> files = test_support::folderNames(b.userFolder());

  b.click(centre(b.bar().layout().save));
  ASSERT_TRUE(b.view.entryRunning());
  c.commit(b);
  ASSERT_FALSE(b.view.entryRunning());
  EXPECT_EQ(b.product.saveStateText(), state);
  EXPECT_EQ(b.product.currentPresetName(), "Glass");
  EXPECT_EQ(b.product.history().past().size(), steps);
  EXPECT_EQ(test_support::folderNames(b.userFolder()), files) << "nothing written, nothing left";

  EXPECT_EQ(b.bar().shownName(), "Not saved");
  EXPECT_TRUE(b.bar().animating()) << "frames come while the notice shows";
  b.frame(1.0);
  EXPECT_EQ(b.bar().shownName(), "Not saved");
  b.frame(0.6);
  EXPECT_EQ(b.bar().shownName(), "Glass");
  EXPECT_FALSE(b.bar().animating());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarFailedSave,
    ::testing::Values(
        FailedSaveCase{"a name that cleans to nothing", nullptr,
                       [](Bench& b) {
                         b.type("?..");
                         b.key(Key::Enter);
                       }},
        FailedSaveCase{"an emptied name", nullptr,
                       [](Bench& b) {
                         b.key(Key::Backspace);
                         b.key(Key::Enter);
                       }},
        FailedSaveCase{"a read-only folder",
                       [](Bench& b) {
                         b.writeUserFile("Mine", "kit-state 1\nlevel=1\n");
                         std::filesystem::permissions(b.userFolder(),
                                                      std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_exec);
                       },
                       [](Bench& b) {
                         b.type("Mine");
                         b.key(Key::Enter);
                       },
                       true},
        FailedSaveCase{"a folder that cannot be made",
                       [](Bench& b) {
                         test_support::writeFile(b.userFolder(), "a file where the folder goes");
                       },
                       [](Bench& b) {
                         b.type("Mine");
                         b.key(Key::Enter);
                       }},
        // The entry holds 16 characters, but the bar saves whatever text an
        // entry commits to it.
        FailedSaveCase{"a name too long for the file system", nullptr, [](Bench& b) {
                         b.key(Key::Escape);
                         b.bar().commitEntry(std::string(300, 'n'));
                       }}));

TEST(BarFailedSave, APressOnTheBarOrASaveThatWorksEndsTheNotice) {
  Bench b;
  ASSERT_TRUE(b.product.loadPreset("Glass"));
  const PresetBarLayout l = b.bar().layout();
  const auto failSave = [&] {
    b.click(centre(l.save));
    b.type("??");
    b.key(Key::Enter);
    ASSERT_EQ(b.bar().shownName(), "Not saved");
  };
  failSave();
  b.click(centre(l.forward));
  EXPECT_EQ(b.bar().shownName(), "Bright Keys") << "the preset the arrow loaded";
  EXPECT_FALSE(b.bar().animating());

  failSave();
  b.click(centre(l.save));
  EXPECT_TRUE(b.view.entryRunning()) << "Save still asks for a name";
  b.type("Mine");
  b.key(Key::Enter);
  EXPECT_EQ(b.bar().shownName(), "Mine");
  EXPECT_EQ(b.userFiles(), std::vector<std::string>{"Mine"});

  b.product.diceSetting();
  b.bar().commitEntry("");  // with no preset current too
  EXPECT_EQ(b.bar().shownName(), "Not saved");
  b.frame(2);
  EXPECT_EQ(b.bar().shownName(), "No preset");
}

// ---- the other buttons ------------------------------------------------------------

TEST(BarButtons, DiceAndMutateClearTheNameAndUndoBringsItBack) {
  for (const bool dice : {true, false}) {
    SCOPED_TRACE(dice ? "Dice" : "Mutate");
    Bench b;
    ASSERT_TRUE(b.product.loadPreset("Shine"));
    const PresetBarLayout l = b.bar().layout();
    b.click(centre(dice ? *l.dice : *l.mutate));
    EXPECT_EQ(b.product.currentPresetName(), "");
    EXPECT_NE(b.product.level(), 20);
    const double changed = b.product.level();
    b.click(centre(l.undo));
    EXPECT_EQ(b.product.currentPresetName(), "Shine");
    EXPECT_DOUBLE_EQ(b.product.level(), 20);
    b.click(centre(l.redo));
    EXPECT_EQ(b.product.currentPresetName(), "");
    EXPECT_DOUBLE_EQ(b.product.level(), changed);
  }
}

TEST(BarButtons, ABSwitchesAndCopyPutsThePlayingSettingIntoTheOther) {
  Bench b;
  const PresetBarLayout l = b.bar().layout();
  ASSERT_TRUE(b.product.loadPreset("Air"));
  b.click(centre(l.ab));
  EXPECT_TRUE(b.product.showingB());
  ASSERT_TRUE(b.product.loadPreset("Bite"));
  b.click(centre(l.ab));
  EXPECT_FALSE(b.product.showingB());
  EXPECT_EQ(b.product.currentPresetName(), "Air");
  EXPECT_DOUBLE_EQ(b.product.level(), 40);

  b.click(centre(l.copy));  // A (Air) into B
  EXPECT_EQ(b.product.currentPresetName(), "Air") << "Copy leaves the playing setting";
  b.click(centre(l.ab));
  EXPECT_TRUE(b.product.showingB());
  EXPECT_DOUBLE_EQ(b.product.level(), 40);
  b.click(centre(l.undo));  // B's own earlier setting comes back
  EXPECT_DOUBLE_EQ(b.product.level(), 30);
}

TEST(BarButtons, WithoutRandomSettingsTheRightGroupEndsWithCopy) {
  Bench b({.random = false});
  ASSERT_TRUE(b.product.loadPreset("Glass"));
  // Where Mutate would stand with random settings.
  b.click({1040, 24});
  EXPECT_EQ(b.product.currentPresetName(), "Glass") << "no Mutate";
  EXPECT_TRUE(b.product.otherSlotFilled()) << "the click was Copy's";
  const std::string help = b.bar().describe()->text;
  EXPECT_EQ(help.find("Dice"), std::string::npos);
}

TEST(BarButtons, HelpNamesTheRandomButtonsOnlyWhenOffered) {
  const std::string base =
      "The arrows step through the presets, the name opens the browser. Save asks for a name. "
      "Undo and Redo go through every change. A/B switches between two settings to compare, "
      "Copy puts the one playing into the other.";
  for (const bool random : {true, false}) {
    Bench b({.random = random});
    const auto help = b.bar().describe();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title, "Presets");
    EXPECT_EQ(help->text,
              random ? base + " Dice makes a new setting, Mutate changes the one playing a little."
                     : base);
  }
}

TEST(BarButtons, TheNameBoxOpensAndClosesTheBrowser) {
  Bench b;
  const Point name = centre(b.bar().layout().name);
  b.click(name);
  EXPECT_TRUE(b.state.open);
  b.frame();
  b.click(name);  // the browser starts below the bar, so the click reaches it
  EXPECT_FALSE(b.state.open);
}

TEST(BarButtons, GapsBetweenSlotsDoNothing) {
  Bench b;
  ASSERT_TRUE(b.product.loadPreset("Glass"));
  const std::size_t steps = b.product.history().past().size();
  const PresetBarLayout l = b.bar().layout();
  for (const float gapX : {l.back.x + l.back.width + 4, l.save.x - 4, l.undo.x - 4, l.ab.x - 4,
                           l.copy.x - 4, l.dice->x - 4, l.mutate->x - 4}) {
    b.click({gapX, 24});
  }
  EXPECT_EQ(b.product.currentPresetName(), "Glass");
  EXPECT_FALSE(b.product.showingB());
  EXPECT_FALSE(b.product.otherSlotFilled());
  EXPECT_EQ(b.product.history().past().size(), steps);
  EXPECT_FALSE(b.view.entryRunning());
  EXPECT_FALSE(b.state.open);
}

}  // namespace
}  // namespace presetbar_test
