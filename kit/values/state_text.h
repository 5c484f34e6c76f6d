// The "kit-state 1" text: the one format for saved host state, presets,
// undo snapshots and the second comparison slot. Lines of key "=" value
// after a header line; parameters by key, other numbers and texts beside
// them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/values/param_store.h"

namespace kit {

// A number saved beside the parameters (editor and framework settings, or a
// product's own), under a key that is not a parameter's.
struct NumberEntry {
  std::string key;
  double value = 0.0;
  bool operator==(const NumberEntry&) const = default;
};

// A text saved on a "text." line; the key is what follows "text.".
struct TextEntry {
  std::string key;
  std::string value;
  bool operator==(const TextEntry&) const = default;
};

// "%.17g" in the classic locale: every double reads back exactly.
std::string formatNumber(double value);

// The number at the start of the text as std::from_chars reads it in general
// format: an optional "-", no "+", no blanks, trailing characters ignored.
// Infinity and NaN are reported too; callers decide what to do with them.
std::optional<double> readNumber(std::string_view text);

// The header line, every parameter in table order, then the number entries
// and the text entries in list order. Every line ends with a line feed.
// A text value cannot carry line breaks: a caller escapes one that may
// (escapeText). Line feeds left in one are dropped, and so are CRs at its
// end, which a reader would take for part of a CR LF line end.
std::string writeStateText(const ParamStore& params, std::span<const NumberEntry> numbers,
                           std::span<const TextEntry> texts);

// True when the text begins with the "kit-state 1" header: the one thing a
// text must have for readStateText to take it.
bool isStateText(std::string_view text);

// Reads a state text into the store and the lists. False, with nothing
// changed, unless the text begins with the header. Otherwise the number list
// is replaced by the text's number entries and, when a text list is given,
// the text entries are appended to it; parameters are set through setValue
// (clamped), and those the text lacks keep their values. Lines without "=",
// and number lines whose value is no finite number, are skipped. Lines may
// end in LF or CR LF.
bool readStateText(std::string_view text, ParamStore& params, std::vector<NumberEntry>& numbers,
                   std::vector<TextEntry>* texts);

// For a text saved as one line: a backslash becomes two, a line feed becomes
// backslash "n", CRs are dropped. unescapeText reverses it; a lone backslash
// at the very end stays as it is.
std::string escapeText(std::string_view text);
std::string unescapeText(std::string_view text);

}  // namespace kit
