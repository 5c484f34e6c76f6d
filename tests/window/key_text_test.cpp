// Key symbols to UTF-8 text (used when no input method can be opened), what
// counts as typed text, and keys for characters.
// gtest first: the X11 headers define macros (None, Bool) that clash with it.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <string>

#include "platform/window/window.h"
#include "platform/window/x11/text_input.h"

namespace {

using native::x11::keySymbolText;

TEST(KeySymbolText, EncodesEveryUtf8LengthAndRefusesNonCharacters) {
  struct Case {
    unsigned long symbol;
    std::string text;
  };
  const Case cases[] = {
      {XK_a, "a"},
      {XK_asciitilde, "~"},
      {XK_nobreakspace, "\xc2\xa0"},        // first Latin-1 symbol past ASCII
      {XK_eacute, "\xc3\xa9"},
      {XK_ydiaeresis, "\xc3\xbf"},          // last Latin-1 symbol
      {0x1000080, "\xc2\x80"},              // two bytes, both ends
      {0x10007ff, "\xdf\xbf"},
      {0x1000800, "\xe0\xa0\x80"},          // three bytes
      {0x10020ac, "\xe2\x82\xac"},
      {0x100ffff, "\xef\xbf\xbf"},
      {0x1010000, "\xf0\x90\x80\x80"},      // four bytes
      {0x110ffff, "\xf4\x8f\xbf\xbf"},      // the last code point
      {0x1110000, ""},                      // past Unicode
      {0x100d800, ""},                      // surrogate halves
      {0x100dfff, ""},
      {XK_BackSpace, ""},                   // function keys type nothing
      {XK_Up, ""},
      {XK_KP_Enter, ""},
      {0x1f, ""},
      {0x7f, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(keySymbolText(c.symbol), c.text) << std::hex << c.symbol;
}

TEST(TypedText, ControlCharactersAreNoText) {
  struct Case {
    std::string text;
    bool typed;
  };
  const Case cases[] = {
      {"a", true},  {"\xc3\xa9", true}, {" ", true},   {"", false},
      {"\x01", false}, {"\x1a", false}, {"\x7f", false}, {"\r", false}, {"a\tb", false},
  };
  for (const Case& c : cases) EXPECT_EQ(native::x11::isTypedText(c.text), c.typed) << c.text;
}

TEST(KeyForCharacter, LettersFoldAndOtherCharactersHaveNoKey) {
  EXPECT_EQ(native::keyForCharacter('a'), native::Key{'a'});
  EXPECT_EQ(native::keyForCharacter('Z'), native::Key{'z'});
  EXPECT_EQ(native::keyForCharacter('0'), native::Key{'0'});
  EXPECT_EQ(native::keyForCharacter('9'), native::Key{'9'});
  for (const char c : {'-', '@', '[', '`', '{', '/', ':'})
    EXPECT_EQ(native::keyForCharacter(c), native::Key::Unknown) << c;
}

}  // namespace
