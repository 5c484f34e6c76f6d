#pragma once
// Text into glyphs: UTF-8 decoding, pen positions with kerning and letter
// spacing, widths, and breaking text into rows for text boxes. All lengths
// are logical units at the given size.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/vg/font_set.h"

namespace vg::detail {

// The code point at s[i], advancing i past it. Malformed or truncated
// sequences give U+FFFD and advance by one byte.
std::uint32_t decodeUtf8(std::string_view s, std::size_t& i);

struct PlacedGlyph {
  GlyphRef ref;
  float x = 0;  // pen position from the start of the line
};

struct TextStyle {
  int font = -1;
  float size = 16;
  float spacing = 0;  // letter spacing
};

// Lays out one line (control characters take no room). Returns the advance:
// from the line's start to the end of its last glyph, letter spacing after
// every glyph but the last. out may be null to measure only.
float shapeLine(FontSet& fonts, const TextStyle& style, std::string_view s,
                std::vector<PlacedGlyph>* out);

struct TextRow {
  std::size_t begin = 0, end = 0;  // bytes of the text on this row
  float width = 0;                 // advance without spaces at its end
};

// Rows of at most breakWidth: wraps after spaces, breaks a word that alone
// is too wide between glyphs, and starts a row at every '\n'. Spaces at a
// wrap belong to neither row. An empty text has no rows.
void breakRows(FontSet& fonts, const TextStyle& style, std::string_view s, float breakWidth,
               std::vector<TextRow>& rows);

}  // namespace vg::detail
