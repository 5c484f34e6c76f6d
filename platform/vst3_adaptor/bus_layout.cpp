#include "platform/vst3_adaptor/bus_layout.h"

#include <cstring>

#include "vst3abi/utf16.h"

namespace vst3adaptor {

using namespace vst3abi;

SpeakerArrangement arrangementFor(int32 channels) {
  if (channels == 1) return speaker::kMono;
  if (channels == 2) return speaker::kStereo;
  if (channels <= 0) return speaker::kEmpty;
  // Wider ports take the lowest speakers in the documented order.
  return channels >= 64 ? ~SpeakerArrangement{0} : (SpeakerArrangement{1} << channels) - 1;
}

void BusLayout::rebuild(const clapabi::Plugin* plugin) {
  inputs_.clear();
  outputs_.clear();
  if (!plugin || !plugin->getExtension) return;
  const auto* ports = static_cast<const clapabi::PluginAudioPorts*>(
      plugin->getExtension(plugin, clapabi::kExtAudioPorts));
  if (!ports || !ports->count || !ports->get) return;
  for (const bool isInput : {true, false}) {
    const std::uint32_t count = ports->count(plugin, isInput);
    for (std::uint32_t i = 0; i < count; ++i) {
      clapabi::AudioPortInfo info{};
      if (!ports->get(plugin, i, isInput, &info)) continue;
      info.name[sizeof(info.name) - 1] = '\0';
      Bus bus;
      bus.name = info.name;
      bus.channels = static_cast<int32>(info.channelCount > 64 ? 64 : info.channelCount);
      bus.main = (info.flags & clapabi::kAudioPortIsMain) != 0;
      bus.active = bus.main;
      bus.arrangement = arrangementFor(bus.channels);
      (isInput ? inputs_ : outputs_).push_back(bus);
    }
  }
}

const Bus* BusLayout::find(BusDirection direction, int32 index) const {
  if (direction != kInput && direction != kOutput) return nullptr;
  const auto& list = buses(direction);
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[index] : nullptr;
}

Bus* BusLayout::find(BusDirection direction, int32 index) {
  return const_cast<Bus*>(static_cast<const BusLayout*>(this)->find(direction, index));
}

void BusLayout::describe(BusDirection direction, int32 index, BusInfo& out) const {
  std::memset(&out, 0, sizeof(out));
  const Bus* bus = find(direction, index);
  if (!bus) return;
  out.mediaType = kAudio;
  out.direction = direction;
  out.channelCount = bus->channels;
  copyUtf16(out.name, bus->name);
  out.busType = bus->main ? kMain : kAux;
  out.flags = bus->main ? static_cast<uint32>(BusInfo::kDefaultActive) : 0u;
}

bool BusLayout::accepts(const SpeakerArrangement* inputs, int32 numIns,
                        const SpeakerArrangement* outputs, int32 numOuts) const {
  if (numIns < 0 || numOuts < 0 || static_cast<std::size_t>(numIns) != inputs_.size() ||
      static_cast<std::size_t>(numOuts) != outputs_.size())
    return false;
  if ((numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return false;
  for (int32 i = 0; i < numIns; ++i)
    if (inputs[i] != inputs_[i].arrangement) return false;
  for (int32 i = 0; i < numOuts; ++i)
    if (outputs[i] != outputs_[i].arrangement) return false;
  return true;
}

}  // namespace vst3adaptor
