#pragma once
// UTF-8 of one code point, for the back-ends that get typed text as code
// points (X11 key symbols, Win32 character messages).
#include <cstdint>
#include <string>

namespace native {

// Empty for surrogate halves and for anything beyond Unicode.
std::string utf8(std::uint32_t codePoint);

}  // namespace native
