// The undo history of one comparison slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "kit/plugin/snapshot.h"

namespace kit {

class EditHistory {
 public:
  static constexpr std::size_t kMaxSteps = 64;
  static constexpr std::uint64_t kByteBudget = 268435456;  // 256 MiB

  // Appends a step and forgets what redo would have brought back.
  void record(Snapshot s);
  // Appends to the past keeping the future (redo's side of the exchange).
  void pushPast(Snapshot s);
  void pushFuture(Snapshot s) { future_.push_back(std::move(s)); }
  Snapshot popPast();
  Snapshot popFuture();

  bool canUndo() const { return !past_.empty(); }
  bool canRedo() const { return !future_.empty(); }
  const std::deque<Snapshot>& past() const { return past_; }
  const std::vector<Snapshot>& future() const { return future_; }
  // Bytes the past takes, a value shared with the step before counted once.
  std::uint64_t pastBytes() const;
  void clear();

 private:
  void trim();

  std::deque<Snapshot> past_;     // oldest first
  std::vector<Snapshot> future_;  // most recently undone last
};

}  // namespace kit
