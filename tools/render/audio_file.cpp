#include "tools/render/audio_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "tools/render/render_error.h"

namespace render {

namespace {

constexpr sf_count_t kChunkFrames = 65536;

// Closes the libsndfile handle on every way out.
struct SoundFile {
  SNDFILE* file = nullptr;
  ~SoundFile() {
    if (file != nullptr) sf_close(file);
  }
  SoundFile() = default;
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;
  int close() {
    const int result = sf_close(file);
    file = nullptr;
    return result;
  }
};

std::string containerName(int major) {
  switch (major) {
    case SF_FORMAT_WAV: return "WAV";
    case SF_FORMAT_WAVEX: return "WAV";
    case SF_FORMAT_RF64: return "RF64";
    case SF_FORMAT_AIFF: return "AIFF";
    case SF_FORMAT_FLAC: return "FLAC";
    case SF_FORMAT_CAF: return "CAF";
    case SF_FORMAT_W64: return "W64";
    case SF_FORMAT_OGG: return "Ogg";
    default: return "audio";
  }
}

std::string sampleName(int sub) {
  switch (sub) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: return "8-bit";
    case SF_FORMAT_PCM_16: return "16-bit";
    case SF_FORMAT_PCM_24: return "24-bit";
    case SF_FORMAT_PCM_32: return "32-bit";
    case SF_FORMAT_FLOAT: return "32-bit float";
    case SF_FORMAT_DOUBLE: return "64-bit float";
    default: return "compressed";
  }
}

// The descriptor libsndfile reads from; it is told not to close it.
struct Descriptor {
  int fd;
  ~Descriptor() { ::close(fd); }
};

}  // namespace

std::string formatName(int format) {
  return containerName(format & SF_FORMAT_TYPEMASK) + " " + sampleName(format & SF_FORMAT_SUBMASK);
}

AudioData readAudioFile(const std::string& path) {
  // Non-blocking, so that a pipe or device given by mistake cannot stall us
  // before the check below refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw RenderError("cannot read " + quoted(path) + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    throw RenderError("cannot read " + quoted(path) +
                      (folder ? ": it is a folder" : ": not a regular file"));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const Descriptor owned{fd};

  SF_INFO info{};
  SoundFile sound;  // closed before the descriptor
  sound.file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
  if (sound.file == nullptr) {
    throw RenderError(quoted(path) + " is not an audio file that can be read (WAV, AIFF, FLAC): " +
                      sf_strerror(nullptr));
  }
  if (info.channels < 1 || info.channels > 2)
    throw RenderError(quoted(path) + " has " + std::to_string(info.channels) +
                      " channels; vexa-render takes mono or stereo files");
  if (info.samplerate < 1 || info.frames < 0)
    throw RenderError(quoted(path) + " states no usable sample rate or length");

  AudioData audio;
  audio.sampleRate = info.samplerate;
  audio.format = info.format;
  const auto channels = static_cast<std::size_t>(info.channels);
  audio.channels.assign(channels, std::vector<float>(static_cast<std::size_t>(info.frames)));
  std::vector<float> interleaved(static_cast<std::size_t>(kChunkFrames) * channels);
  sf_count_t done = 0;
  while (done < info.frames) {
    const sf_count_t want = std::min(kChunkFrames, info.frames - done);
    const sf_count_t got = sf_readf_float(sound.file, interleaved.data(), want);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i)
      for (std::size_t c = 0; c < channels; ++c)
        audio.channels[c][static_cast<std::size_t>(done + i)] =
            interleaved[static_cast<std::size_t>(i) * channels + c];
    done += got;
  }
  if (done != info.frames)
    throw RenderError(quoted(path) + " ends after " + std::to_string(done) + " of its " +
                      std::to_string(info.frames) + " frames");
  return audio;
}

void writeAudioFile(PendingFile& pending, const AudioData& audio) {
  SF_INFO info{};
  info.samplerate = audio.sampleRate;
  info.channels = static_cast<int>(audio.channels.size());
  info.format = audio.format;
  SoundFile sound;
  sound.file = sf_open_fd(pending.fd(), SFM_WRITE, &info, SF_FALSE);
  if (sound.file == nullptr)
    throw RenderError(pending.failure("libsndfile cannot write " + formatName(audio.format) +
                                      " here (" + sf_strerror(nullptr) + ")"));
  // Overs become full scale in integer files instead of wrapping around.
  sf_command(sound.file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

  const std::size_t channels = audio.channels.size();
  const std::size_t frames = audio.frames();
  std::vector<float> interleaved(static_cast<std::size_t>(kChunkFrames) * channels);
  for (std::size_t start = 0; start < frames; start += kChunkFrames) {
    const std::size_t n = std::min<std::size_t>(kChunkFrames, frames - start);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t c = 0; c < channels; ++c)
        interleaved[i * channels + c] = audio.channels[c][start + i];
    if (sf_writef_float(sound.file, interleaved.data(), static_cast<sf_count_t>(n)) !=
        static_cast<sf_count_t>(n))
      throw RenderError(pending.failure(sf_strerror(sound.file)));
  }
  if (sound.close() != 0) throw RenderError(pending.failure(sf_strerror(nullptr)));
}

}  // namespace render
