// Suggestions for a name that was almost right: a preset, a parameter key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace session {

// Up to `most` candidates that are close to `wanted`, closest first (ties
// in candidate order). Letter case is ignored; a candidate that contains
// the wanted text, or is contained in it, counts as close, and so does one
// within a few edits (about one in three characters, at least two).
std::vector<std::string> closestNames(const std::vector<std::string>& candidates,
                                      std::string_view wanted, std::size_t most = 3);

// ' (closest: "a", "b")' for a message, or "" when nothing is close.
std::string closestHint(const std::vector<std::string>& candidates, std::string_view wanted);

}  // namespace session
