// Reading the host's misuse sentences in tests.
#pragma once

#include <string>
#include <vector>

namespace host_tests {

inline bool anyContains(const std::vector<std::string>& texts, const std::string& part) {
  for (const auto& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

// All of them, one a line, for a failure's message.
inline std::string joined(const std::vector<std::string>& texts) {
  std::string all;
  for (const auto& t : texts) all += t + "\n";
  return all;
}

}  // namespace host_tests
