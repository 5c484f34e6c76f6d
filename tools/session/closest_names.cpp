#include "tools/session/closest_names.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace session {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::vector<std::string> closestNames(const std::vector<std::string>& candidates,
                                      std::string_view wanted, std::size_t most) {
  const std::string w = lower(wanted);
  if (w.empty()) return {};
  const std::size_t limit = std::max<std::size_t>(2, w.size() / 3);
  struct Scored {
    std::size_t score;
    std::size_t order;
  };
  std::vector<Scored> close;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string c = lower(candidates[i]);
    if (c.empty()) continue;
    // Containment ranks just behind a one-letter slip.
    std::size_t score = editDistance(c, w);
    if (c.find(w) != std::string::npos || w.find(c) != std::string::npos)
      score = std::min<std::size_t>(score, 2);
    if (score <= limit) close.push_back({score, i});
  }
  std::stable_sort(close.begin(), close.end(),
                   [](const Scored& a, const Scored& b) { return a.score < b.score; });
  std::vector<std::string> out;
  for (const Scored& s : close) {
    if (out.size() == most) break;
    if (std::find(out.begin(), out.end(), candidates[s.order]) == out.end())
      out.push_back(candidates[s.order]);
  }
  return out;
}

std::string closestHint(const std::vector<std::string>& candidates, std::string_view wanted) {
  const std::vector<std::string> names = closestNames(candidates, wanted);
  if (names.empty()) return "";
  std::string hint = " (closest: ";
  for (std::size_t i = 0; i < names.size(); ++i)
    hint += (i == 0 ? "\"" : ", \"") + names[i] + "\"";
  return hint + ")";
}

}  // namespace session
