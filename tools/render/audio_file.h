// Audio files through libsndfile: whole files read into memory, and written
// to a temporary file beside the target that is renamed over it only when
// complete, so a failed or interrupted write never leaves a half file and an
// existing file is replaced only by a whole new one.
#pragma once

#include <string>

#include "tools/host/run.h"
#include "tools/render/pending_file.h"

namespace render {

struct AudioData {
  host::Signal channels;  // one or two, all of one length
  int sampleRate = 48000;
  int format = 0;  // libsndfile's format code: container, sample type, byte order

  std::size_t frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Throws RenderError when the file is missing, unreadable, not a regular
// file, not audio libsndfile reads, has more than two channels, or ends
// before its stated length.
AudioData readAudioFile(const std::string& path);

// Writes the whole file into the pending file; the caller commits it once
// every output is written. Throws RenderError when libsndfile cannot write
// the format or the disk refuses; the pending file then removes itself.
void writeAudioFile(PendingFile& file, const AudioData& audio);

// "WAV 24-bit", "FLAC 16-bit", "AIFF 32-bit float", for messages and summaries.
std::string formatName(int format);

}  // namespace render
