#include "kit/values/param_info.h"

#include <algorithm>
#include <cmath>

namespace kit {

double ParamInfo::clamp(double x) const {
  double c = x < min ? min : (x > max ? max : x);
  // std::round rounds halves away from zero, which is what stepped rows want.
  if (stepped()) c = std::round(c);
  return c;
}

double ParamInfo::toNormalised(double x) const {
  const double c = clamp(x);
  if (logarithmic) return std::log(c / min) / std::log(max / min);
  return (c - min) / (max - min);
}

double ParamInfo::fromNormalised(double n) const {
  n = std::clamp(n, 0.0, 1.0);
  const double x = logarithmic ? min * std::pow(max / min, n) : min + (max - min) * n;
  return clamp(x);
}

const ParamInfo* findParam(ParamTable table, std::uint32_t id) {
  // In a well-formed table the id is the row's position, so this is the
  // common case on every host call and engine read.
  if (id < table.size() && table[id].id == id) return &table[id];
  for (const ParamInfo& row : table)
    if (row.id == id) return &row;
  return nullptr;
}

const ParamInfo* findParamByKey(ParamTable table, std::string_view key) {
  for (const ParamInfo& row : table)
    if (row.key == key) return &row;
  return nullptr;
}

}  // namespace kit
