#include "kit/values/state_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace kit {
namespace {

constexpr std::string_view kHeader = "kit-state 1";
constexpr std::string_view kTextPrefix = "text.";

void appendTextValue(std::string& out, std::string_view value) {
  const std::size_t start = out.size();
  for (char c : value)
    if (c != '\n') out += c;  // a line feed would start a line of its own
  // A CR at the end would be eaten by a reader as half of a CR LF line end.
  while (out.size() > start && out.back() == '\r') out.pop_back();
}

}  // namespace

std::string formatNumber(double value) {
  char buffer[64];  // "%.17g" needs at most 24 characters
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
  return std::string(buffer, result.ptr);
}

std::optional<double> readNumber(std::string_view text) {
  double value = 0.0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (result.ec != std::errc()) return std::nullopt;
  return value;
}

std::string writeStateText(const ParamStore& params, std::span<const NumberEntry> numbers,
                           std::span<const TextEntry> texts) {
  std::string out;
  out.reserve(32 * (1 + params.size() + numbers.size() + texts.size()));
  out += kHeader;
  out += '\n';
  const ParamTable table = params.table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    out += table[i].key;
    out += '=';
    out += formatNumber(params.valueAt(i));
    out += '\n';
  }
  for (const NumberEntry& n : numbers) {
    out += n.key;
    out += '=';
    out += formatNumber(n.value);
    out += '\n';
  }
  for (const TextEntry& t : texts) {
    out += kTextPrefix;
    out += t.key;
    out += '=';
    appendTextValue(out, t.value);
    out += '\n';
  }
  return out;
}

// Only the first 11 bytes are compared; the rest of the header line is free.
bool isStateText(std::string_view text) { return text.starts_with(kHeader); }

bool readStateText(std::string_view text, ParamStore& params, std::vector<NumberEntry>& numbers,
                   std::vector<TextEntry>* texts) {
  if (!isStateText(text)) return false;
  numbers.clear();

  std::size_t next = text.find('\n');
  while (next != std::string_view::npos) {
    const std::size_t start = next + 1;
    next = text.find('\n', start);
    std::string_view line =
        text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;  // also every empty line
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);

    if (key.starts_with(kTextPrefix)) {
      // A value ends with no CR, as the writer writes it: otherwise a value
      // read as "\r" would save as an empty line and load as nothing, and
      // a setting would not save back to the text it was read from.
      std::string_view written = value;
      while (written.ends_with('\r')) written.remove_suffix(1);
      if (texts != nullptr)
        texts->push_back({std::string(key.substr(kTextPrefix.size())), std::string(written)});
      continue;
    }
    const std::optional<double> number = readNumber(value);
    // Infinity and NaN are no setting: the line counts as unreadable.
    if (!number || !std::isfinite(*number)) continue;
    if (const ParamInfo* row = findParamByKey(params.table(), key))
      params.setValue(row->id, *number);
    else
      numbers.push_back({std::string(key), *number});
  }
  return true;
}

std::string escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c != '\r')
      out += c;
  }
  return out;
}

std::string unescapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\' || i + 1 == text.size()) {
      out += c;  // a lone backslash at the very end stays
      continue;
    }
    const char escaped = text[++i];
    out += escaped == 'n' ? '\n' : escaped;
  }
  return out;
}

}  // namespace kit
