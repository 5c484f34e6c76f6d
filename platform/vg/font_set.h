#pragma once
// The fonts of a context: font files in memory (never copied or freed),
// their names and fallbacks, glyph lookup and metrics.
//
// Sizes follow one rule for every font: a font at size s is scaled so that
// its ascender-to-descender height is s. All metrics here are per unit of
// size; multiply by the size for logical units.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace vg::detail {

struct GlyphRef {
  int font = -1;  // the font that holds the glyph (the face or a fallback)
  int glyph = 0;  // 0 is the face's "missing" glyph
  float advance = 0;  // per unit of size
};

struct VerticalMetrics {
  float ascender = 0;   // above the baseline, positive
  float descender = 0;  // below, negative
  float lineGap = 0;
};

class FontSet {
 public:
  FontSet();
  ~FontSet();

  // -1 when the data is no font or the name is in use.
  int add(std::string_view name, const unsigned char* data, std::size_t size);
  int find(std::string_view name) const;
  bool addFallback(int base, int fallback);
  int count() const { return static_cast<int>(fonts_.size()); }
  bool valid(int font) const { return font >= 0 && font < count(); }

  // The glyph for a code point: from the face, else its fallbacks in order,
  // else the face's missing glyph.
  GlyphRef resolve(int font, std::uint32_t codepoint);
  // Kerning between two glyphs of one font, per unit of size.
  float kerning(int font, int left, int right);
  VerticalMetrics metrics(int font) const;
  // Multiply by a pixel size to get stb_truetype's scale for that size.
  float unitScale(int font) const;
  const stbtt_fontinfo& info(int font) const;

 private:
  struct Font;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::unordered_map<std::uint64_t, float> kerning_;
};

}  // namespace vg::detail
