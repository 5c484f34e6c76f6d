// The one kind of failure the tool reports to its user: a sentence that says
// what was wrong with the input, the settings or the files. Thrown wherever
// the fault is found and printed once by main, which then exits non-zero.
#pragma once

#include <stdexcept>
#include <string>

namespace render {

class RenderError : public std::runtime_error {
 public:
  explicit RenderError(const std::string& message) : std::runtime_error(message) {}
};

// A wrong command line: main adds a hint to --help and exits with 2.
class UsageError : public RenderError {
 public:
  using RenderError::RenderError;
};

// A text quoted as the user typed it, for messages.
inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace render
