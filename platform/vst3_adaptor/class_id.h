// The VST 3 class id of a CLAP plug-in, derived from its CLAP id alone.
//
// Hosts keep the class id in their projects to find the plug-in again, so
// the derivation below is fixed for good; changing any part of it orphans
// every project that uses the plug-in:
//
//   1. name    = the CLAP plug-in id, its bytes as they are (UTF-8, no
//                terminating zero), e.g. "io.vmo.vexa";
//   2. digest  = SHA-1 of the 16 bytes of kClassIdNamespace followed by name
//                (a name-based UUID, version 5, as RFC 4122 section 4.3
//                describes);
//   3. uuid    = the first 16 bytes of digest, with the high four bits of
//                byte 6 set to 0101 (version 5) and the high two bits of
//                byte 8 set to 10 (the RFC's variant);
//   4. words   = uuid read as four 32-bit numbers, big-endian, bytes 0-3,
//                4-7, 8-11 and 12-15;
//   5. the class id is makeId(words), which lays the words out in the
//      platform's byte order: on Linux the 16 bytes are uuid itself, on
//      Windows the COM GUID whose text is the same as on Linux.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "vst3abi/base.h"

namespace vst3adaptor {

// Our own namespace for these ids (a random UUID, chosen once).
inline constexpr std::array<std::uint8_t, 16> kClassIdNamespace{
    0xE4, 0xC5, 0xE2, 0x0E, 0xDB, 0x38, 0x4B, 0x1D,
    0x95, 0x96, 0x4B, 0x0B, 0x36, 0x2B, 0x44, 0xA4};

struct ClassIdWords {
  std::uint32_t words[4];
};

ClassIdWords classIdWords(std::string_view clapId);
vst3abi::Id classIdFor(std::string_view clapId);

}  // namespace vst3adaptor
