// The preset bar and the preset browser of Vexa's own module, driven as a
// person drives them: the module is loaded through clap_entry, its editor
// embedded in a window of ours, input comes through XTest, and what happened
// is read where a host or the user would find it: the plug-in's parameters
// and saved state, the files in the preset folder, the keyboard focus and the
// pixels on screen. The preset folder is the test's own temporary folder.
// Skipped without a display; each test process has its own virtual server.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/fonts_load.h"
#include "kit/ui/presets/browser_chips.h"
#include "kit/ui/presets/browser_list.h"
#include "kit/ui/presets/preset_bar.h"
#include "platform/vg/vg.h"
#include "tests/editor/clipboard_owner.h"
#include "tests/editor/editor_session.h"
#include "tests/support/files.h"
#include "tests/support/permissions.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/window/window_test_support.h"
#include "vexa/tables/factory_presets.h"
#include "vexa/tables/param_ids.h"

namespace editor_test {
namespace {

namespace fs = std::filesystem;
using kit::ui::Point;
using kit::ui::Rect;

// Vexa's editor at its default size, and where the chrome puts the bar and
// the browser in it.
constexpr float kEditorWidth = 1200, kEditorHeight = 640;
constexpr Rect kBar{232, 8, kEditorWidth - 360, 32};
constexpr Rect kBrowser{16, 48, kEditorWidth - 32, kEditorHeight - 64};
constexpr Rect kSearchBox{kBrowser.x + 16, kBrowser.y + 16, 320, 32};
// Inside the open browser's panel, right of every column the product's
// presets fill, and below the chips: plain panel.
constexpr int kPanelX = 1100, kPanelY = 600;
constexpr std::uint32_t kPanel = 0x050505;

constexpr std::uint32_t kBand1Low = vexa::bandParam(0, vexa::kBandLow);

const kit::ui::PresetBarLayout& bar() {
  static const kit::ui::PresetBarLayout layout = kit::ui::presetBarLayout(kBar, true);
  return layout;
}

Point centre(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// What the browser lists, kept by the test as the user would know it, so
// that clicks land on the rows and chips the browser lays out by the same
// rules.
class Listing {
 public:
  explicit Listing(std::vector<std::string> userNames = {}) {
    for (const kit::FactoryPreset& f : vexa::factoryPresets())
      entries.push_back({std::string(f.name), std::string(f.category), false});
    std::sort(userNames.begin(), userNames.end());
    for (std::string& n : userNames) entries.push_back({std::move(n), "User", false});
  }

  void setFavourite(std::string_view name, bool on) {
    for (kit::PresetEntry& e : entries)
      if (e.name == name) e.favourite = on;
  }

  std::vector<kit::ui::Chip> chips() const {
    static const std::unique_ptr<vg::Context> measuring = [] {
      auto c = vg::Context::createWithoutGpu(vg::kAntialias);
      kit::ui::loadFonts(*c);
      return c;
    }();
    return kit::ui::layoutChips(kBrowser, entries, [](std::string_view label) {
      return kit::ui::measureCaps(*measuring, label);
    });
  }

  Rect chip(std::string_view label) const {
    for (const kit::ui::Chip& c : chips())
      if (c.label() == label) return c.rect;
    ADD_FAILURE() << "no chip " << label;
    return {};
  }

  // The nth preset row (0 = the first) of the list as filter shows it.
  Rect presetRow(std::size_t nth) const {
    const auto chipList = chips();
    const kit::ui::ListGrid grid = kit::ui::listGrid(kBrowser, kit::ui::chipBottom(chipList, kBrowser));
    const auto rows = kit::ui::buildRows(kit::ui::filterEntries(entries, filter),
                                         !filter.category.empty(), grid.rowsPerColumn);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].entry && nth-- == 0) return grid.rowRect(i, 0);
    ADD_FAILURE() << "the list has no such row";
    return {};
  }

  static Point nameOf(Rect row) { return {row.x + 60, row.y + 12}; }
  static Point starOf(Rect row) { return {row.x + 12, row.y + 12}; }

