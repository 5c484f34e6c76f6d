// The vendor branding a plug-in is shown and stored under.
#pragma once

#include <string_view>

namespace kit {

struct Brand {
  std::string_view vendorName;
  std::string_view wordmark;
  std::string_view credit;
  std::string_view folder;  // below the presets root; may span two levels
};

inline constexpr Brand kCompanyBrand{"Velmo", "VELMO", "by Mr. nox", "Velmo"};
inline constexpr Brand kPersonalBrand{"nox", "NOX", "", "nox/kit"};

// The personal brand belongs to the vendor text "nox" exactly; every other
// vendor ships under the company brand.
constexpr const Brand& brandForVendor(std::string_view vendor) {
  return vendor == "nox" ? kPersonalBrand : kCompanyBrand;
}

}  // namespace kit
