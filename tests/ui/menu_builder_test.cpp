// The rows a host adds to a parameter's context menu, and the parameter's
// own menu: "Reset to" its default, then the host's rows.
#include <gtest/gtest.h>


#include "kit/ui/menu_builder.h"
#include "kit/ui/param_menu.h"
#include "tests/support/scoped_env.h"
#include "tests/ui/ui_product.h"
#include "tools/host/host.h"

namespace {

using kit::ui::MenuBuilder;
using kit::ui::MenuItem;
using Kind = kit::ui::MenuItem::Kind;

struct Builder : ::testing::Test {
  host::Host host;
  const clapabi::HostContextMenu* ext() const {
    return static_cast<const clapabi::HostContextMenu*>(
        host.clap()->getExtension(host.clap(), clapabi::kExtContextMenu));
  }
  MenuBuilder builder{host.clap(), ext(), 5};

  // As a host calls it: through the record.
  bool add(std::uint32_t kind, const void* data = nullptr) {
    return builder.clap()->addItem(builder.clap(), kind, data);
  }
  bool entry(const char* label, clapabi::Id action = 0, bool enabled = true) {
    const clapabi::ContextMenuEntry e{label, enabled, action};
    return add(clapabi::kContextMenuEntry, &e);
  }
  bool begin(const char* label, bool enabled = true) {
    const clapabi::ContextMenuSubmenu s{label, enabled};
    return add(clapabi::kContextMenuBeginSubmenu, &s);
  }
  bool end() { return add(clapabi::kContextMenuEndSubmenu); }
};

TEST_F(Builder, EveryItemKindOfTheHost) {
  const clapabi::ContextMenuCheckEntry check{"Bypass", true, true, 12};
  const clapabi::ContextMenuItemTitle title{"Host", true};
  EXPECT_TRUE(entry("Learn", 11, false));
  EXPECT_TRUE(add(clapabi::kContextMenuCheckEntry, &check));
  EXPECT_TRUE(add(clapabi::kContextMenuSeparator));
  EXPECT_TRUE(add(clapabi::kContextMenuTitle, &title));
  EXPECT_TRUE(begin("Automation", false));
  EXPECT_TRUE(entry("Read"));
  EXPECT_TRUE(end());

  const std::vector<MenuItem>& items = builder.items();
  ASSERT_EQ(items.size(), 5u);
  const struct {
    Kind kind;
    const char* label;
    bool enabled, checked;
    std::size_t children;
  } expected[] = {
      {Kind::Action, "Learn", false, false, 0},
      {Kind::Check, "Bypass", true, true, 0},
      {Kind::Separator, "", true, false, 0},
      {Kind::Title, "Host", false, false, 0},  // a title is never enabled
      {Kind::Submenu, "Automation", false, false, 1},
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].kind, expected[i].kind);
    EXPECT_EQ(items[i].label, expected[i].label);
    EXPECT_EQ(items[i].enabled, expected[i].enabled);
    EXPECT_EQ(items[i].checked, expected[i].checked);
    EXPECT_EQ(items[i].children.size(), expected[i].children);
  }
  EXPECT_TRUE(items[0].action);
  EXPECT_TRUE(items[1].action);
  EXPECT_EQ(items[4].children[0].label, "Read");
}

TEST_F(Builder, SupportsTheSixKindsAndRefusesOthers) {
  for (std::uint32_t kind : {0u, 1u, 2u, 3u, 4u, 5u})
    EXPECT_TRUE(builder.clap()->supports(builder.clap(), kind)) << kind;
  for (std::uint32_t kind : {6u, 7u, 100u, 0xFFFFFFFFu}) {
    EXPECT_FALSE(builder.clap()->supports(builder.clap(), kind)) << kind;
    const clapabi::ContextMenuEntry e{"x", true, 1};
    EXPECT_FALSE(add(kind, &e)) << kind;
  }
  EXPECT_TRUE(builder.items().empty());
}

