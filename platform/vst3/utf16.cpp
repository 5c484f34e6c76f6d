#include "vst3abi/utf16.h"

namespace vst3abi {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point at text[pos], moving pos past it.
char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, lowest = 0x10000;
  } else {
    ++pos;
    return kReplacement;
  }
  std::size_t i = 1;
  for (; i < length && pos + i < text.size() && (byte(pos + i) & 0xC0) == 0x80; ++i)
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  pos += i;
  if (i < length || cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return kReplacement;
  return cp;
}

// The code point at text[pos] (pos < maxUnits, text[pos] != 0), moving pos.
char32_t decodeUtf16(const char16* text, std::size_t maxUnits, std::size_t& pos) {
  const char16 unit = text[pos++];
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  if (unit >= 0xDC00 || pos >= maxUnits) return kReplacement;
  const char16 low = text[pos];
  if (low < 0xDC00 || low > 0xDFFF) return kReplacement;
  ++pos;
  return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
}

std::size_t utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

void copyUtf16(char16* out, std::size_t capacity, std::string_view utf8) {
  if (out == nullptr || capacity == 0) return;
  std::size_t used = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = decodeUtf8(utf8, pos);
    if (cp == 0) break;
    const std::size_t units = cp >= 0x10000 ? 2 : 1;
    if (used + units > capacity - 1) break;
    if (units == 2) {
      out[used++] = static_cast<char16>(0xD800 + ((cp - 0x10000) >> 10));
      out[used++] = static_cast<char16>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out[used++] = static_cast<char16>(cp);
    }
  }
  out[used] = 0;
}

std::string utf8FromUtf16(const char16* text, std::size_t maxUnits) {
  std::string out;
  if (text == nullptr) return out;
  std::size_t pos = 0;
  while (pos < maxUnits && text[pos] != 0) appendUtf8(out, decodeUtf16(text, maxUnits, pos));
  return out;
}

std::u16string utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = decodeUtf8(utf8, pos);
    if (cp >= 0x10000) {
      out += static_cast<char16>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16>(cp);
    }
  }
  return out;
}

void copyUtf8(char* out, std::size_t capacity, std::string_view utf8) {
  if (out == nullptr || capacity == 0) return;
  std::size_t used = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t next = pos;
    const char32_t cp = decodeUtf8(utf8, next);
    if (cp == 0) break;
    const std::size_t length = utf8Length(cp);
    if (used + length > capacity - 1) break;
    const bool genuine = next - pos == 3 && utf8.compare(pos, 3, "\xEF\xBF\xBD") == 0;
    if (cp == kReplacement && !genuine) {
      // Malformed bytes are written as the replacement character's bytes.
      std::string replacement;
      appendUtf8(replacement, cp);
      for (char c : replacement) out[used++] = c;
    } else {
      for (std::size_t i = pos; i < next; ++i) out[used++] = utf8[i];
    }
    pos = next;
  }
  out[used] = '\0';
}

}  // namespace vst3abi
