// The preset browser as the user drives it: opening through the bar, the
// search, the chips, clicks on rows and stars, the keys and the wheel,
// closing, and what survives a rebuild.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "kit/ui/presets/preset_browser.h"
#include "tests/presetbar/editor_bench.h"

namespace presetbar_test {
namespace {

using kit::ui::Key;
using kit::ui::Point;
using kit::ui::PresetBrowser;
using kit::ui::Rect;

// Opens the browser with a click on the bar's name box, then one frame. A
// bench too narrow for the bar's name box sets the flag as the click would.
void open(Bench& b) {
  const Rect name = b.bar().layout().name;
  if (name.width <= 0)
    b.state.open = true;
  else if (!b.state.open)
    b.click(centre(name));
  b.frame();
}

std::vector<std::string> shownNames(const PresetBrowser& browser) {
  std::vector<std::string> out;
  for (const kit::PresetEntry& e : browser.filtered()) out.push_back(e.name);
  return out;
}

struct FoundRow {
  std::size_t index = 0;
  Rect rect;
};

// The nth preset row of that name in the list as it stands.
std::optional<FoundRow> findRow(const PresetBrowser& browser, std::string_view name, int nth = 0) {
  const auto rows = browser.rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i].entry || rows[i].entry->name != name) continue;
    if (nth-- > 0) continue;
    return FoundRow{i, browser.grid().rowRect(i, browser.state.scroll)};
  }
  return std::nullopt;
}

Point nameOf(Rect row) { return {row.x + 60, row.y + 12}; }
Point starOf(Rect row) { return {row.x + 12, row.y + 12}; }

const kit::ui::Chip& chip(const PresetBrowser& browser, std::string_view label) {
  for (const kit::ui::Chip& c : browser.chips)
    if (c.label() == label) return c;
  throw std::logic_error("no such chip");
}

TEST(BrowserOpening, EntriesAreListedWhenItOpensAndNotWhileItStaysOpen) {
  Bench b;
  b.writeUserFile("Mine", "kit-state 1\nlevel=70\n");
  EXPECT_TRUE(b.browser().entries.empty()) << "nothing is listed while closed";
  open(b);
  ASSERT_EQ(b.browser().entries.size(), 11u);
  EXPECT_EQ(b.browser().entries.back().name, "Mine");
  EXPECT_EQ(b.browser().entries.back().category, "User");

  // Saved from the bar while the browser is open: not listed yet.
  b.click(centre(b.bar().layout().save));
  b.type("Later");
  b.key(Key::Enter);
  ASSERT_EQ(b.userFiles(), (std::vector<std::string>{"Later", "Mine"}));
  b.frame();
  EXPECT_EQ(b.browser().entries.size(), 11u);

  b.click(centre(b.bar().layout().name));  // closes
  b.frame();
  EXPECT_TRUE(b.browser().chips.empty()) << "a closed browser keeps no chips";
  open(b);
  ASSERT_EQ(b.browser().entries.size(), 12u);
  EXPECT_EQ(b.browser().entries[10].name, "Later");
}

TEST(BrowserOpening, TheFirstKeyOrClickAfterOpeningListsTheEntriesToo) {
  Bench b;
  b.click(centre(b.bar().layout().name));
  ASSERT_TRUE(b.state.open);
  ASSERT_TRUE(b.browser().entries.empty()) << "no frame yet";
  b.key(Key::Down);
  EXPECT_EQ(b.product.currentPresetName(), "Warm Body");
}

