// Text layout without GL: UTF-8, advances, letter spacing, kerning, rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/fonts.h"
#include "platform/vg/text_layout.h"

namespace {

using vg::detail::FontSet;
using vg::detail::TextRow;
using vg::detail::TextStyle;

TEST(Utf8, DecodesAndReplacesMalformedSequences) {
  struct Case {
    std::string bytes;
    std::vector<std::uint32_t> expect;
  };
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x86\x92", {0x2192}},
      {"\xF0\x9F\x8E\xB5", {0x1F3B5}},
      {"\xC3", {0xFFFD}},                           // truncated
      {"\xE2\x86", {0xFFFD, 0xFFFD}},               // truncated, then a stray continuation
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},               // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},   // surrogate
      {"\xFF" "a", {0xFFFD, 'a'}},
      {"\xE2(a", {0xFFFD, '(', 'a'}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> got;
    for (std::size_t i = 0; i < c.bytes.size();) got.push_back(vg::detail::decodeUtf8(c.bytes, i));
    EXPECT_EQ(got, c.expect) << testing::PrintToString(c.bytes);
  }
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    const fonts::Blob text = fonts::data(fonts::Role::Text), plex = fonts::data(fonts::Role::FallbackRegular),
                      mono = fonts::data(fonts::Role::Mono);
    textFont = set.add("text", text.data, text.size);
    plexFont = set.add("fallback-regular", plex.data, plex.size);
    monoFont = set.add("mono", mono.data, mono.size);
    set.addFallback(textFont, plexFont);
  }
  TextStyle style(int font, float size, float spacing = 0) const { return {font, size, spacing}; }
  FontSet set;
  int textFont = -1, plexFont = -1, monoFont = -1;
};

TEST_F(Layout, MonospaceAdvanceIsCountTimesCellPlusSpacing) {
  const float cell = vg::detail::shapeLine(set, style(monoFont, 11), "M", nullptr);
  EXPECT_GT(cell, 4);
  for (int n : {1, 2, 7}) {
    const std::string s(static_cast<std::size_t>(n), 'M');
    EXPECT_NEAR(vg::detail::shapeLine(set, style(monoFont, 11), s, nullptr), cell * n, 1e-3f);
    EXPECT_NEAR(vg::detail::shapeLine(set, style(monoFont, 11, 1), s, nullptr), cell * n + (n - 1), 1e-3f)
        << "spacing after all glyphs but the last";
  }
  EXPECT_NEAR(vg::detail::shapeLine(set, style(monoFont, 22), "MM", nullptr), 4 * cell, 1e-3f)
      << "advances scale with the size";
  EXPECT_EQ(vg::detail::shapeLine(set, style(monoFont, 11), "", nullptr), 0);
  EXPECT_NEAR(vg::detail::shapeLine(set, style(monoFont, 11), "M\tM\n", nullptr), 2 * cell, 1e-3f)
      << "control characters take no room";
}

TEST_F(Layout, KerningTightensPairsTheFontKerns) {
  std::vector<vg::detail::PlacedGlyph> glyphs;
  const float pair = vg::detail::shapeLine(set, style(textFont, 100), "AV", &glyphs);
  const float a = vg::detail::shapeLine(set, style(textFont, 100), "A", nullptr);
  const float v = vg::detail::shapeLine(set, style(textFont, 100), "V", nullptr);
  EXPECT_LT(pair, a + v - 1);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_LT(glyphs[1].x, a);
}

TEST_F(Layout, MissingGlyphsResolveThroughTheFallback) {
  const vg::detail::GlyphRef zhe = set.resolve(textFont, 0x416);
  EXPECT_EQ(zhe.font, plexFont);
  EXPECT_NE(zhe.glyph, 0);
  const vg::detail::GlyphRef a = set.resolve(textFont, 'a');
  EXPECT_EQ(a.font, textFont);
  const vg::detail::GlyphRef none = set.resolve(textFont, 0x2605);  // a star neither font has
  EXPECT_EQ(none.font, textFont);
  EXPECT_EQ(none.glyph, 0);
  EXPECT_GT(none.advance, 0) << "the missing glyph still takes room";
  // The fallback glyph's advance is the fallback font's at the same size.
  EXPECT_NEAR(vg::detail::shapeLine(set, style(textFont, 20), "\xD0\x96", nullptr),
              vg::detail::shapeLine(set, style(plexFont, 20), "\xD0\x96", nullptr), 1e-4f);
}

TEST_F(Layout, RowsWrapAtSpacesAndBreakLongWords) {
  const float cell = vg::detail::shapeLine(set, style(monoFont, 10), "x", nullptr);
  struct Case {
    const char* text;
    float width;  // in cells
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"aaa bbb ccc", 7.5f, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 20, {"aaa bbb ccc"}},
      {"aaa  bbb", 4, {"aaa", "bbb"}},                     // spaces at the wrap vanish
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},           // a word too long alone
      {"aa\nbb", 20, {"aa", "bb"}},
      {"aa\n\nbb", 20, {"aa", "", "bb"}},
      {"aa\n", 20, {"aa", ""}},
      {"  lead", 20, {"  lead"}},
      {"x", 0.1f, {"x"}},                                  // at least one glyph a row
      {"", 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<TextRow> rows;
    const std::string s = c.text;
    vg::detail::breakRows(set, style(monoFont, 10), s, c.width * cell, rows);
    std::vector<std::string> got;
    for (const TextRow& r : rows) got.push_back(s.substr(r.begin, r.end - r.begin));
    EXPECT_EQ(got, c.rows);
    for (const TextRow& r : rows) {
      const std::string row = s.substr(r.begin, r.end - r.begin);
      const std::string trimmed = row.substr(0, row.find_last_not_of(' ') + 1);
      EXPECT_NEAR(r.width, vg::detail::shapeLine(set, style(monoFont, 10), trimmed, nullptr), 1e-3f);
    }
  }
}

TEST_F(Layout, FontsAreRefusedWhenTheyAreNoFonts) {
  const fonts::Blob real = fonts::data(fonts::Role::Mono);
  const std::vector<unsigned char> junk(4096, 0x41);
  struct Case {
    const char* name;
    const unsigned char* data;
    std::size_t size;
  };
  const Case cases[] = {
      {"junk", junk.data(), junk.size()},
      {"truncated", real.data, 2000},
      {"tiny", real.data, 8},
      {"null", nullptr, 100},
  };
  for (const Case& c : cases) EXPECT_EQ(set.add(c.name, c.data, c.size), -1) << c.name;
  EXPECT_EQ(set.add("mono", real.data, real.size), -1) << "name in use";
  EXPECT_GE(set.add("mono-2", real.data, real.size), 0);
  EXPECT_FALSE(set.addFallback(textFont, textFont));
  EXPECT_FALSE(set.addFallback(textFont, 99));
}

}  // namespace
