#include "kit/plugin/snapshot.h"

namespace kit {

bool extrasDiffer(const Snapshot& a, const Snapshot& b) {
  if (a.extras.size() != b.extras.size()) return true;
  for (std::size_t i = 0; i < a.extras.size(); ++i) {
    const SnapshotEntry& x = a.extras[i];
    const SnapshotEntry& y = b.extras[i];
    if (x.key != y.key) return true;
    if (x.value != y.value && *x.value != *y.value) return true;
  }
  return false;
}

bool snapshotsDiffer(const Snapshot& a, const Snapshot& b) {
  return a.paramText != b.paramText || extrasDiffer(a, b);
}

std::string snapshotText(const Snapshot& s) {
  std::string text = s.paramText;
  for (const SnapshotEntry& e : s.extras) {
    text += "text.";
    text += e.key;
    text += '=';
    text += *e.value;
    text += '\n';
  }
  return text;
}

Snapshot snapshotFromText(std::string_view text) {
  Snapshot s;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    // Snapshot texts travel escaped, which drops every CR; dropping them here
    // too makes a text read the same before and after a save.
    std::string line;
    for (char c : raw)
      if (c != '\r') line += c;
    const std::size_t eq = line.find('=');
    if (line.starts_with("text.") && eq != std::string::npos) {
      s.extras.push_back({std::string(line.substr(5, eq - 5)),
                          std::make_shared<const std::string>(line.substr(eq + 1))});
    } else {
      s.paramText += line;
      s.paramText += '\n';
    }
  }
  return s;
}

}  // namespace kit
