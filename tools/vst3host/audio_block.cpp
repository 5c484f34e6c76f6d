#include "tools/vst3host/audio_block.h"

namespace vst3host {

using namespace vst3abi;

AudioBlock::AudioBlock(std::vector<int32> inputChannels, std::vector<int32> outputChannels,
                       int32 capacity, bool inPlace)
    : capacity_(capacity) {
  const auto channelsOf = [&](std::vector<int32>& counts, std::vector<std::vector<float*>>& ptrs,
                              std::vector<AudioBusBuffers>& buses, const std::vector<int32>* share) {
    for (std::size_t b = 0; b < counts.size(); ++b) {
      std::vector<float*> list;
      for (int32 c = 0; c < counts[b]; ++c) {
        if (share && b < share->size() && c < (*share)[b]) {
          list.push_back(inPointers_[b][static_cast<std::size_t>(c)]);
          continue;
        }
        memory_.emplace_back(static_cast<std::size_t>(capacity), 0.0f);
        list.push_back(memory_.back().data());
      }
      ptrs.push_back(std::move(list));
    }
    buses.resize(counts.size());
    for (std::size_t b = 0; b < counts.size(); ++b) {
      buses[b].numChannels = counts[b];
      buses[b].silenceFlags = 0;
      buses[b].channelBuffers32 = ptrs[b].data();
    }
  };
  memory_.reserve(64);
  channelsOf(inputChannels, inPointers_, inputs_, nullptr);
  channelsOf(outputChannels, outPointers_, outputs_, inPlace ? &inputChannels : nullptr);
  data_.processMode = kRealtime;
  data_.symbolicSampleSize = kSample32;
  data_.numSamples = capacity;
  data_.numInputs = static_cast<int32>(inputs_.size());
  data_.numOutputs = static_cast<int32>(outputs_.size());
  data_.inputs = inputs_.empty() ? nullptr : inputs_.data();
  data_.outputs = outputs_.empty() ? nullptr : outputs_.data();
}

std::span<float> AudioBlock::input(std::size_t bus, std::size_t channel) {
  return {inPointers_[bus][channel], static_cast<std::size_t>(capacity_)};
}

std::span<float> AudioBlock::output(std::size_t bus, std::size_t channel) {
  return {outPointers_[bus][channel], static_cast<std::size_t>(capacity_)};
}

}  // namespace vst3host
