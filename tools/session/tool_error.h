// The one kind of failure the tools report to their user: a sentence that
// says what was wrong with the input, the settings or the files. Thrown
// wherever the fault is found and printed once by main, which then exits
// non-zero.
#pragma once

#include <stdexcept>
#include <string>

namespace session {

class ToolError : public std::runtime_error {
 public:
  explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

// A wrong command line: main adds a hint to --help and exits with 2.
class UsageError : public ToolError {
 public:
  using ToolError::ToolError;
};

// A text quoted as the user typed it, for messages.
inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// A value or name as typed, cut after its first few dozen bytes, so that a
// message about a long value stays one readable line. The cut never splits
// a UTF-8 character.
inline std::string excerpt(const std::string& text) {
  constexpr std::size_t kShown = 48;
  if (text.size() <= kShown + 3) return text;
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

}  // namespace session
