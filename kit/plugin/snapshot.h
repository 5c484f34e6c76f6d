// A whole setting as text, for undo steps and the second comparison slot.
// Product text entries are immutable shared values, so consecutive snapshots
// that did not change a large product text keep one copy of it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct SnapshotEntry {
  std::string key;
  std::shared_ptr<const std::string> value;
};

struct Snapshot {
  std::string paramText;  // a complete "kit-state 1" text of the parameters
  std::vector<SnapshotEntry> extras;
  std::string presetName;  // not compared: a renamed but unchanged setting is no step
};

// Different parameter text, or extra entries differing in count, key or value.
bool snapshotsDiffer(const Snapshot& a, const Snapshot& b);
bool extrasDiffer(const Snapshot& a, const Snapshot& b);

// The text form kept in a saved project: the parameter text, then one
// "text.<key>=<value>" line per extra entry.
std::string snapshotText(const Snapshot& s);
// Reads a text form back; the preset name is empty.
Snapshot snapshotFromText(std::string_view text);

}  // namespace kit