TEST_F(Builder, RowsWithoutTheirDataAreRefused) {
  for (std::uint32_t kind : {clapabi::kContextMenuEntry, clapabi::kContextMenuCheckEntry,
                             clapabi::kContextMenuBeginSubmenu, clapabi::kContextMenuTitle})
    EXPECT_FALSE(add(kind, nullptr)) << kind;
  EXPECT_TRUE(builder.items().empty());
  // A missing text is an empty row, not a crash.
  EXPECT_TRUE(entry(nullptr));
  ASSERT_EQ(builder.items().size(), 1u);
  EXPECT_EQ(builder.items()[0].label, "");
}

TEST_F(Builder, UnbalancedSubmenusNeverLeaveTheRoot) {
  EXPECT_TRUE(end());  // an end before any begin
  EXPECT_TRUE(end());
  EXPECT_TRUE(entry("a"));
  EXPECT_TRUE(begin("outer"));
  EXPECT_TRUE(begin("inner"));
  EXPECT_TRUE(entry("deep"));
  EXPECT_TRUE(end());
  EXPECT_TRUE(entry("middle"));
  EXPECT_TRUE(end());
  EXPECT_TRUE(end());  // one too many
  EXPECT_TRUE(entry("b"));
  EXPECT_TRUE(begin("open"));  // never ended
  EXPECT_TRUE(entry("inside"));

  const std::vector<MenuItem>& root = builder.items();
  ASSERT_EQ(root.size(), 4u);
  EXPECT_EQ(root[0].label, "a");
  EXPECT_EQ(root[1].label, "outer");
  ASSERT_EQ(root[1].children.size(), 2u);
  EXPECT_EQ(root[1].children[0].label, "inner");
  ASSERT_EQ(root[1].children[0].children.size(), 1u);
  EXPECT_EQ(root[1].children[0].children[0].label, "deep");
  EXPECT_EQ(root[1].children[1].label, "middle");
  EXPECT_EQ(root[2].label, "b");
  EXPECT_EQ(root[3].label, "open");
  ASSERT_EQ(root[3].children.size(), 1u);
  EXPECT_EQ(root[3].children[0].label, "inside");
}

// Many rows in a submenu after the submenu row itself: the lists grow while
// rows are added to them, which must not lose a row.
TEST_F(Builder, LongNestedMenusKeepEveryRow) {
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(begin("sub"));
    for (int j = 0; j < 20; ++j) ASSERT_TRUE(entry("row"));
    ASSERT_TRUE(end());
  }
  ASSERT_EQ(builder.items().size(), 40u);
  for (const MenuItem& sub : builder.items()) EXPECT_EQ(sub.children.size(), 20u);
}

TEST_F(Builder, AHostRowCallsTheHostBackWithItsAction) {
  ASSERT_TRUE(entry("Learn", 77));
  ASSERT_TRUE(begin("More"));
  const clapabi::ContextMenuCheckEntry check{"Latch", true, false, 78};
  ASSERT_TRUE(add(clapabi::kContextMenuCheckEntry, &check));
  std::vector<MenuItem> items = builder.takeItems();
  ASSERT_EQ(items.size(), 2u);

  items[0].action();
  host::MenuCalls calls = host.menu();
  EXPECT_EQ(calls.performs, 1);
  EXPECT_EQ(calls.lastAction, 77u);
  EXPECT_EQ(calls.lastPerformTarget.kind, clapabi::kContextMenuTargetParam);
  EXPECT_EQ(calls.lastPerformTarget.id, 5u);

  items[1].children.at(0).action();
  EXPECT_EQ(host.menu().lastAction, 78u);
  EXPECT_TRUE(host.misuse().empty());
}

// ---- the parameter's menu ----------------------------------------------

struct ParamMenu : ::testing::Test {
  test_support::NoPresetFolder noPresets;

  host::Host host;
  void hostAdds(std::vector<host::MenuItem> items, bool populateAnswer = true) {
    host::MenuAnswers a;
    a.items = std::move(items);
    a.populate = populateAnswer;
    host.setMenuAnswers(a);
  }
  static std::vector<std::string> labels(const std::vector<MenuItem>& items) {
    std::vector<std::string> out;
    for (const MenuItem& i : items) out.push_back(i.kind == Kind::Separator ? "---" : i.label);
    return out;
  }
};

using Labels = std::vector<std::string>;

