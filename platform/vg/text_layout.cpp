#include "platform/vg/text_layout.h"

namespace vg::detail {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

bool isSpace(std::uint32_t cp) { return cp == ' ' || cp == '\t'; }
bool isControl(std::uint32_t cp) { return cp < 0x20 || cp == 0x7F; }

}  // namespace

std::uint32_t decodeUtf8(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  std::uint32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1Fu;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0Fu;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07u;
    min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Overlong forms, surrogates and values past Unicode are not characters.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

float shapeLine(FontSet& fonts, const TextStyle& style, std::string_view s,
                std::vector<PlacedGlyph>* out) {
  if (out != nullptr) out->clear();
  if (!fonts.valid(style.font)) return 0;
  float pen = 0, end = 0;
  GlyphRef prev;
  for (std::size_t i = 0; i < s.size();) {
    const std::uint32_t cp = decodeUtf8(s, i);
    if (isControl(cp)) continue;
    const GlyphRef g = fonts.resolve(style.font, cp);
    if (prev.font >= 0) {
      pen += style.spacing;
      if (prev.font == g.font) pen += fonts.kerning(g.font, prev.glyph, g.glyph) * style.size;
    }
    if (out != nullptr) out->push_back({g, pen});
    pen += g.advance * style.size;
    end = pen;
    prev = g;
  }
  return end;
}

void breakRows(FontSet& fonts, const TextStyle& style, std::string_view s, float breakWidth,
               std::vector<TextRow>& rows) {
  rows.clear();
  if (s.empty() || !fonts.valid(style.font)) return;

  std::size_t rowBegin = 0;
  std::size_t i = 0;
  while (true) {
    // One row from rowBegin.
    float pen = 0, inkEnd = 0;
    bool hasGlyph = false;
    GlyphRef prev;
    bool inSpaces = false;
    std::size_t wrapEnd = 0, wrapNext = 0;  // a break after a word, and the next word
    float wrapWidth = 0;
    bool canWrap = false;
    i = rowBegin;
    bool rowDone = false;
    while (i < s.size()) {
      const std::size_t at = i;
      const std::uint32_t cp = decodeUtf8(s, i);
      if (cp == '\n') {
        rows.push_back({rowBegin, at, inkEnd});
        rowBegin = i;
        rowDone = true;
        break;
      }
      if (isControl(cp)) continue;
      const GlyphRef g = fonts.resolve(style.font, cp);
      float start = pen;
      if (prev.font >= 0) {
        start += style.spacing;
        if (prev.font == g.font) start += fonts.kerning(g.font, prev.glyph, g.glyph) * style.size;
      }
      const float finish = start + g.advance * style.size;
      if (isSpace(cp)) {
        if (!inSpaces && hasGlyph) {
          wrapEnd = at;
          wrapWidth = inkEnd;
        }
        inSpaces = true;
        pen = finish;
        prev = g;
        continue;
      }
      if (inSpaces && hasGlyph) {
        wrapNext = at;
        canWrap = true;
      }
      inSpaces = false;
      if (finish > breakWidth && hasGlyph) {
        if (canWrap) {
          rows.push_back({rowBegin, wrapEnd, wrapWidth});
          rowBegin = wrapNext;
        } else {
          rows.push_back({rowBegin, at, inkEnd});
          rowBegin = at;
        }
        rowDone = true;
        break;
      }
      hasGlyph = true;
      pen = finish;
      inkEnd = finish;
      prev = g;
    }
    if (rowDone) {
      // A '\n' as the last byte still opens an (empty) last row.
      if (rowBegin >= s.size() && s.back() == '\n') {
        rows.push_back({s.size(), s.size(), 0});
        return;
      }
      if (rowBegin >= s.size()) return;
      continue;
    }
    rows.push_back({rowBegin, s.size(), inkEnd});
    return;
  }
}

}  // namespace vg::detail
