// The two ends of a render: the input as the plug-in hears it and the
// output as it is written, with the levels measured on the way. The
// plug-in always plays stereo: a mono file goes in as two equal channels
// and comes out as their average, so a mono file stays mono (and what Width
// spreads cancels, as it does on any mono fold-down).
#pragma once

#include <cstddef>
#include <vector>

#include "tools/host/run.h"
#include "tools/render/audio_file.h"
#include "tools/render/levels.h"
#include "tools/render/renderer.h"

namespace render {

// An audio file, read as the render goes.
class FileSource final : public StereoSource {
 public:
  explicit FileSource(AudioReader& reader) : reader_(reader) {}
  std::size_t read(float* left, float* right, std::size_t n) override;
  // Of the file's own channels.
  Level level() const { return meter_.level(); }

 private:
  AudioReader& reader_;
  Meter meter_;
};

// A stereo signal held in memory (the demo music), handed on to a writer as
// it is played when one is given.
class SignalSource final : public StereoSource {
 public:
  SignalSource(const host::Signal& stereo, AudioWriter* copy) : signal_(stereo), copy_(copy) {}
  std::size_t read(float* left, float* right, std::size_t n) override;
  Level level() const { return meter_.level(); }

 private:
  const host::Signal& signal_;
  AudioWriter* copy_;
  std::size_t at_ = 0;
  Meter meter_;
};

// The output in the file's channel count, written when a writer is given,
// and what the plug-in added (the output less the input it lines up with),
// written too when a second writer is given.
class OutputSink final : public StereoSink {
 public:
  OutputSink(std::size_t channels, AudioWriter* output, AudioWriter* added)
      : channels_(channels), output_(output), added_(added) {}
  void write(const float* const out[2], const float* const dry[2], std::size_t n) override;
  Level outputLevel() const { return outputMeter_.level(); }
  Level addedLevel() const { return addedMeter_.level(); }

 private:
  std::size_t channels_;
  AudioWriter* output_;
  AudioWriter* added_;
  std::vector<float> mono_, difference_[2];
  Meter outputMeter_, addedMeter_;
};

}  // namespace render
