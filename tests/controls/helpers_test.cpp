// Capital letters, text measuring, the themes and the font roles, without a
// display.
#include <gtest/gtest.h>

#include <set>

#include "fonts/fonts.h"
#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "tests/controls/measuring.h"

namespace {

TEST(Caps, OnlyAsciiLettersChange) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"band 1/low", "BAND 1/LOW"},
      {"", ""},
      {"a-z`{~@[", "A-Z`{~@["},  // the neighbours of the letter ranges stay
      {"Gr\xC3\xB6\xC3\x9F" "e", "GR\xC3\xB6\xC3\x9F" "E"},  // UTF-8 bytes untouched
      {"\xFF\x80\xE0", "\xFF\x80\xE0"},
      {"ALREADY", "ALREADY"},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::ui::toCaps(c.in), c.out) << c.in;
}

TEST(Caps, MeasuringMatchesTheDrawnSettingsAndLeavesNoSpacingBehind) {
  auto ctx = ui_test::measuringContext();
  const float caps = kit::ui::measureCaps(*ctx, "amount");
  EXPECT_FLOAT_EQ(caps, kit::ui::measureText(*ctx, "AMOUNT", "mono-medium", 11, 1));
  // Letter spacing 1 after every glyph but the last.
  EXPECT_NEAR(caps - kit::ui::measureText(*ctx, "AMOUNT", "mono-medium", 11, 0), 5, 1e-3);

  // The next text measured with the context directly sees spacing 0 again.
  ctx->fontFace("mono-medium");
  ctx->fontSize(11);
  EXPECT_FLOAT_EQ(ctx->textBounds(0, 0, "AMOUNT"),
                  kit::ui::measureText(*ctx, "AMOUNT", "mono-medium", 11, 0));
  kit::ui::drawCaps(*ctx, 0, 0, "x", kit::ui::colour(0xFFFFFF), vg::kAlignLeft);
  ctx->fontFace("mono-medium");
  ctx->fontSize(11);
  EXPECT_FLOAT_EQ(ctx->textBounds(0, 0, "AMOUNT"),
                  kit::ui::measureText(*ctx, "AMOUNT", "mono-medium", 11, 0));
}

TEST(Themes, ElevenInTheirOrderAndGrevinForUnknownNames) {
  const char* names[] = {"ambrel", "sorvic", "lumeth", "grevin", "tealon", "pimora",
                         "pimora send", "ruvio", "caldo", "ferro", "zenta"};
  const auto themes = kit::ui::themes();
  ASSERT_EQ(themes.size(), 11u);
  for (std::size_t i = 0; i < themes.size(); ++i) {
    EXPECT_EQ(themes[i].name, names[i]);
    for (std::uint32_t c : {themes[i].accent, themes[i].accentHot, themes[i].accentDim,
                            themes[i].accentText, themes[i].onAccent})
      EXPECT_EQ(c >> 24, 0u) << themes[i].name;
    EXPECT_EQ(&kit::ui::findTheme(names[i]), &themes[i]);
  }
  const kit::ui::Theme& caldo = kit::ui::findTheme("caldo");
  EXPECT_EQ(caldo.accent, 0xEDB793u);
  EXPECT_EQ(caldo.accentHot, 0xFEC7A3u);
  EXPECT_EQ(caldo.accentDim, 0x2F2017u);
  EXPECT_EQ(caldo.onAccent, 0x131110u);
  for (std::string_view unknown : {"", "Caldo", "caldo ", "pimora sen", "nope"}) {
    EXPECT_EQ(kit::ui::themeNamed(unknown), nullptr) << unknown;
    EXPECT_EQ(kit::ui::findTheme(unknown).name, "grevin") << unknown;
  }
}

TEST(Themes, TheCurrentThemeStartsAtGrevin) {
  // Run alone (as ctest does) nothing has set it before.
  EXPECT_EQ(kit::ui::currentTheme->name, "grevin");
}

TEST(Themes, AColourWordBecomesOpaqueBytesOver255) {
  const vg::Color c = kit::ui::colour(0xEDB793);
  EXPECT_FLOAT_EQ(c.r, 0xED / 255.0f);
  EXPECT_FLOAT_EQ(c.g, 0xB7 / 255.0f);
  EXPECT_FLOAT_EQ(c.b, 0x93 / 255.0f);
  EXPECT_FLOAT_EQ(c.a, 1);
}

TEST(Fonts, SevenRolesWithTheirFallbacks) {
  auto ctx = vg::Context::createWithoutGpu(0);
  ASSERT_TRUE(kit::ui::loadFonts(*ctx));
  std::set<int> ids;
  for (std::string_view role : {"fallback-regular", "fallback-medium", "text", "text-medium",
                                "text-bold", "mono", "mono-medium"}) {
    const int id = ctx->findFont(role);
    EXPECT_GE(id, 0) << role;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 7u);

  // Space Grotesk has no Cyrillic: "text" takes it from IBM Plex Sans
  // Regular, "text-bold" from the medium cut.
  const std::string_view cyrillic = "\xD0\x96\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C";  // Жизнь
  const float plex = kit::ui::measureText(*ctx, cyrillic, "fallback-regular", 20);
  const float plexMedium = kit::ui::measureText(*ctx, cyrillic, "fallback-medium", 20);
  EXPECT_GT(plex, 30);
  EXPECT_NEAR(kit::ui::measureText(*ctx, cyrillic, "text", 20), plex, 0.5);
  EXPECT_NEAR(kit::ui::measureText(*ctx, cyrillic, "text-bold", 20), plexMedium, 0.5);
}

TEST(Fonts, ANameAlreadyTakenIsReported) {
  auto ctx = vg::Context::createWithoutGpu(0);
  ASSERT_TRUE(kit::ui::loadFonts(*ctx));
  EXPECT_FALSE(kit::ui::loadFonts(*ctx));
  EXPECT_GE(ctx->findFont("mono"), 0) << "the first registration stays";
}

}  // namespace
