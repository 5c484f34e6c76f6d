// The CLAP plug-in's parameters as the VST 3 face shows them: ids kept,
// values normalised through the CLAP range, steps for stepped parameters.
//
// The ranges are read on the audio thread and change only while the
// plug-in is inactive; names and flags may be read anew at any time on the
// main thread.
#pragma once

#include <clapabi/clapabi.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/vst3_adaptor/units.h"
#include "vst3abi/controller.h"

namespace vst3adaptor {

struct ParamRange {
  clapabi::Id id = 0;
  void* cookie = nullptr;
  double min = 0;
  double max = 1;
  double def = 0;
  std::int32_t steps = 0;  // 0 for a continuous parameter
};

class ParamMap {
 public:
  // Reads every parameter anew (main thread, plug-in inactive).
  void rebuild(const clapabi::Plugin* plugin);
  // Reads names, flags and module paths anew, keeping the ranges (main thread).
  void refreshInfo(const clapabi::Plugin* plugin);
  void clear() { rebuild(nullptr); }

  std::size_t size() const { return ranges_.size(); }
  // The position of a parameter id, -1 for none. Allocates nothing.
  int indexOf(clapabi::Id id) const;
  const ParamRange& range(int index) const { return ranges_[static_cast<std::size_t>(index)]; }
  const clapabi::ParamInfo& info(int index) const { return infos_[static_cast<std::size_t>(index)]; }
  vst3abi::UnitID unitOf(int index) const { return unitOf_[static_cast<std::size_t>(index)]; }
  const UnitTree& units() const { return units_; }

  double toPlain(int index, double normalised) const;
  double toNormalised(int index, double plain) const;
  // The whole record for getParameterInfo.
  void describe(int index, vst3abi::ParameterInfo& out) const;

 private:
  void rebuildUnits();
  void readInfos(const clapabi::Plugin* plugin, std::vector<clapabi::ParamInfo>& out) const;

  std::vector<ParamRange> ranges_;
  std::vector<std::pair<clapabi::Id, int>> byId_;  // sorted by id
  std::vector<clapabi::ParamInfo> infos_;
  std::vector<vst3abi::UnitID> unitOf_;
  UnitTree units_;
};

}  // namespace vst3adaptor
