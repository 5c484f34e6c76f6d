#include "kit/plugin/edit_history.h"

#include <algorithm>

namespace kit {

void EditHistory::record(Snapshot s) {
  past_.push_back(std::move(s));
  future_.clear();
  trim();
}

void EditHistory::pushPast(Snapshot s) {
  past_.push_back(std::move(s));
  trim();
}

Snapshot EditHistory::popPast() {
  Snapshot s = std::move(past_.back());
  past_.pop_back();
  return s;
}

Snapshot EditHistory::popFuture() {
  Snapshot s = std::move(future_.back());
  future_.pop_back();
  return s;
}

void EditHistory::clear() {
  past_.clear();
  future_.clear();
}

std::uint64_t EditHistory::pastBytes() const {
  std::uint64_t total = 0;
  const Snapshot* before = nullptr;
  for (const Snapshot& s : past_) {
    total += s.paramText.size();
    for (const SnapshotEntry& e : s.extras) {
      total += e.key.size();
      const bool shared =
          before && std::any_of(before->extras.begin(), before->extras.end(),
                                [&](const SnapshotEntry& b) { return b.value == e.value; });
      if (!shared) total += e.value->size();
    }
    before = &s;
  }
  return total;
}

void EditHistory::trim() {
  while (past_.size() > kMaxSteps) past_.pop_front();
  // The newest step always stays, however large it is.
  while (past_.size() >= 2 && pastBytes() > kByteBudget) past_.pop_front();
}

}  // namespace kit