TEST(BrowserSearch, FollowsEveryKeystrokeAndTheCountWithIt) {
  Bench b;
  open(b);
  b.click(centre(b.browser().searchBox()));
  ASSERT_EQ(b.view.entryWidget(), &b.browser());
  const struct {
    const char* typed;  // one key, or Backspace for "\b"
    std::vector<std::string> expected;
  } steps[] = {
      {"g", {"Tape Glow", "Glass", "Bright Keys", "WARM Edge"}},
      {"l", {"Tape Glow", "Glass"}},
      {"a", {"Glass"}},
      {"x", {}},
      {"\b", {"Glass"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string("after '") + s.typed + "'");
    if (*s.typed == '\b')
      b.key(Key::Backspace);
    else
      b.type(s.typed);
    b.frame();
    EXPECT_EQ(shownNames(b.browser()), s.expected);
    EXPECT_EQ(b.state.search, "") << "nothing is committed while typing";
  }
  b.key(Key::Enter);
  EXPECT_EQ(b.state.search, "gla");
  EXPECT_EQ(shownNames(b.browser()), std::vector<std::string>{"Glass"});
}

TEST(BrowserSearch, WarmFindsEveryCaseInNamesAndCategories) {
  Bench b;
  open(b);
  b.click(centre(b.browser().searchBox()));
  b.type("warm");
  EXPECT_EQ(shownNames(b.browser()), (std::vector<std::string>{"Warm Body", "Tape Glow",
                                                               "Round Bass", "WARM Edge",
                                                               "Lukewarm"}));
}

TEST(BrowserSearch, EscapeDropsTheTypedTextAndKeepsTheCommittedSearch) {
  Bench b;
  open(b);
  b.state.scroll = 1;
  b.click(centre(b.browser().searchBox()));
  b.type("shine");
  b.key(Key::Enter);
  EXPECT_EQ(b.state.search, "shine");
  EXPECT_EQ(b.state.scroll, 0) << "a committed search starts at the first column";

  b.click(centre(b.browser().searchBox()));
  EXPECT_EQ(b.view.entryState().text, "shine") << "the entry starts from the committed search";
  b.type("bite");
  EXPECT_EQ(shownNames(b.browser()), (std::vector<std::string>{"Bite", "WARM Edge"}));
  b.key(Key::Escape);
  EXPECT_FALSE(b.view.entryRunning());
  EXPECT_TRUE(b.state.open) << "Escape in the search only ends the entry";
  EXPECT_EQ(b.state.search, "shine");
  EXPECT_EQ(shownNames(b.browser()), (std::vector<std::string>{"Shine", "Glass", "Bright Keys"}));
}

TEST(BrowserChips, ChooseACategoryOrTheFavouritesAndStartAtTheFirstColumn) {
  Bench b;
  b.writeUserFile("Mine", "kit-state 1\nlevel=70\n");
  b.writeUserFile("Other", "kit-state 1\nlevel=71\n");
  b.product.presetStore().setFavourite("Glass", true);
  b.product.presetStore().setFavourite("Mine", true);
  open(b);
  std::vector<std::string> labels;
  for (const kit::ui::Chip& c : b.browser().chips) labels.emplace_back(c.label());
  EXPECT_EQ(labels, (std::vector<std::string>{"All", "Warmth", "Shine", "Bite", "Air", "User",
                                              "Favourites"}));

  const struct {
    const char* chip;
    const char* category;
    bool favourites;
    std::vector<std::string> shown;
  } steps[] = {
      {"Shine", "Shine", false, {"Shine", "Glass", "Bright Keys"}},
      {"Favourites", "Shine", true, {"Glass"}},
      {"User", "User", true, {"Mine"}},
      {"Favourites", "User", false, {"Mine", "Other"}},
      {"All", "", false, {"Warm Body", "Tape Glow", "Round Bass", "Shine", "Glass", "Bright Keys",
                          "Bite", "WARM Edge", "Air", "Lukewarm", "Mine", "Other"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string("after ") + s.chip);
    b.state.scroll = 2;
    b.click(centre(chip(b.browser(), s.chip).rect));
    b.frame();
    EXPECT_EQ(b.state.category, s.category);
    EXPECT_EQ(b.state.favouritesOnly, s.favourites);
    EXPECT_EQ(b.state.scroll, 0);
    EXPECT_EQ(shownNames(b.browser()), s.shown);
  }
}

TEST(BrowserChips, HeadingsOnlyWhenAllCategoriesShow) {
  Bench b;
  open(b);
  auto headings = [&] {
    std::vector<std::string> out;
    for (const kit::ui::BrowserRow& r : b.browser().rows())
      if (!r.entry && !r.label.empty()) out.push_back(r.label);
    return out;
  };
  EXPECT_EQ(headings(), (std::vector<std::string>{"Warmth", "Shine", "Bite", "Air"}));
  EXPECT_EQ(b.browser().rows().size(), 14u);
  b.click(centre(chip(b.browser(), "Bite").rect));
  EXPECT_TRUE(headings().empty());
  EXPECT_EQ(b.browser().rows().size(), 2u);
}

TEST(BrowserCount, NoPresetFoundInTheUserChipAndOneMatchIsOnePreset) {
  Bench b;
  b.writeUserFile("Mine", "kit-state 1\nlevel=70\n");
  b.writeUserFile("Other", "kit-state 1\nlevel=71\n");
  open(b);
  b.click(centre(chip(b.browser(), "User").rect));
  for (const auto& [search, count] : {std::pair{"zzz", 0u}, std::pair{"min", 1u}, std::pair{"", 2u}}) {
    b.state.search = search;
    EXPECT_EQ(b.browser().filtered().size(), count) << search;
    EXPECT_EQ(b.browser().rows().size(), count);
  }
}

TEST(BrowserRows, AClickLoadsAndTheBrowserStaysOpen) {
  Bench b;
  open(b);
  const auto row = findRow(b.browser(), "Bright Keys");
  ASSERT_TRUE(row);
  b.click(nameOf(row->rect));
  EXPECT_EQ(b.product.currentPresetName(), "Bright Keys");
  EXPECT_DOUBLE_EQ(b.product.level(), 22);
  EXPECT_TRUE(b.state.open);

  // Headings take no clicks.
  const Rect heading = b.browser().grid().rowRect(0, 0);
  b.click(nameOf(heading));
  EXPECT_EQ(b.product.currentPresetName(), "Bright Keys");
}

TEST(BrowserRows, WhileTheSearchIsTypedAClickOnlyCommitsIt) {
  Bench b;
  open(b);
  b.click(centre(b.browser().searchBox()));
  b.type("air");
  b.frame();
  const auto row = findRow(b.browser(), "Air");
  ASSERT_TRUE(row);
  b.click(nameOf(row->rect));
  EXPECT_EQ(b.state.search, "air");
  EXPECT_EQ(b.product.currentPresetName(), "") << "the first click only commits";
  b.click(nameOf(row->rect));
  EXPECT_EQ(b.product.currentPresetName(), "Air");
}

TEST(BrowserStar, MarksAndUnmarksAtOnceAndRewritesTheFile) {
  Bench b;
  open(b);
  const auto glass = findRow(b.browser(), "Glass");
  ASSERT_TRUE(glass);
  b.click(starOf(glass->rect));
  EXPECT_EQ(test_support::fileBytes(b.userFolder() / "favourites.list"), "Glass\n");
  EXPECT_TRUE(b.browser().entries[4].favourite) << "the entries are listed again";
  EXPECT_EQ(b.product.currentPresetName(), "") << "the star does not load";

  const auto air = findRow(b.browser(), "Air");
  b.click(starOf(air->rect));
  EXPECT_EQ(test_support::fileBytes(b.userFolder() / "favourites.list"), "Air\nGlass\n");
  b.click(starOf(glass->rect));
  EXPECT_EQ(test_support::fileBytes(b.userFolder() / "favourites.list"), "Air\n");
  EXPECT_FALSE(b.browser().entries[4].favourite);
}

TEST(BrowserStar, WithFavouritesOnlyAnUnmarkedRowGoesAtOnce) {
  Bench b;
  b.product.presetStore().setFavourite("Glass", true);
  b.product.presetStore().setFavourite("Bite", true);
  open(b);
  b.click(centre(chip(b.browser(), "Favourites").rect));
  ASSERT_EQ(shownNames(b.browser()), (std::vector<std::string>{"Glass", "Bite"}));
  b.click(starOf(findRow(b.browser(), "Glass")->rect));
  EXPECT_EQ(shownNames(b.browser()), std::vector<std::string>{"Bite"});
  EXPECT_FALSE(b.product.presetStore().isFavourite("Glass"));
}

TEST(BrowserStar, ASharedNameSharesTheMark) {
  Bench b;
  b.writeUserFile("Glass", "kit-state 1\nlevel=5\n");
  open(b);
  b.click(starOf(findRow(b.browser(), "Glass", 1)->rect));  // the user preset's star
  int marked = 0;
  for (const kit::PresetEntry& e : b.browser().entries) marked += e.favourite;
  EXPECT_EQ(marked, 2) << "the factory row is marked with it";
}

// ---- keys ---------------------------------------------------------------------------

TEST(BrowserKeys, DownAndUpStopAtTheEnds) {
  Bench b;
  open(b);
  b.key(Key::Up);
  EXPECT_EQ(b.product.currentPresetName(), "Lukewarm") << "Up with none current: the last";
  b.key(Key::Down);
  EXPECT_EQ(b.product.currentPresetName(), "Lukewarm") << "Down on the last stays";
  b.key(Key::Up);
  EXPECT_EQ(b.product.currentPresetName(), "Air");
  ASSERT_TRUE(b.product.loadPreset("Warm Body"));
  b.key(Key::Up);
  EXPECT_EQ(b.product.currentPresetName(), "Warm Body") << "Up on the first stays";
  b.key(Key::Down);
  EXPECT_EQ(b.product.currentPresetName(), "Tape Glow");
  EXPECT_DOUBLE_EQ(b.product.level(), 11);
}

TEST(BrowserKeys, StepOnlyThroughTheShownPresets) {
  Bench b;
  open(b);
  b.click(centre(chip(b.browser(), "Bite").rect));
  b.key(Key::Down);
  EXPECT_EQ(b.product.currentPresetName(), "Bite");
  b.key(Key::Down);
  EXPECT_EQ(b.product.currentPresetName(), "WARM Edge");
  b.key(Key::Down);
  EXPECT_EQ(b.product.currentPresetName(), "WARM Edge");
}

TEST(BrowserKeys, ANameListedTwiceContinuesFromTheSecond) {
  Bench b;
  b.writeUserFile("Glass", "kit-state 1\nlevel=5\n");
  b.writeUserFile("Zed", "kit-state 1\nlevel=77\n");
  open(b);
  ASSERT_TRUE(b.product.loadPreset("Glass"));
  b.key(Key::Down);
  EXPECT_EQ(b.product.currentPresetName(), "Zed");
  b.key(Key::Up);
  b.key(Key::Up);
  EXPECT_EQ(b.product.currentPresetName(), "Lukewarm");
}

TEST(BrowserKeys, UpAndDownStepWhileTheSearchIsTyped) {
  Bench b;
  open(b);
  b.click(centre(b.browser().searchBox()));
  b.type("shine");
  b.key(Key::Down);
  EXPECT_EQ(b.product.currentPresetName(), "Shine");
  b.key(Key::Down);
  EXPECT_EQ(b.product.currentPresetName(), "Glass");
  EXPECT_TRUE(b.view.entryRunning());
}

// A browser with at most three rows a column and one column on view.
BenchOptions narrow() { return {.random = true, .presets = defaultPresets(), .width = 400, .height = 260}; }

TEST(BrowserKeys, TheSteppedPresetIsScrolledIntoView) {
  Bench b(narrow());
  open(b);
  const kit::ui::ListGrid g = b.browser().grid();
  ASSERT_EQ(g.columns, 1);
  ASSERT_LE(g.rowsPerColumn, 3);
  for (int i = 0; i < 12; ++i) {
    b.key(Key::Down);
    const auto row = findRow(b.browser(), b.product.currentPresetName());
    ASSERT_TRUE(row);
    EXPECT_TRUE(g.columnVisible(row->index, b.state.scroll)) << b.product.currentPresetName();
  }
  EXPECT_EQ(b.product.currentPresetName(), "Lukewarm");
  EXPECT_GT(b.state.scroll, 0);
  for (int i = 0; i < 12; ++i) b.key(Key::Up);
  EXPECT_EQ(b.product.currentPresetName(), "Warm Body");
  EXPECT_EQ(b.state.scroll, 0);
}

TEST(BrowserWheel, ScrollsOneColumnANotchWithinTheNeededColumns) {
  Bench b(narrow());
  open(b);
  const Point inside = centre(b.browser().rect());
  b.wheel(inside, 1);
  EXPECT_EQ(b.state.scroll, 0) << "not before the first column";
  b.wheel(inside, -1);
  EXPECT_EQ(b.state.scroll, 1);
  for (int i = 0; i < 40; ++i) b.wheel(inside, -1);
  const std::size_t rows = b.browser().rows().size();
  const kit::ui::ListGrid g = b.browser().grid();
  EXPECT_TRUE(g.columnVisible(rows - 1, b.state.scroll)) << "the last row shows";
  EXPECT_EQ(b.state.scroll, g.columnOf(rows - 1)) << "and no column past it";
  b.wheel(inside, 1);
  EXPECT_EQ(b.state.scroll, g.columnOf(rows - 1) - 1);
}

TEST(BrowserRows, ARowOutsideTheVisibleColumnsTakesNoClick) {
  Bench b(narrow());
  open(b);
  const kit::ui::ListGrid g = b.browser().grid();
  const auto rows = b.browser().rows();
  // The first preset of the second column, which starts at the list's
  // right edge, still inside the panel.
  std::size_t i = 0;
  while (i < rows.size() && (g.columnOf(i) < 1 || !rows[i].entry)) ++i;
  ASSERT_LT(i, rows.size());
  const Rect beyond = g.rowRect(i, 0);
  ASSERT_FLOAT_EQ(beyond.x, g.right);
  b.click({beyond.x + 4, beyond.y + 12});
  b.click({beyond.x + 14, beyond.y + 12});
  EXPECT_EQ(b.product.currentPresetName(), "");
  EXPECT_FALSE(b.product.presetStore().isFavourite(rows[i].entry->name));
}

// ---- closing, and what stays -------------------------------------------------------------

TEST(BrowserClosing, CloseEscapeAndTheNameBoxCloseIt) {
  const struct {
    const char* what;
    std::function<void(Bench&)> close;
  } cases[] = {
      {"Close", [](Bench& b) { b.click(centre(b.browser().closeButton())); }},
      {"Escape", [](Bench& b) { b.key(Key::Escape); }},
      {"the name box", [](Bench& b) { b.click(centre(b.bar().layout().name)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bench b;
    open(b);
    EXPECT_EQ(b.view.keyOwner(), &b.browser());
    EXPECT_TRUE(b.browser().describe());
    c.close(b);
    EXPECT_FALSE(b.state.open);
    EXPECT_EQ(b.view.keyOwner(), nullptr) << "a closed browser takes no keys";
    EXPECT_FALSE(b.browser().interactive());
    EXPECT_FALSE(b.browser().describe());
  }
}

TEST(BrowserClosing, AClosedBrowserLetsClicksThrough) {
  Bench b;
  open(b);
  const Point panel{600, 400};
  EXPECT_EQ(b.view.widgetAt(panel), &b.browser());
  b.click(panel);  // the panel's background does nothing
  EXPECT_TRUE(b.state.open);
  b.key(Key::Escape);
  EXPECT_EQ(b.view.widgetAt(panel), nullptr);
  EXPECT_EQ(b.view.widgetAt(centre(b.bar().layout().name)), &b.bar());
}

TEST(BrowserClosing, ChoicesStayBetweenOpeningsAndAcrossRebuilds) {
  Bench b;
  open(b);
  b.click(centre(chip(b.browser(), "Shine").rect));
  b.click(centre(b.browser().searchBox()));
  b.type("gl");
  b.key(Key::Enter);
  b.key(Key::Escape);
  open(b);
  EXPECT_EQ(shownNames(b.browser()), std::vector<std::string>{"Glass"});

  b.rebuild(1400, 700);
  EXPECT_TRUE(b.browser().entries.empty()) << "a new widget";
  b.frame();
  EXPECT_TRUE(b.state.open);
  EXPECT_EQ(b.state.category, "Shine");
  EXPECT_EQ(b.state.search, "gl");
  EXPECT_EQ(shownNames(b.browser()), std::vector<std::string>{"Glass"});
  EXPECT_FLOAT_EQ(b.browser().width, 1368);
}

TEST(BrowserHelp, ExplainsItselfWhileOpen) {
  Bench b;
  open(b);
  const auto help = b.browser().describe();
  ASSERT_TRUE(help);
  EXPECT_EQ(help->title, "Preset browser");
  EXPECT_EQ(help->text,
            "A click loads a preset at once, the star beside it makes it a favourite. Search finds "
            "names and categories, the chips show one category or the favourites. The wheel "
            "scrolls, Up and Down step through, Escape closes.");
}

}  // namespace
}  // namespace presetbar_test
