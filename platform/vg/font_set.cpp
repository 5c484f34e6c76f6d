/*
 * Keeps a list of parsed fonts and answers glyph, kerning and metric queries in units of size.
 * add() checks the data, lets stb_truetype parse it and returns the font's index, which the other
 * methods take as their handle. Fonts are appended and not removed, so an index stays good for the
 * life of the set. resolve() and kerning() fill caches as they go; the queries index the list
 * directly, so callers must pass an index that valid() accepts.
 */
#include "platform/vg/font_set.h"

#include <stb/stb_truetype.h>

#include <limits>

namespace vg::detail {
namespace {

std::uint32_t readU32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// stb_truetype trusts the offsets it reads. Check at least that the table
// directory and every table it names lie inside the buffer, so truncated or
// foreign data is refused instead of read past its end.
bool tablesInside(const unsigned char* data, std::size_t size) {
  // Reads the 12-byte header unconditionally, so add() must turn away shorter buffers first.
  const std::uint32_t tag = readU32(data);
  if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
  const std::size_t tables = (std::size_t{data[4]} << 8) | data[5];
  // A 12-byte header is followed by 16 bytes per table: 10 tables need at least 172 bytes before
  // any record may be read.
  if (tables == 0 || 12 + 16 * tables > size) return false;
  for (std::size_t i = 0; i < tables; ++i) {
    const unsigned char* rec = data + 12 + 16 * i;
    // Held in 64 bits so the sum below cannot wrap: 0xFFFFFFF0 + 0x20 would come out as 0x10 in 32
    // bits and pass.
    const std::uint64_t offset = readU32(rec + 8), length = readU32(rec + 12);
    if (offset + length > size) return false;
  }
  return true;
}

}  // namespace

struct FontSet::Font {
  std::string name;
  stbtt_fontinfo info{};
  float unit = 0;  // font units to units of size
  VerticalMetrics metrics;
  std::vector<int> fallbacks;
  std::unordered_map<std::uint32_t, GlyphRef> glyphs;  // resolved code points
};

// Defined here because destroying the unique_ptrs needs the complete Font, which the header only
// declares.
FontSet::FontSet() = default;
FontSet::~FontSet() = default;

int FontSet::add(std::string_view name, const unsigned char* data, std::size_t size) {
  if (data == nullptr || size < 12 || size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return -1;
  if (find(name) >= 0) return -1;
  if (!tablesInside(data, size)) return -1;
  auto f = std::make_unique<Font>();
  // The parsed info keeps pointing into data, so the caller's buffer must outlive the set.
  if (!stbtt_InitFont(&f->info, data, 0)) return -1;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
  if (ascent - descent <= 0) return -1;
  f->name = std::string(name);
  // Descent is negative in font units: ascent 800 and descent -200 give a unit of 0.001, an
  // ascender of 0.8 and a descender of -0.2.
  f->unit = 1.0f / static_cast<float>(ascent - descent);
  f->metrics = {ascent * f->unit, descent * f->unit, gap * f->unit};
  fonts_.push_back(std::move(f));
  return count() - 1;
}

int FontSet::find(std::string_view name) const {
  for (int i = 0; i < count(); ++i) {
    if (fonts_[static_cast<std::size_t>(i)]->name == name) return i;
  }
  return -1;
}

bool FontSet::addFallback(int base, int fallback) {
  if (!valid(base) || !valid(fallback) || base == fallback) return false;
  Font& f = *fonts_[static_cast<std::size_t>(base)];
  for (int existing : f.fallbacks) {
    if (existing == fallback) return true;
  }
  f.fallbacks.push_back(fallback);
  f.glyphs.clear();  // earlier misses may now resolve
  return true;
}

GlyphRef FontSet::resolve(int font, std::uint32_t codepoint) {
  Font& f = *fonts_[static_cast<std::size_t>(font)];
  if (auto it = f.glyphs.find(codepoint); it != f.glyphs.end()) return it->second;
  const int cp = static_cast<int>(codepoint);
  GlyphRef ref{font, stbtt_FindGlyphIndex(&f.info, cp), 0};
  if (ref.glyph == 0) {
    // One level only: a fallback's own fallbacks are not searched.
    for (int fb : f.fallbacks) {
      const int g = stbtt_FindGlyphIndex(&fonts_[static_cast<std::size_t>(fb)]->info, cp);
      if (g != 0) {
        ref = {fb, g, 0};
        break;
      }
    }
  }
  // Fonts differ in units per size, so the advance is scaled by the font that supplied the glyph,
  // not the one asked for.
  const Font& owner = *fonts_[static_cast<std::size_t>(ref.font)];
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&owner.info, ref.glyph, &advance, &bearing);
  ref.advance = static_cast<float>(advance) * owner.unit;
  // Misses are cached too, which is why addFallback() has to empty this map.
  f.glyphs.emplace(codepoint, ref);
  return ref;
}

float FontSet::kerning(int font, int left, int right) {
  // Font from bit 48 up, left glyph in bits 24 to 47, right glyph in bits 0 to 23. The order
  // matters, as the pair (5, 7) may kern differently from (7, 5).
  const std::uint64_t key = (static_cast<std::uint64_t>(font) << 48) |
                            (static_cast<std::uint64_t>(left & 0xFFFFFF) << 24) |
                            static_cast<std::uint64_t>(right & 0xFFFFFF);
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  const Font& f = *fonts_[static_cast<std::size_t>(font)];
  const float k = static_cast<float>(stbtt_GetGlyphKernAdvance(&f.info, left, right)) * f.unit;
  kerning_.emplace(key, k);
  return k;
}

VerticalMetrics FontSet::metrics(int font) const { return fonts_[static_cast<std::size_t>(font)]->metrics; }

float FontSet::unitScale(int font) const { return fonts_[static_cast<std::size_t>(font)]->unit; }

const stbtt_fontinfo& FontSet::info(int font) const { return fonts_[static_cast<std::size_t>(font)]->info; }

}  // namespace vg::detail