  std::vector<kit::PresetEntry> entries;
  kit::ui::PresetFilter filter;
};

class PresetsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (window_test::testDisplay() == nullptr) GTEST_SKIP() << "no display";
    ASSERT_FALSE(folder.path().empty());
  }
  void TearDown() override {
    session.reset();
    if (window_test::testDisplay() != nullptr) window_test::movePointer(1, 1);
  }

  // Creates the plug-in (which opens its preset folder) and its editor.
  void openEditor() {
    session = std::make_unique<EditorSession>(VEXA_MODULE);
    ASSERT_TRUE(session->ok()) << session->error;
    ASSERT_TRUE(session->open(1200, 700));
    ASSERT_EQ(session->instance->guiSize()->first, static_cast<unsigned>(kEditorWidth));
  }

  fs::path userFolder() const { return folder.path() / "io.vmo.vexa"; }
  void writeUserPreset(const std::string& name, std::string_view text) {
    fs::create_directories(userFolder());
    test_support::writeFile(userFolder() / (name + ".txt"), text);
  }
  std::set<std::string> folderNames() const { return test_support::folderNames(userFolder()); }
  std::optional<std::string> favourites() const {
    return test_support::fileBytes(userFolder() / "favourites.list");
  }

  std::string state() const { return session->instance->saveState().value_or(""); }
  // The plug-in's current preset as its saved state names it; empty for none.
  std::string currentPreset() const {
    const std::string text = state();
    constexpr std::string_view kLine = "\ntext.kit.preset=";
    const std::size_t at = text.find(kLine);
    if (at == std::string::npos) return "";
    const std::size_t from = at + kLine.size();
    return text.substr(from, text.find('\n', from) - from);
  }
  double param(std::uint32_t id) const { return session->instance->paramValue(id).value_or(-1); }

  // A person clicking twice moves a little, and so do these clicks, by 3
  // units to either side: far enough that no two make a double click (fast
  // clicks in place have tests of their own).
  void click(Point p) {
    nudge = -nudge;
    session->click(p.x + nudge, p.y);
  }
  void press(unsigned long symbol, std::vector<unsigned long> modifiers = {}) {
    session->key(symbol, std::move(modifiers));
  }
  // Waits for the current preset to become name; false when it never does.
  bool presetBecomes(const std::string& name) {
    return session->ticksUntil([&] { return currentPreset() == name; });
  }
  bool browserShown() const { return session->pixel(kPanelX, kPanelY) == kPanel; }
  void openBrowser() {
    click(centre(bar().name));
    ASSERT_TRUE(session->ticksUntil([&] { return browserShown(); })) << "the browser opens";
    ASSERT_EQ(session->focus(), session->child()) << "the open browser takes the keyboard";
  }

  test_support::TempFolder folder;
  test_support::ScopedEnv presetsVariable{"KIT_PRESETS", folder.path().string()};
  std::unique_ptr<EditorSession> session;
  float nudge = 3;
};

TEST_F(PresetsE2eTest, TheListFollowsEveryKeystrokeOfTheSearch) {
  openEditor();
  ASSERT_EQ(currentPreset(), "");
  openBrowser();
  click(centre(kSearchBox));

  // Down loads the first listed preset when the current one is not listed,
  // so each keystroke's list shows in what Down loads next.
  struct Step {
    const char* typed;
    const char* loaded;
  };
  const Step steps[] = {
      {"b", "Warm Body"},    // Body, Bass, Bright, the Bite category, Breath, Bloom
      {"r", "Bright Keys"},  // "br": Bright Keys and Breath
      {"e", "Breath"},       // "bre": Breath alone
  };
  for (const Step& s : steps) {
    session->typeText(s.typed);
    press(XK_Down);
    EXPECT_TRUE(presetBecomes(s.loaded)) << "after '" << s.typed << "': " << currentPreset();
  }

  // While the search is typed a click on a row only commits it; the next
  // click loads. With every category shown the first preset row stands
  // under its category's heading, in the same place whatever the search.
  const Rect first = Listing().presetRow(0);
  press(XK_Up);  // Breath stays: nothing before it in this list
  session->ticks(2);
  EXPECT_EQ(currentPreset(), "Breath");
  session->typeText("z");  // "brez": nothing
  press(XK_Down);
  session->ticks(2);
  EXPECT_EQ(currentPreset(), "Breath") << "an empty list loads nothing";
  for (int i = 0; i < 4; ++i) press(XK_BackSpace);
  session->typeText("SOUR");  // capitals fold: the Sources category
  click(Listing::nameOf(first));
  session->ticks(2);
  EXPECT_EQ(currentPreset(), "Breath") << "the first click only commits the search";
  click(Listing::nameOf(first));
  EXPECT_TRUE(presetBecomes("Vocal Presence")) << currentPreset();
  EXPECT_TRUE(browserShown()) << "a loaded preset leaves the browser open";

  // The committed search is the next entry's text, replaced by the first
  // character typed; Enter commits too.
  click(centre(kSearchBox));
  session->typeText("glow");
  press(XK_Return);
  click(Listing::nameOf(first));
  EXPECT_TRUE(presetBecomes("Tape Glow")) << currentPreset();
}

