// Arbitrary bytes as typed value text for every unit, and their first eight
// bytes as a value to show. A typed text gives a finite value within the
// row or none; a shown value reads back as itself, give or take what the
// display rounds away.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_table.h"
#include "kit/values/param_info.h"
#include "tests/values/display_tolerance.h"

namespace {

using namespace kit;

std::size_t longestText(const ParamInfo& row) {
  std::size_t longest = 31;
  for (std::string_view label : row.labels) longest = label.size() > longest ? label.size() : longest;
  return longest;
}

// A stored value (already clamped) is shown and typed back in.
void checkShown(const ParamInfo& row, double stored) {
  const std::string text = row.format(stored);
  FUZZ_CHECK(!text.empty() && text.size() <= longestText(row));
  const std::optional<double> back = row.parse(text);
  FUZZ_CHECK(back.has_value());
  const double expected = row.minusInfinity && stored <= row.min ? row.min : stored;
  // Relative slack for the conversion of the printed decimals.
  FUZZ_CHECK(std::fabs(*back - expected) <=
             test::displayTolerance(row, stored) + 1e-9 * (1 + std::fabs(expected)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  double raw = 0;
  if (size >= sizeof raw) std::memcpy(&raw, data, sizeof raw);

  for (const ParamInfo& row : fuzz::kFuzzTable) {
    if (const std::optional<double> v = row.parse(text)) {
      FUZZ_CHECK(std::isfinite(*v));
      FUZZ_CHECK(*v >= row.min && *v <= row.max);
      FUZZ_CHECK(row.clamp(*v) == *v);
      checkShown(row, *v);
    }
    // Any bits at all may be shown, NaN and infinities included.
    const std::string shown = row.format(raw);
    FUZZ_CHECK(!shown.empty() && shown.size() <= longestText(row));
    if (!std::isnan(raw)) {
      checkShown(row, row.clamp(raw));
      const double n = row.toNormalised(raw);
      FUZZ_CHECK(n >= 0 && n <= 1);
      const double x = row.fromNormalised(raw);
      FUZZ_CHECK(x >= row.min && x <= row.max);
    }
  }
  return 0;
}
