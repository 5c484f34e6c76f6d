#include "tools/render/audio_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "tools/render/stated_length.h"
#include "tools/session/tool_error.h"

namespace render {

using session::ToolError;
using session::quoted;

namespace {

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

}  // namespace

std::string formatName(int format) {
  return containerName(format & SF_FORMAT_TYPEMASK) + " " + sampleName(format & SF_FORMAT_SUBMASK);
}

AudioReader::AudioReader(const std::string& path) : path_(path) {
  // Non-blocking, so that a pipe or device given by mistake cannot stall us
  // before the check below refuses it.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) throw ToolError("cannot read " + quoted(path) + ": " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool folder = S_ISDIR(st.st_mode);
    ::close(fd_);
    throw ToolError("cannot read " + quoted(path) +
                    (folder ? ": it is a folder" : ": not a regular file"));
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);

  file_ = sf_open_fd(fd_, SFM_READ, &info_, SF_FALSE);
  if (file_ == nullptr) {
    ::close(fd_);
    throw ToolError(quoted(path) + " is not an audio file that can be read (WAV, AIFF, FLAC): " +
                    sf_strerror(nullptr));
  }
  // From here on the destructor cleans up.
  const auto refuse = [this](const std::string& message) {
    sf_close(file_);
    ::close(fd_);
    throw ToolError(message);
  };
  if (info_.channels < 1 || info_.channels > 2)
    refuse(quoted(path) + " has " + std::to_string(info_.channels) +
           " channels; vexa-render takes mono or stereo files");
  if (info_.samplerate < 1 || info_.frames < 0)
    refuse(quoted(path) + " states no usable sample rate or length");

  // libsndfile counts what is really there for WAV and AIFF; the header's
  // own figure tells whether the file was cut short.
  if (info_.frames != SF_COUNT_MAX) stated_ = static_cast<std::uint64_t>(info_.frames);
  if (const auto header = render::statedFrames(fd_, info_.format))
    stated_ = std::max(stated_.value_or(0), *header);
  chunk_.resize(kFileChunkFrames * channels());
}

AudioReader::~AudioReader() {
  sf_close(file_);
  ::close(fd_);
}

bool AudioReader::refill() {
  if (ended_) return false;
  const sf_count_t got =
      sf_readf_float(file_, chunk_.data(), static_cast<sf_count_t>(kFileChunkFrames));
  // A read error ends the file as much as its end does; the caller hears
  // of it as a file shorter than it says.
  if (got <= 0) {
    ended_ = true;
    return false;
  }
  chunkFrames_ = static_cast<std::size_t>(got);
  chunkPos_ = 0;
  for (std::size_t i = 0; i < chunkFrames_ * channels(); ++i)
    if (!std::isfinite(chunk_[i])) ++nonFinite_;
  return true;
}

std::size_t AudioReader::read(float* const* channels, std::size_t frames) {
  const std::size_t count = this->channels();
  std::size_t done = 0;
  while (done < frames) {
    if (chunkPos_ == chunkFrames_ && !refill()) break;
    const std::size_t n = std::min(frames - done, chunkFrames_ - chunkPos_);
    const float* from = chunk_.data() + chunkPos_ * count;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t c = 0; c < count; ++c) channels[c][done + i] = from[i * count + c];
    chunkPos_ += n;
    done += n;
  }
  framesRead_ += done;
  return done;
}

AudioWriter::AudioWriter(int fd, int format, int sampleRate, std::size_t channels,
                         std::function<std::string(const std::string&)> failure)
    : channels_(channels), failure_(std::move(failure)) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = static_cast<int>(channels);
  info.format = format;
  file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
  if (file_ == nullptr)
    throw ToolError(failure_("libsndfile cannot write " + formatName(format) + " here (" +
                             sf_strerror(nullptr) + ")"));
  // Overs become full scale in integer files instead of wrapping around.
  sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  chunk_.resize(kFileChunkFrames * channels_);
}

AudioWriter::~AudioWriter() {
  if (file_ != nullptr) sf_close(file_);
}

void AudioWriter::write(const float* const* channels, std::size_t frames) {
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t n = std::min(frames - done, kFileChunkFrames - chunkFrames_);
    float* to = chunk_.data() + chunkFrames_ * channels_;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t c = 0; c < channels_; ++c) to[i * channels_ + c] = channels[c][done + i];
    chunkFrames_ += n;
    done += n;
    if (chunkFrames_ == kFileChunkFrames) flush();
  }
}

void AudioWriter::flush() {
  const auto n = static_cast<sf_count_t>(chunkFrames_);
  chunkFrames_ = 0;
  if (n > 0 && sf_writef_float(file_, chunk_.data(), n) != n)
    throw ToolError(failure_(sf_strerror(file_)));
}

void AudioWriter::close() {
  flush();
  const int result = sf_close(file_);
  file_ = nullptr;
  if (result != 0) throw ToolError(failure_(sf_strerror(nullptr)));
}

}  // namespace render
