#include "platform/vst3_adaptor/class_id.h"

#include <string>

#include "platform/vst3_adaptor/sha1.h"

namespace vst3adaptor {

ClassIdWords classIdWords(std::string_view clapId) {
  std::string input(kClassIdNamespace.begin(), kClassIdNamespace.end());
  input.append(clapId);
  std::array<std::uint8_t, 20> uuid = sha1(input);
  uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x50);
  uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);
  ClassIdWords out{};
  for (int w = 0; w < 4; ++w)
    out.words[w] = std::uint32_t{uuid[4 * w]} << 24 | std::uint32_t{uuid[4 * w + 1]} << 16 |
                   std::uint32_t{uuid[4 * w + 2]} << 8 | std::uint32_t{uuid[4 * w + 3]};
  return out;
}

vst3abi::Id classIdFor(std::string_view clapId) {
  const ClassIdWords c = classIdWords(clapId);
  return vst3abi::makeId(c.words[0], c.words[1], c.words[2], c.words[3]);
}

}  // namespace vst3adaptor
