#include "tools/host/audio_buffers.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace host {

AudioBuffers::AudioBuffers(std::vector<std::uint32_t> inputChannels,
                           std::vector<std::uint32_t> outputChannels, std::uint32_t frames,
                           bool inPlace)
    : capacity_(frames) {
  if (frames < 1 || frames > kMaxFrames)
    throw std::invalid_argument("audio buffers hold 1 to " + std::to_string(kMaxFrames) +
                                " frames, not " + std::to_string(frames));
  auto makeChannel = [&]() {
    memory_.emplace_back(frames, 0.0f);
    return memory_.back().data();
  };
  // All memory first: the vector of channels must not move afterwards, so
  // reserve every channel up front.
  std::size_t total = 0;
  for (auto n : inputChannels) total += n;
  for (auto n : outputChannels) total += n;
  memory_.reserve(total);

  inputs_.resize(inputChannels.size());
  for (std::size_t p = 0; p < inputChannels.size(); ++p)
    for (std::uint32_t c = 0; c < inputChannels[p]; ++c) inputs_[p].pointers.push_back(makeChannel());
  outputs_.resize(outputChannels.size());
  for (std::size_t p = 0; p < outputChannels.size(); ++p)
    for (std::uint32_t c = 0; c < outputChannels[p]; ++c) {
      const bool shared = inPlace && p < inputs_.size() && c < inputs_[p].pointers.size();
      outputs_[p].pointers.push_back(shared ? inputs_[p].pointers[c] : makeChannel());
    }

  auto records = [](std::vector<Port>& ports, std::vector<clapabi::AudioBuffer>& out) {
    for (auto& port : ports) {
      clapabi::AudioBuffer b{};
      b.data32 = port.pointers.data();
      b.data64 = nullptr;
      b.channelCount = static_cast<std::uint32_t>(port.pointers.size());
      b.latency = 0;
      b.constantMask = 0;
      out.push_back(b);
    }
  };
  records(inputs_, inputRecords_);
  records(outputs_, outputRecords_);

  process_.steadyTime = -1;
  process_.framesCount = frames;
  process_.transport = nullptr;
  process_.audioInputs = inputRecords_.empty() ? nullptr : inputRecords_.data();
  process_.audioOutputs = outputRecords_.empty() ? nullptr : outputRecords_.data();
  process_.audioInputsCount = static_cast<std::uint32_t>(inputRecords_.size());
  process_.audioOutputsCount = static_cast<std::uint32_t>(outputRecords_.size());
  process_.inEvents = noEvents_.clap();
  process_.outEvents = outEvents_.clap();
}

void AudioBuffers::setFrames(std::uint32_t frames) {
  if (frames > capacity_)
    throw std::invalid_argument("frames beyond the buffers' capacity of " + std::to_string(capacity_));
  process_.framesCount = frames;
}

std::span<float> AudioBuffers::input(std::size_t port, std::size_t channel) {
  return {inputs_.at(port).pointers.at(channel), process_.framesCount};
}

std::span<float> AudioBuffers::output(std::size_t port, std::size_t channel) {
  return {outputs_.at(port).pointers.at(channel), process_.framesCount};
}

bool AudioBuffers::inPlace(std::size_t port, std::size_t channel) const {
  const float* out = outputs_.at(port).pointers.at(channel);
  return port < inputs_.size() && channel < inputs_[port].pointers.size() &&
         inputs_[port].pointers[channel] == out;
}

void AudioBuffers::fillOutputs(float value) {
  for (auto& port : outputs_)
    for (float* channel : port.pointers) std::fill(channel, channel + capacity_, value);
}

void AudioBuffers::setTransport(const clapabi::EventTransport& transport) {
  transport_ = transport;
  process_.transport = &*transport_;
}

void AudioBuffers::clearTransport() {
  transport_.reset();
  process_.transport = nullptr;
}

void AudioBuffers::setEvents(const clapabi::InputEvents* in, const clapabi::OutputEvents* out) {
  process_.inEvents = in != nullptr ? in : noEvents_.clap();
  process_.outEvents = out != nullptr ? out : outEvents_.clap();
}

}  // namespace host