TEST_F(ParamMenu, StartsWithTheResetRowThenTheHostsRows) {
  ui_test::UiProduct p(host.clap());
  hostAdds({{clapabi::kContextMenuEntry, "Automate", true, false, 1},
            {clapabi::kContextMenuCheckEntry, "Learn", true, true, 2}});
  const std::vector<MenuItem> menu = kit::ui::paramMenu(p, ui_test::kFreq);
  EXPECT_EQ(labels(menu), (Labels{"Reset to 1.00 kHz", "---", "Automate", "Learn"}));
  EXPECT_EQ(menu[0].kind, Kind::Action);
  EXPECT_TRUE(menu[0].enabled);
  EXPECT_EQ(menu[3].kind, Kind::Check);
  EXPECT_TRUE(menu[3].checked);
  const host::MenuCalls calls = host.menu();
  EXPECT_EQ(calls.populates, 1);
  EXPECT_EQ(calls.draftCalls, 0);  // the released name comes first
  EXPECT_EQ(calls.lastPopulateTarget.kind, clapabi::kContextMenuTargetParam);
  EXPECT_EQ(calls.lastPopulateTarget.id, ui_test::kFreq);
  EXPECT_EQ(labels(kit::ui::paramMenu(p, ui_test::kLevel)).front(), "Reset to 0.0 dB");
}

TEST_F(ParamMenu, OnlyTheResetRowWhenTheHostAddsNothing) {
  const struct {
    const char* what;
    bool offered;
    bool populateAnswer;
    std::vector<host::MenuItem> items;
  } cases[] = {
      {"no context-menu interface", false, true, {{clapabi::kContextMenuEntry, "x", true, false, 1}}},
      {"populate answers false", true, false, {{clapabi::kContextMenuEntry, "x", true, false, 1}}},
      {"populate adds nothing", true, true, {}},
      {"the host only adds rows we refuse",
       true,
       true,
       {{static_cast<clapabi::ContextMenuItemKind>(9), "x", true, false, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::Host h;
    h.offer(clapabi::kExtContextMenu, c.offered);
    h.offer(clapabi::kExtContextMenuDraft, c.offered);
    host::MenuAnswers a;
    a.items = c.items;
    a.populate = c.populateAnswer;
    a.addUnsupported = true;
    h.setMenuAnswers(a);
    ui_test::UiProduct p(h.clap());
    EXPECT_EQ(labels(kit::ui::paramMenu(p, ui_test::kFreq)), Labels{"Reset to 1.00 kHz"});
  }
}

TEST_F(ParamMenu, UsesTheDraftNameWhenTheHostOffersOnlyThat) {
  host.offer(clapabi::kExtContextMenu, false);
  hostAdds({{clapabi::kContextMenuEntry, "Automate", true, false, 4}});
  ui_test::UiProduct p(host.clap());
  std::vector<MenuItem> menu = kit::ui::paramMenu(p, ui_test::kSwitch);
  EXPECT_EQ(labels(menu), (Labels{"Reset to Off", "---", "Automate"}));
  menu.back().action();
  const host::MenuCalls calls = host.menu();
  EXPECT_EQ(calls.draftCalls, 2);  // populate and perform
  EXPECT_EQ(calls.lastAction, 4u);
  EXPECT_EQ(calls.lastPerformTarget.id, ui_test::kSwitch);
}

TEST_F(ParamMenu, AnUnknownParameterHasNoMenu) {
  ui_test::UiProduct p(host.clap());
  EXPECT_TRUE(kit::ui::paramMenu(p, 99).empty());
  EXPECT_EQ(host.menu().populates, 0);
}

TEST_F(ParamMenu, ResetIsOneGestureAndOneUndoStep) {
  ui_test::UiProduct p(host.clap());
  p.params().setValue(ui_test::kFreq, 5000);
  std::vector<MenuItem> menu = kit::ui::paramMenu(p, ui_test::kFreq);
  // As the window runs it: inside one press.
  p.beginChange();
  menu.front().action();
  p.finishChange();
  EXPECT_EQ(p.params().value(ui_test::kFreq), 1000);
  ASSERT_EQ(p.history().past().size(), 1u);
  p.undo();
  EXPECT_EQ(p.params().value(ui_test::kFreq), 5000);
}

}  // namespace
