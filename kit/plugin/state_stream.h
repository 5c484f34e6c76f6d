// Saved state through the host's streams. A stream may move any number of
// bytes per call; a broken one is refused rather than trusted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <clapabi/clapabi.h>

namespace kit {

// Main thread. False unless the stream took every byte.
bool writeStream(const clapabi::OutputStream* stream, std::string_view text);
// Main thread. The whole stream, or nothing when it fails or holds far more
// than any saved state.
std::optional<std::string> readStream(const clapabi::InputStream* stream);

}  // namespace kit
