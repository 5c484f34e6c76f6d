// The interface's texts are UTF-16; ours are UTF-8. Malformed input becomes
// U+FFFD; nothing here allocates except the functions returning strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vst3abi/base.h"

namespace vst3abi {

// Writes at most capacity - 1 code units and a terminating zero, never half
// of a surrogate pair. Nothing is written when capacity is 0.
void copyUtf16(char16* out, std::size_t capacity, std::string_view utf8);
template <std::size_t N>
void copyUtf16(char16 (&out)[N], std::string_view utf8) {
  copyUtf16(out, N, utf8);
}

// The code units up to the first zero or maxUnits, whichever comes first.
std::string utf8FromUtf16(const char16* text, std::size_t maxUnits);
template <std::size_t N>
std::string utf8FromUtf16(const char16 (&text)[N]) {
  return utf8FromUtf16(text, N);
}

std::u16string utf16FromUtf8(std::string_view utf8);

// Copies at most capacity - 1 bytes and a terminating zero, cutting only
// between characters. Nothing is written when capacity is 0.
void copyUtf8(char* out, std::size_t capacity, std::string_view utf8);

}  // namespace vst3abi
