// The live parameter values: one 64-bit float per row of the table, shared
// between the main thread and the audio thread without a lock. Each value is
// read and written whole; the last writer wins.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "kit/values/param_info.h"

namespace kit {

class ParamStore {
 public:
  // Keeps the span (the rows are not copied) and starts every value at the
  // row's default. The table must outlive the store.
  explicit ParamStore(ParamTable table);
  ParamStore(const ParamStore&) = delete;
  ParamStore& operator=(const ParamStore&) = delete;

  // The stored value; 0 for an id that is not in the table.
  double value(std::uint32_t id) const;
  // Stores the row's clamp(x). False, with nothing stored, for an unknown id
  // or a NaN: neither a host nor a file may put a NaN into the engine.
  bool setValue(std::uint32_t id, double x);

  // By position in the table, for the engine's per-block reads; 0 past the end.
  double valueAt(std::size_t index) const {
    return index < table_.size() ? values_[index].load(std::memory_order_relaxed) : 0.0;
  }

  // Takes every value of a store over the same table; values that are
  // already equal are not written, so a concurrent writer of another value
  // keeps its value.
  void assignFrom(const ParamStore& other) noexcept;

  const ParamInfo* find(std::uint32_t id) const { return findParam(table_, id); }
  ParamTable table() const { return table_; }
  std::size_t size() const { return table_.size(); }

 private:
  static_assert(std::atomic<double>::is_always_lock_free,
                "the audio thread reads parameter values without a lock");

  ParamTable table_;
  std::unique_ptr<std::atomic<double>[]> values_;  // never resized after construction
};

}  // namespace kit
