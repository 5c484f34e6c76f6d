#include "tools/render/render_streams.h"

#include <algorithm>
#include <cstring>

namespace render {

std::size_t FileSource::read(float* left, float* right, std::size_t n) {
  float* const channels[2] = {left, right};
  const std::size_t got = reader_.read(channels, n);
  meter_.add(left, got);
  if (reader_.channels() == 2)
    meter_.add(right, got);
  else
    std::memcpy(right, left, got * sizeof(float));
  return got;
}

std::size_t SignalSource::read(float* left, float* right, std::size_t n) {
  const std::size_t got = std::min(n, signal_[0].size() - at_);
  std::memcpy(left, signal_[0].data() + at_, got * sizeof(float));
  std::memcpy(right, signal_[1].data() + at_, got * sizeof(float));
  at_ += got;
  meter_.add(left, got);
  meter_.add(right, got);
  if (copy_ != nullptr) {
    const float* const channels[2] = {left, right};
    copy_->write(channels, got);
  }
  return got;
}

void OutputSink::write(const float* const out[2], const float* const dry[2], std::size_t n) {
  const float* channels[2] = {out[0], out[1]};
  const float* inputs[2] = {dry[0], dry[1]};
  if (channels_ == 1) {
    mono_.resize(std::max(mono_.size(), n));
    for (std::size_t i = 0; i < n; ++i) mono_[i] = 0.5f * (out[0][i] + out[1][i]);
    channels[0] = mono_.data();  // the input's two channels are equal
  }
  for (std::size_t c = 0; c < channels_; ++c) {
    outputMeter_.add(channels[c], n);
    addedMeter_.addDifference(channels[c], inputs[c], n);
  }
  if (output_ != nullptr) output_->write(channels, n);
  if (added_ == nullptr) return;
  for (std::size_t c = 0; c < channels_; ++c) {
    difference_[c].resize(std::max(difference_[c].size(), n));
    for (std::size_t i = 0; i < n; ++i) difference_[c][i] = channels[c][i] - inputs[c][i];
  }
  const float* const added[2] = {difference_[0].data(), difference_[1].data()};
  added_->write(added, n);
}

}  // namespace render
