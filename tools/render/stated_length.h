// How many frames a WAV or AIFF file's header says it holds. libsndfile
// quietly shortens a file's length to what is really there, so this is the
// only way to tell a user that the file was cut off (a copy that stopped,
// a recording that crashed).
#pragma once

#include <cstdint>
#include <optional>

namespace render {

// The frames the header of the open file states: the WAV "data" chunk's
// size in whole frames, or the AIFF "COMM" chunk's frame count. Nothing for
// other containers, for sample encodings whose size in bytes does not give
// frames, and for headers that leave the length open (0 or the streaming
// marker). `sndfileFormat` is libsndfile's format code of the file. Reads
// with pread, so the descriptor's position is left alone.
std::optional<std::uint64_t> statedFrames(int fd, int sndfileFormat);

}  // namespace render
