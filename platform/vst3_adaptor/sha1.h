// SHA-1 (FIPS 180-4), only for deriving stable ids from names; not for
// anything that needs a secure hash.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vst3adaptor {

std::array<std::uint8_t, 20> sha1(std::string_view bytes);

}  // namespace vst3adaptor