TEST_F(PresetsE2eTest, EscapeEndsTheSearchFirstAndThenClosesAndHandsTheKeyboardBack) {
  openEditor();
  const std::uint32_t closed = session->pixel(kPanelX, kPanelY);
  ASSERT_NE(closed, kPanel);
  openBrowser();
  click(centre(kSearchBox));
  session->typeText("air");
  press(XK_Escape);
  session->ticks(2);
  EXPECT_TRUE(browserShown()) << "the first Escape only ends the search";
  EXPECT_EQ(session->focus(), session->child()) << "the browser still wants its keys";
  press(XK_Down);
  EXPECT_TRUE(presetBecomes("Warm Body")) << "the typed search was dropped: " << currentPreset();

  press(XK_Escape);
  EXPECT_TRUE(session->ticksUntil([&] { return !browserShown(); }));
  EXPECT_EQ(session->pixel(kPanelX, kPanelY), closed);
  EXPECT_EQ(session->focus(), session->parent) << "closed, the host has its keyboard back";
  press(XK_Down);
  session->ticks(2);
  EXPECT_EQ(currentPreset(), "Warm Body") << "the keys are the host's again";
}

TEST_F(PresetsE2eTest, UpAndDownLoadAtOnceAndStopAtBothEnds) {
  openEditor();
  openBrowser();
  struct Step {
    unsigned long key;
    const char* loaded;
  };
  const Step steps[] = {
      {XK_Down, "Warm Body"},  // from no preset, the first listed
      {XK_Down, "Tape Glow"},
      {XK_Up, "Warm Body"},
      {XK_Up, "Warm Body"},  // the first stays
  };
  for (const Step& s : steps) {
    press(s.key);
    EXPECT_TRUE(presetBecomes(s.loaded)) << s.loaded << ": " << currentPreset();
  }
  EXPECT_DOUBLE_EQ(param(kBand1Low), 120) << "Warm Body's setting is playing";

  Listing listing;
  click(Listing::nameOf(listing.presetRow(listing.entries.size() - 1)));
  ASSERT_TRUE(presetBecomes("Mix Sparkle"));
  press(XK_Down);
  session->ticks(2);
  EXPECT_EQ(currentPreset(), "Mix Sparkle") << "the last stays";
  press(XK_Up);
  EXPECT_TRUE(presetBecomes("Guitar Bloom"));
  EXPECT_EQ(session->focus(), session->child());
}

TEST_F(PresetsE2eTest, AStarRewritesTheFavouritesAtOnceAndTheChipListsOnlyThem) {
  openEditor();
  openBrowser();
  Listing listing;
  ASSERT_FALSE(favourites());

  // Glass is the second row of Shine, Air the first of Air.
  for (const char* name : {"Glass", "Air"}) {
    std::size_t nth = 0;
    while (listing.entries[nth].name != name) ++nth;
    click(Listing::starOf(listing.presetRow(nth)));
    listing.setFavourite(name, true);
  }
  EXPECT_TRUE(session->ticksUntil([&] { return favourites() == "Air\nGlass\n"; }))
      << favourites().value_or("(none)");
  EXPECT_EQ(currentPreset(), "") << "a star loads nothing";
  EXPECT_EQ(folderNames(), (std::set<std::string>{"favourites.list", "favourites.list.lock"}))
      << "no file left behind";

  click(centre(listing.chip("Favourites")));
  listing.filter.favouritesOnly = true;
  press(XK_Down);
  EXPECT_TRUE(presetBecomes("Glass")) << "only favourites are listed";
  press(XK_Down);
  EXPECT_TRUE(presetBecomes("Air"));

  // Unmarked with favourites-only on, the row leaves the list at once: the
  // first row is Air now.
  const Rect firstRow = listing.presetRow(0);
  click(Listing::starOf(firstRow));
  EXPECT_TRUE(session->ticksUntil([&] { return favourites() == "Air\n"; }))
      << favourites().value_or("(none)");
  press(XK_Up);  // from Air, the first listed: Air stays if Glass is gone
  session->ticks(2);
  EXPECT_EQ(currentPreset(), "Air") << "Glass left the list";

  // Every preset is back with the chip off: before Air comes Bite's last.
  click(centre(listing.chip("Favourites")));
  press(XK_Up);
  EXPECT_TRUE(presetBecomes("Edge")) << currentPreset();
}

enum class Commit { Enter, Tab, ClickForward, Escape };

