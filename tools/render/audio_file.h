// Audio files through libsndfile, a block at a time: a file of any length
// takes the same two small buffers, and what a header claims allocates
// nothing. Outputs go to a pending file (written beside the target and
// renamed over it only when complete) or straight to standard output.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace render {

// Frames per libsndfile call: large enough that the calls cost nothing,
// small enough that the buffers stay at a few hundred kilobytes.
inline constexpr std::size_t kFileChunkFrames = 65536;

class AudioReader {
 public:
  // Throws ToolError when the file is missing, unreadable, not a regular
  // file, not audio libsndfile reads, or has more than two channels.
  explicit AudioReader(const std::string& path);
  ~AudioReader();
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  const std::string& path() const { return path_; }
  int sampleRate() const { return info_.samplerate; }
  std::size_t channels() const { return static_cast<std::size_t>(info_.channels); }
  int format() const { return info_.format; }
  // What the file says it holds (its header, or libsndfile's count where
  // the header has none); nothing when it does not say.
  std::optional<std::uint64_t> statedFrames() const { return stated_; }

  // Up to `frames` frames into the channel arrays (channels() of them);
  // fewer only at the end of the file, and 0 from then on.
  std::size_t read(float* const* channels, std::size_t frames);

  std::uint64_t framesRead() const { return framesRead_; }
  // NaN and infinite samples among those read.
  std::uint64_t nonFiniteSamples() const { return nonFinite_; }
  // Whether the file ended before the frames it states.
  bool endedEarly() const { return ended_ && stated_ && framesRead_ < *stated_; }

 private:
  bool refill();

  std::string path_;
  int fd_ = -1;
  SNDFILE* file_ = nullptr;
  SF_INFO info_{};
  std::optional<std::uint64_t> stated_;
  std::vector<float> chunk_;  // interleaved
  std::size_t chunkFrames_ = 0;
  std::size_t chunkPos_ = 0;
  std::uint64_t framesRead_ = 0;
  std::uint64_t nonFinite_ = 0;
  bool ended_ = false;
};

class AudioWriter {
 public:
  // Writes the format to the open descriptor (a pending file's, or standard
  // output), which stays open. `failure` turns a reason into the message of
  // the ToolError thrown for any failure ("cannot write "out.wav": ...").
  AudioWriter(int fd, int format, int sampleRate, std::size_t channels,
              std::function<std::string(const std::string&)> failure);
  ~AudioWriter();
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  std::size_t channels() const { return channels_; }
  void write(const float* const* channels, std::size_t frames);
  // Writes what is buffered and finishes the file (its header's lengths).
  void close();

 private:
  void flush();

  SNDFILE* file_ = nullptr;
  std::size_t channels_;
  std::function<std::string(const std::string&)> failure_;
  std::vector<float> chunk_;  // interleaved
  std::size_t chunkFrames_ = 0;
};

// "WAV 24-bit", "FLAC 16-bit", "AIFF 32-bit float", for messages and summaries.
std::string formatName(int format);

}  // namespace render
