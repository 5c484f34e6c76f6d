// Value text: what a value looks like to the user and what a typed text is
// worth. Numbers go through std::to_chars / std::from_chars, which follow the
// classic locale whatever locale the host process has set; printf and strtod
// would print and expect a decimal comma under many hosts' locales.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "kit/values/param_info.h"

namespace kit {
namespace {

// Value texts used to be printed into a 32-byte buffer, so they never grow
// beyond 31 bytes; ranges of real tables keep them far shorter.
constexpr std::size_t kMaxTextLength = 31;

// Like "%.<precision>f" (with "%+..." when `plusSign`) in the classic locale,
// between a prefix and a suffix, cut to the old buffer's length.
std::string fixedText(std::string_view prefix, double v, int precision, std::string_view suffix,
                      bool plusSign = false) {
  // Room for the longest fixed rendering of a double (309 integer digits).
  char digits[400];
  const auto result =
      std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, precision);
  std::string text(prefix);
  if (plusSign && !std::signbit(v)) text += '+';
  text.append(digits, result.ptr);
  text += suffix;
  if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
  return text;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char toLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Typed text compares without white space and without case.
std::string normalise(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!isSpace(c)) out += toLower(c);
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }

struct LeadingNumber {
  double value;
  std::string_view rest;  // what follows the number: a unit or a suffix
};

// The longest leading decimal number: optional sign, digits, point, exponent.
// The words for infinity and not-a-number, hexadecimal forms and numbers too
// large for a double give nothing, so no typed text can become a non-finite
// value. Numbers too small for a double give nothing as well.
std::optional<LeadingNumber> readLeadingNumber(std::string_view text) {
  bool negative = false;
  std::size_t pos = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    pos = 1;
  }
  const std::string_view body = text.substr(pos);
  // A digit or a point must start the number; this also keeps from_chars
  // from taking a second sign or "inf"/"nan".
  if (body.empty() || !(isDigit(body[0]) || body[0] == '.')) return std::nullopt;
  if (body.size() >= 3 && body[0] == '0' && body[1] == 'x' &&
      (isHexDigit(body[2]) || (body[2] == '.' && body.size() >= 4 && isHexDigit(body[3]))))
    return std::nullopt;
  double v = 0;
  const auto result =
      std::from_chars(body.data(), body.data() + body.size(), v, std::chars_format::general);
  if (result.ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  const auto used = static_cast<std::size_t>(result.ptr - body.data());
  return LeadingNumber{negative ? -v : v, body.substr(used)};
}

}  // namespace

std::string ParamInfo::format(double x) const {
  const double c = clamp(x);
  switch (unit) {
    case Unit::Decibel:
      if (minusInfinity && c <= min) return "-inf dB";
      // Rounds to zero either way; no "-0.0" or "+0.0".
      if (std::fabs(c) < 0.05) return "0.0 dB";
      return fixedText("", c, 1, " dB", true);
    case Unit::Percent:
      return fixedText("", c, 0, " %");
    case Unit::Hertz:
      // Decided on the rounded value so that 999.6 shows as "1.00 kHz" and
      // nothing ever shows as "1000 Hz".
      if (std::round(c) < 1000) return fixedText("", c, 0, " Hz");
      return fixedText("", c / 1000, 2, " kHz");
    case Unit::Milliseconds:
      if (std::round(c) < 1000) return fixedText("", c, 0, " ms");
      return fixedText("", c / 1000, 2, " s");
    case Unit::Pan:
      if (std::fabs(c) < 0.5) return "C";
      if (c < 0) return fixedText("L", std::fabs(c), 0, "");
      return fixedText("R", c, 0, "");
    case Unit::Toggle:
      // A switch is on above one half, as in the engine. This looks at the
      // value as given: rounding first would show an exact 0.5 as "On".
      return x > 0.5 ? "On" : "Off";
    case Unit::Choice:
      if (c >= 0 && c < static_cast<double>(labels.size()))
        return std::string(labels[static_cast<std::size_t>(c)]);
      return fixedText("", c, 0, "");
    case Unit::Plain:
      break;
  }
  return fixedText("", c, 2, "");
}

std::optional<double> ParamInfo::parse(std::string_view typed) const {
  const std::string text = normalise(typed);
  if (text.empty()) return std::nullopt;
  const std::string_view t = text;

  switch (unit) {
    case Unit::Toggle:
      if (t == "on" || t == "1") return clamp(1);
      if (t == "off" || t == "0") return clamp(0);
      return std::nullopt;
    case Unit::Choice:
      for (std::size_t i = 0; i < labels.size(); ++i)
        if (normalise(labels[i]) == t) return clamp(static_cast<double>(i));
      break;
    case Unit::Decibel:
      if (t.size() >= 4 && t.starts_with("-inf")) return min;
      break;
    case Unit::Pan:
      if (t == "c") return clamp(0);
      if (t[0] == 'l' || t[0] == 'r') {
        const auto n = readLeadingNumber(t.substr(1));
        if (!n) return std::nullopt;
        return clamp(t[0] == 'l' ? -n->value : n->value);
      }
      break;
    case Unit::Plain:
    case Unit::Percent:
    case Unit::Hertz:
    case Unit::Milliseconds:
      break;
  }

  const auto n = readLeadingNumber(t);
  if (!n) return std::nullopt;
  double v = n->value;
  if ((unit == Unit::Hertz && n->rest.starts_with('k')) ||
      (unit == Unit::Milliseconds && n->rest.starts_with('s')))
    v *= 1000;
  if (!std::isfinite(v)) return std::nullopt;  // a huge number times 1000
  return clamp(v);
}

}  // namespace kit