TEST_F(PresetsE2eTest, SaveFromTheBarWithATypedName) {
  openEditor();
  click(centre(bar().forward));
  ASSERT_TRUE(presetBecomes("Warm Body"));

  struct Case {
    const char* what;
    bool clearFirst;  // Backspace before typing
    std::string typed;
    Commit commit;
    std::optional<std::string> saved;  // none: nothing saved, the name stays
  };
  const Case cases[] = {
      {"a comma becomes a full stop", false, "Lead, bright", Commit::Enter, "Lead. bright"},
      {"characters no file name holds are dropped", false, "Pad: wide?", Commit::Tab, "Pad wide"},
      {"spaces and dots at the ends go", false, " Low end.", Commit::ClickForward, "Low end"},
      {"sixteen characters at most", false, "abcdefghijklmnopqrs", Commit::Enter,
       "abcdefghijklmnop"},
      {"Escape saves nothing", false, "Nope", Commit::Escape, std::nullopt},
      {"an emptied name saves nothing", true, "", Commit::Enter, std::nullopt},
  };
  std::set<std::string> files;
  for (const Case& c : cases) {
    const std::string before = currentPreset();
    click(centre(bar().save));
    ASSERT_EQ(session->focus(), session->child()) << c.what << ": the entry takes the keyboard";
    // Undo is not for the running entry: Warm Body's setting stays.
    press(XK_z, {XK_Control_L});
    if (c.clearFirst) press(XK_BackSpace);
    session->typeText(c.typed);
    switch (c.commit) {
      case Commit::Enter: press(XK_Return); break;
      case Commit::Tab: press(XK_Tab); break;
      case Commit::ClickForward: click(centre(bar().forward)); break;
      case Commit::Escape: press(XK_Escape); break;
    }
    if (c.saved) {
      files.insert(*c.saved + ".txt");
      EXPECT_TRUE(presetBecomes(*c.saved)) << c.what << ": " << currentPreset();
      const auto text = test_support::fileBytes(userFolder() / (*c.saved + ".txt"));
      ASSERT_TRUE(text) << c.what;
      EXPECT_TRUE(text->starts_with("kit-state 1\n")) << c.what;
      EXPECT_NE(text->find("\nband1_low=120\n"), std::string::npos) << c.what << ":\n" << *text;
    } else {
      session->ticks(2);
      EXPECT_EQ(currentPreset(), before) << c.what;
    }
    EXPECT_EQ(folderNames(), files) << c.what;
    EXPECT_DOUBLE_EQ(param(kBand1Low), 120) << c.what;
    EXPECT_EQ(session->focus(), session->parent) << c.what << ": the host has its keyboard back";
  }

  // Saved while the browser is open, a preset is listed from the next
  // opening on: Down from a preset the list lacks loads the first one.
  openBrowser();
  click(centre(bar().save));
  session->typeText("Later");
  press(XK_Return);
  ASSERT_TRUE(presetBecomes("Later"));
  press(XK_Down);
  EXPECT_TRUE(presetBecomes("Warm Body")) << "not listed yet";
  click(centre(bar().name));  // closes
  openBrowser();
  std::vector<std::string> users;
  for (const std::string& f : folderNames()) users.push_back(f.substr(0, f.size() - 4));
  Listing listing(users);
  std::size_t later = 0;
  while (listing.entries[later].name != "Later") ++later;
  click(Listing::nameOf(listing.presetRow(later)));
  EXPECT_TRUE(presetBecomes("Later")) << currentPreset();
}

TEST_F(PresetsE2eTest, SaveFromTheBarWithAPastedName) {
  openEditor();
  click(centre(bar().forward));
  ASSERT_TRUE(presetBecomes("Warm Body"));

  using Offer = ClipboardOwner::Offer;
  struct Case {
    const char* what;
    std::vector<Offer> offers;
    std::string typedAfter;
    std::string saved;
  };
  const std::string forty = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
  const Case cases[] = {
      // The suggested name stays: the user file hides behind the factory one.
      {"an image pastes nothing", {{"image/png", "\x89PNG\r\n"}}, "", "Warm Body"},
      {"the paste replaces the suggestion", {{"UTF8_STRING", "Warm pad"}}, "", "Warm pad"},
      {"typing goes on after the paste", {{"UTF8_STRING", "Warm pad"}}, " 2", "Warm pad 2"},
      {"forty characters keep their first sixteen", {{"UTF8_STRING", forty}}, "", forty.substr(0, 16)},
      {"an accented letter is dropped", {{"UTF8_STRING", "Caf\xc3\xa9 noir"}}, "", "Caf noir"},
      {"two lines are joined", {{"UTF8_STRING", "Warm\npad"}}, "", "Warmpad"},
  };
  for (const Case& c : cases) {
    ClipboardOwner owner(c.offers);
    ASSERT_TRUE(owner.owns()) << c.what;
    click(centre(bar().save));
    press(XK_v, {XK_Control_L});
    session->typeText(c.typedAfter);
    press(XK_Return);
    EXPECT_TRUE(presetBecomes(c.saved)) << c.what << ": " << currentPreset();
    EXPECT_TRUE(fs::exists(userFolder() / (c.saved + ".txt"))) << c.what;
    EXPECT_GE(owner.requests(), 1) << c.what << ": the clipboard was asked";
  }
}

