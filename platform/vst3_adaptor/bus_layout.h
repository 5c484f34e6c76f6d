// The component's audio buses: one per CLAP audio port, in port order, each
// with the speaker arrangement of its channel count. Only those
// arrangements are accepted.
#pragma once

#include <clapabi/clapabi.h>

#include <string>
#include <vector>

#include "vst3abi/processing.h"

namespace vst3adaptor {

struct Bus {
  std::string name;
  vst3abi::int32 channels = 0;
  bool main = false;
  bool active = false;
  vst3abi::SpeakerArrangement arrangement = 0;
};

vst3abi::SpeakerArrangement arrangementFor(vst3abi::int32 channels);

class BusLayout {
 public:
  // Reads the ports anew (main thread, plug-in inactive).
  void rebuild(const clapabi::Plugin* plugin);

  std::vector<Bus>& buses(vst3abi::BusDirection direction) {
    return direction == vst3abi::kInput ? inputs_ : outputs_;
  }
  const std::vector<Bus>& buses(vst3abi::BusDirection direction) const {
    return direction == vst3abi::kInput ? inputs_ : outputs_;
  }
  const Bus* find(vst3abi::BusDirection direction, vst3abi::int32 index) const;
  Bus* find(vst3abi::BusDirection direction, vst3abi::int32 index);
  void describe(vst3abi::BusDirection direction, vst3abi::int32 index,
                vst3abi::BusInfo& out) const;
  // True when the arrangements are exactly the buses' own.
  bool accepts(const vst3abi::SpeakerArrangement* inputs, vst3abi::int32 numIns,
               const vst3abi::SpeakerArrangement* outputs, vst3abi::int32 numOuts) const;

 private:
  std::vector<Bus> inputs_;
  std::vector<Bus> outputs_;
};

}  // namespace vst3adaptor
