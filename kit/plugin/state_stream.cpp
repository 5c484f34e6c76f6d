#include "kit/plugin/state_stream.h"

#include <cstdint>

namespace kit {

bool writeStream(const clapabi::OutputStream* stream, std::string_view text) {
  if (!stream || !stream->write) return false;
  std::size_t written = 0;
  while (written < text.size()) {
    const std::int64_t n = stream->write(stream, text.data() + written, text.size() - written);
    if (n <= 0) return false;
    // A stream that claims more than it was given is broken; stop rather
    // than run past the text.
    if (static_cast<std::uint64_t>(n) > text.size() - written) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

std::optional<std::string> readStream(const clapabi::InputStream* stream) {
  if (!stream || !stream->read) return std::nullopt;
  // Projects hold a few kilobytes; anything far beyond that is not our state,
  // and reading it all would only let a broken stream exhaust memory.
  constexpr std::size_t kLimit = 64u << 20;
  std::string text;
  char chunk[4096];
  for (;;) {
    const std::int64_t n = stream->read(stream, chunk, sizeof(chunk));
    if (n == 0) break;
    if (n < 0 || static_cast<std::uint64_t>(n) > sizeof(chunk)) return std::nullopt;
    if (text.size() + static_cast<std::size_t>(n) > kLimit) return std::nullopt;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace kit