// A save into a folder the user may not write says so in the name box for
// a moment and then shows the name again; nothing else changes.
TEST_F(PresetsE2eTest, ASaveThatFailsSaysSoAndKeepsEverything) {
  openEditor();
  click(centre(bar().forward));
  ASSERT_TRUE(presetBecomes("Warm Body"));
  fs::create_directories(userFolder());
  fs::permissions(userFolder(), fs::perms::owner_read | fs::perms::owner_exec);
  test_support::PermissionsBind binding;
  if (!binding.ok()) GTEST_SKIP() << "the permission bits cannot be made to bind";

  // The name box's text, sampled.
  const Rect text{bar().name.x + 8, bar().name.y + 10, 100, 12};
  const auto nameBox = [&] {
    std::vector<std::uint32_t> pixels;
    for (float y = text.y; y < text.y + text.height; y += 2)
      for (float x = text.x; x < text.x + text.width; x += 2)
        pixels.push_back(session->pixel(static_cast<int>(x), static_cast<int>(y)));
    return pixels;
  };
  session->moveTo(600, 300);  // away from the bar: no hovered button
  session->ticks(2);
  const std::vector<std::uint32_t> named = nameBox();
  const std::string before = state();

  click(centre(bar().save));
  session->typeText("Mine");
  press(XK_Return);
  session->moveTo(600, 300);
  EXPECT_TRUE(session->ticksUntil([&] { return nameBox() != named; }, 20)) << "a notice shows";
  EXPECT_TRUE(session->ticksUntil([&] { return nameBox() == named; }, 1000)) << "the name again";
  EXPECT_EQ(state(), before) << "the setting and the name stay";
  EXPECT_TRUE(folderNames().empty()) << "nothing written";
}

TEST_F(PresetsE2eTest, TheBarsArrowsStepThroughEveryPresetAndWrapAround) {
  writeUserPreset("Zed", "kit-state 1\nmix=37\n");
  openEditor();
  struct Step {
    Rect arrow;
    const char* loaded;
  };
  const Step steps[] = {
      {bar().back, "Zed"},  // from no preset, the last: the user preset
      {bar().forward, "Warm Body"},  // from the last to the first
      {bar().back, "Zed"},           // and back round
      {bar().back, "Mix Sparkle"},   // the last factory preset
      {bar().forward, "Zed"},
  };
  for (const Step& s : steps) {
    click(centre(s.arrow));
    EXPECT_TRUE(presetBecomes(s.loaded)) << s.loaded << ": " << currentPreset();
  }
  EXPECT_DOUBLE_EQ(param(vexa::kMix), 37) << "the user file's setting is playing";
}

TEST_F(PresetsE2eTest, UndoAfterLoadingAPresetBringsBackTheSettingBefore) {
  openEditor();
  const std::string initial = state();
  click(centre(bar().forward));
  ASSERT_TRUE(presetBecomes("Warm Body"));
  const std::string warm = state();
  click(centre(bar().forward));
  ASSERT_TRUE(presetBecomes("Tape Glow"));
  const std::string tape = state();
  ASSERT_NE(warm, tape);
  click(centre(*bar().dice));
  ASSERT_TRUE(presetBecomes("")) << "Dice leaves no preset";

  struct Step {
    const char* what;
    std::optional<Rect> button;  // else the key with Ctrl
    unsigned long key;
    const std::string& expected;
  };
  const Step steps[] = {
      {"Undo button", bar().undo, 0, tape},
      {"Ctrl+Z", std::nullopt, XK_z, warm},
      {"Undo button again", bar().undo, 0, initial},
      {"Redo button", bar().redo, 0, warm},
      {"Ctrl+Y", std::nullopt, XK_y, tape},
  };
  for (const Step& s : steps) {
    if (s.button)
      click(centre(*s.button));
    else
      press(s.key, {XK_Control_L});
    EXPECT_TRUE(session->ticksUntil([&] { return state() == s.expected; }))
        << s.what << ":\n" << state() << "\nwanted:\n" << s.expected;
  }
  EXPECT_DOUBLE_EQ(param(kBand1Low), 200) << "Tape Glow's setting is playing";
}

}  // namespace
}  // namespace editor_test
