#include "kit/values/param_store.h"

#include <algorithm>
#include <cmath>

namespace kit {

ParamStore::ParamStore(ParamTable table)
    : table_(table), values_(std::make_unique<std::atomic<double>[]>(table.size())) {
  for (std::size_t i = 0; i < table_.size(); ++i)
    values_[i].store(table_[i].def, std::memory_order_relaxed);
}

double ParamStore::value(std::uint32_t id) const {
  const ParamInfo* row = find(id);
  if (row == nullptr) return 0.0;
  return values_[static_cast<std::size_t>(row - table_.data())].load(std::memory_order_relaxed);
}

bool ParamStore::setValue(std::uint32_t id, double x) {
  if (std::isnan(x)) return false;
  const ParamInfo* row = find(id);
  if (row == nullptr) return false;
  values_[static_cast<std::size_t>(row - table_.data())].store(row->clamp(x),
                                                                std::memory_order_relaxed);
  return true;
}

void ParamStore::assignFrom(const ParamStore& other) noexcept {
  const std::size_t n = std::min(table_.size(), other.table_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const double v = other.values_[i].load(std::memory_order_relaxed);
    if (values_[i].load(std::memory_order_relaxed) != v)
      values_[i].store(v, std::memory_order_relaxed);
  }
}

}  // namespace kit
