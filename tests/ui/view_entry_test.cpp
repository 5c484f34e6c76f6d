// The View's one text entry: how typed text, pasted text and keys change it,
// and every way it ends, with or without commit.
#include <gtest/gtest.h>

#include "kit/ui/menu_item.h"
#include "tests/ui/probe_widget.h"

namespace {

using kit::ui::EntryRules;
using kit::ui::Key;
using ui_test::Log;
using ui_test::Probe;

struct Entry : ::testing::Test, ui_test::ViewFixture {
  Probe& knob = probe("knob", {0, 0, 80, 120});
  Probe& other = probe("other", {100, 0, 80, 120});

  void SetUp() override {
    knob.entryBox = kit::ui::Rect{10, 84, 60, 20};
    take();
  }
  const std::string& text() const { return view.entryState().text; }
};

TEST_F(Entry, TypingAValueReplacesItAndKeepsTheRules) {
  view.pointerDown({20, 90}, false, true);
  ASSERT_TRUE(view.entryRunning());
  EXPECT_EQ(text(), "1.00 kHz");
  EXPECT_TRUE(view.entryState().replacePending);

  view.textInput("2");  // the first digit replaces the whole text
  EXPECT_EQ(text(), "2");
  EXPECT_FALSE(view.entryState().replacePending);
  view.textInput(",5");  // a typed comma arrives as a full stop
  EXPECT_EQ(text(), "2.5");
  view.textInput("1234567890123");  // now 16 characters, the limit
  EXPECT_EQ(text(), "2.51234567890123");
  view.textInput("9");  // the seventeenth is dropped
  EXPECT_EQ(text(), "2.51234567890123");
  view.keyPress(Key::Escape);  // ends without commit
  EXPECT_FALSE(view.entryRunning());
  EXPECT_EQ(knob.entry, nullptr);
  EXPECT_TRUE(take().empty());
}

struct TypingCase {
  const char* what;
  EntryRules rules;
  std::string initial;
  std::vector<std::string> inputs;
  std::string expected;
  bool stillPending;
};

TEST_F(Entry, TypedAndPastedTextFollowsTheEntryRules) {
  const EntryRules value;  // 16, comma to full stop, one line
  const EntryRules name{16, false, false};
  const EntryRules notes{64, false, true};
  const TypingCase cases[] = {
      {"typing replaces the initial text once", value, "-6.0 dB", {"a", "b"}, "ab", false},
      {"control characters are dropped", value, "x", {"\t1\r\x01" "2\x7f"}, "12", false},
      {"every byte of a non-ASCII letter is dropped", name, "", {"caf\xc3\xa9 au lait"}, "caf au lait",
       false},
      {"two pasted lines join without the break", name, "", {"Warm\npad"}, "Warmpad", false},
      {"line breaks stay where the entry allows them", notes, "", {"Warm\npad"}, "Warm\npad", false},
      {"a comma stays a comma in a name", name, "", {"a,b"}, "a,b", false},
      {"a 40-character paste keeps its first 16", name, "Preset 3",
       {"abcdefghijklmnopqrstuvwxyz0123456789ABCD"}, "abcdefghijklmnop", false},
      {"a paste of nothing usable changes nothing", name, "Preset 3", {"\xc3\xa9\n", ""}, "Preset 3",
       true},
      {"the space and the tilde are the ends of the kept range", name, "", {"\x1f \x7e\x7f"}, " ~",
       false},
      {"a zero-length limit still clears the initial text", EntryRules{0, true, false}, "12",
       {"3"}, "", false},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(c.what);
    other.rules = c.rules;
    other.initialText = c.initial;
    view.startEntry(other);
    for (const std::string& s : c.inputs) view.textInput(s);
    EXPECT_EQ(text(), c.expected);
    EXPECT_EQ(view.entryState().replacePending, c.stillPending);
    view.focusLost(false);
  }
  EXPECT_TRUE(take().empty());
}

TEST_F(Entry, BackspaceFirstEmptiesThenRemovesFromTheEnd) {
  view.startEntry(other);
  view.keyPress(Key::Backspace);  // replaces the selected text
  EXPECT_EQ(text(), "");
  EXPECT_FALSE(view.entryState().replacePending);
  view.keyPress(Key::Backspace);  // nothing left: nothing happens
  EXPECT_EQ(text(), "");
  view.textInput("123");
  view.keyPress(Key::Backspace);
  EXPECT_EQ(text(), "12");
  view.keyPress(Key::Enter);
  EXPECT_EQ(take(), Log{"other commit '12'"});
}

TEST_F(Entry, TextWithoutAnEntryGoesNowhere) {
  view.textInput("12");
  view.keyPress(Key::Backspace);
  EXPECT_FALSE(view.entryRunning());
  EXPECT_TRUE(take().empty());
}

struct Ending {
  const char* what;
  void (*end)(kit::ui::View&, Probe& second);
  bool commits;
  bool secondRuns = false;
};

TEST(EntryEnding, EveryWayOfEndingCommitsButEscape) {
  using kit::ui::View;
  const Ending cases[] = {
      {"Enter", [](View& v, Probe&) { v.keyPress(Key::Enter); }, true},
      {"Tab", [](View& v, Probe&) { v.keyPress(Key::Tab); }, true},
      {"Escape", [](View& v, Probe&) { v.keyPress(Key::Escape); }, false},
      {"focus lost, committing", [](View& v, Probe&) { v.focusLost(true); }, true},
      {"focus lost, not committing", [](View& v, Probe&) { v.focusLost(false); }, false},
      {"a menu opens", [](View& v, Probe&) { v.openMenu({kit::ui::MenuItem::Title("t")}, {1, 1}); },
       true},
      {"a rebuild", [](View& v, Probe&) { v.relayout(400, 300); }, true},
      {"another entry starts", [](View& v, Probe& second) { v.startEntry(second); }, true, true},
  };
  for (const Ending& c : cases) {
    SCOPED_TRACE(c.what);
    ui_test::ViewFixture f;
    Probe& first = f.probe("first", {0, 0, 50, 50});
    Probe& second = f.probe("second", {50, 0, 50, 50});
    f.view.startEntry(first);
    f.view.textInput("42");
    c.end(f.view, second);
    EXPECT_EQ(f.view.entryWidget(), c.secondRuns ? &second : nullptr);
    Log log = f.take();
    const bool committed = !log.empty() && log.front() == "first commit '42'";
    EXPECT_EQ(committed, c.commits);
  }
}

TEST_F(Entry, AClickInsideTheEntryStaysThere) {
  view.pointerDown({20, 90}, false, true);
  view.textInput("7");
  view.pointerDown({30, 95}, false, false);  // in the value box again
  view.pointerUp();
  EXPECT_TRUE(view.entryRunning());
  EXPECT_EQ(text(), "7");
  EXPECT_TRUE(take().empty());
}

TEST_F(Entry, AClickElsewhereOnlyCommits) {
  const struct {
    const char* what;
    kit::ui::Point p;
  } cases[] = {
      {"the same widget outside its entry box", {20, 20}},
      {"another widget", {120, 20}},
      {"empty space", {300, 250}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view.pointerDown({20, 90}, false, true);
    view.textInput("7");
    view.pointerDown(c.p, false, false);
    view.pointerUp();
    EXPECT_FALSE(view.entryRunning());
    EXPECT_EQ(view.captured(), nullptr);
    EXPECT_EQ(take(), Log{"knob commit '7'"});
  }
}

// A widget whose commit starts the next entry (a name asked for after
// another) finds the View ready for it.
TEST_F(Entry, ACommitMayStartTheNextEntry) {
  struct Chain : Probe {
    using Probe::Probe;
    kit::ui::View* view = nullptr;
    Probe* next = nullptr;
    void commitEntry(std::string_view t) override {
      Probe::commitEntry(t);
      view->startEntry(*next);
    }
  };
  Chain& chain = view.add<Chain>("chain", kit::ui::Rect{0, 200, 50, 50}, log);
  chain.view = &view;
  chain.next = &other;
  other.initialText = "next";
  view.startEntry(chain);
  view.textInput("a");
  view.keyPress(Key::Enter);
  EXPECT_EQ(take(), Log{"chain commit 'a'"});
  EXPECT_EQ(view.entryWidget(), &other);
  EXPECT_EQ(chain.entry, nullptr);
  EXPECT_EQ(other.entry, &view.entryState());
  EXPECT_EQ(text(), "next");
  EXPECT_TRUE(view.entryState().replacePending);
}

}  // namespace
