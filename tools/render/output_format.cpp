#include "tools/render/output_format.h"

#include <sndfile.h>

#include "tools/render/audio_file.h"
#include "tools/session/tool_error.h"

namespace render {

using session::ToolError;

int outputFormat(int inputFormat, std::optional<SampleBits> bits,
                 std::optional<Container> container, int channels, int sampleRate) {
  int major = inputFormat & SF_FORMAT_TYPEMASK;
  int sub = inputFormat & SF_FORMAT_SUBMASK;
  int endian = inputFormat & SF_FORMAT_ENDMASK;
  if (container) {
    const int chosen = *container == Container::Wav    ? SF_FORMAT_WAV
                       : *container == Container::Aiff ? SF_FORMAT_AIFF
                                                       : SF_FORMAT_FLAC;
    if (chosen != major) endian = 0;  // the new container's own byte order
    major = chosen;
  }
  if (bits)
    sub = *bits == SampleBits::Int16   ? SF_FORMAT_PCM_16
          : *bits == SampleBits::Int24 ? SF_FORMAT_PCM_24
                                       : SF_FORMAT_FLOAT;
  const int format = major | sub | endian;
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = format;
  if (sf_format_check(&info) != 0) return format;
  info.format = major | sub;
  if (sf_format_check(&info) != 0) return major | sub;
  const std::string what = formatName(format);
  throw ToolError(
      "cannot write " + what + " files" +
      (major == SF_FORMAT_FLAC ? "; FLAC takes --bits 16 or 24" : "; choose --bits 16, 24 or 32f"));
}

}  // namespace render
