#include "platform/vst3_adaptor/param_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vst3abi/utf16.h"

namespace vst3adaptor {
namespace {

const clapabi::PluginParams* paramsOf(const clapabi::Plugin* plugin) {
  if (!plugin || !plugin->getExtension) return nullptr;
  return static_cast<const clapabi::PluginParams*>(
      plugin->getExtension(plugin, clapabi::kExtParams));
}

std::int32_t stepsOf(const clapabi::ParamInfo& info) {
  if (!(info.flags & clapabi::kParamIsStepped)) return 0;
  const double span = std::round(info.maxValue - info.minValue);
  return span >= 1 && span <= 0x7FFFFFFF ? static_cast<std::int32_t>(span) : 0;
}

double clamp01(double n) { return n >= 0 ? (n <= 1 ? n : 1) : 0; }  // NaN becomes 0

}  // namespace

void ParamMap::readInfos(const clapabi::Plugin* plugin,
                         std::vector<clapabi::ParamInfo>& out) const {
  out.clear();
  const clapabi::PluginParams* params = paramsOf(plugin);
  if (!params || !params->count || !params->getInfo) return;
  const std::uint32_t count = params->count(plugin);
  for (std::uint32_t i = 0; i < count; ++i) {
    clapabi::ParamInfo info{};
    if (!params->getInfo(plugin, i, &info)) continue;
    // Texts the plug-in left unterminated end at their last byte.
    info.name[sizeof(info.name) - 1] = '\0';
    info.module[sizeof(info.module) - 1] = '\0';
    if (!std::isfinite(info.minValue) || !std::isfinite(info.maxValue) ||
        !(info.minValue <= info.maxValue))
      continue;
    if (!std::isfinite(info.defaultValue)) info.defaultValue = info.minValue;
    out.push_back(info);
  }
}

void ParamMap::rebuild(const clapabi::Plugin* plugin) {
  std::vector<clapabi::ParamInfo> infos;
  readInfos(plugin, infos);
  ranges_.clear();
  byId_.clear();
  infos_.clear();
  for (const clapabi::ParamInfo& info : infos) {
    // A repeated id would make the host's automation ambiguous; the first wins.
    bool seen = false;
    for (const ParamRange& r : ranges_) seen = seen || r.id == info.id;
    if (seen) continue;
    ranges_.push_back({info.id, info.cookie, info.minValue, info.maxValue, info.defaultValue,
                       stepsOf(info)});
    byId_.emplace_back(info.id, static_cast<int>(ranges_.size() - 1));
    infos_.push_back(info);
  }
  std::sort(byId_.begin(), byId_.end());
  rebuildUnits();
}

void ParamMap::rebuildUnits() {
  units_ = UnitTree();
  unitOf_.clear();
  for (const clapabi::ParamInfo& info : infos_) unitOf_.push_back(units_.unitFor(info.module));
}

void ParamMap::refreshInfo(const clapabi::Plugin* plugin) {
  std::vector<clapabi::ParamInfo> infos;
  readInfos(plugin, infos);
  // Only the rows whose ids are still known; the ranges stay as they are.
  for (const clapabi::ParamInfo& info : infos) {
    const int index = indexOf(info.id);
    if (index < 0) continue;
    clapabi::ParamInfo& kept = infos_[static_cast<std::size_t>(index)];
    std::memcpy(kept.name, info.name, sizeof(kept.name));
    std::memcpy(kept.module, info.module, sizeof(kept.module));
    kept.flags = info.flags;
  }
  rebuildUnits();
}

int ParamMap::indexOf(clapabi::Id id) const {
  const auto it = std::lower_bound(byId_.begin(), byId_.end(), std::make_pair(id, -1));
  return it != byId_.end() && it->first == id ? it->second : -1;
}

double ParamMap::toPlain(int index, double normalised) const {
  const ParamRange& r = range(index);
  const double n = clamp01(normalised);
  // The documented mapping of a discrete parameter: equal shares of the
  // normalised range for each of its steps + 1 values.
  if (r.steps > 0) return r.min + std::min<double>(r.steps, std::floor(n * (r.steps + 1.0)));
  return r.min + n * (r.max - r.min);
}

double ParamMap::toNormalised(int index, double plain) const {
  const ParamRange& r = range(index);
  if (!(r.max > r.min)) return 0;
  if (r.steps > 0) return clamp01((std::round(plain) - r.min) / r.steps);
  return clamp01((plain - r.min) / (r.max - r.min));
}

void ParamMap::describe(int index, vst3abi::ParameterInfo& out) const {
  using vst3abi::ParameterInfo;
  std::memset(&out, 0, sizeof(out));
  const clapabi::ParamInfo& info = this->info(index);
  const ParamRange& r = range(index);
  out.id = r.id;
  vst3abi::copyUtf16(out.title, info.name);
  vst3abi::copyUtf16(out.shortTitle, info.name);
  out.stepCount = r.steps;
  out.defaultNormalizedValue = toNormalised(index, r.def);
  out.unitId = unitOf(index);
  std::int32_t flags = 0;
  if (info.flags & clapabi::kParamIsAutomatable) flags |= ParameterInfo::kCanAutomate;
  if (info.flags & clapabi::kParamIsReadonly) flags |= ParameterInfo::kIsReadOnly;
  if (info.flags & clapabi::kParamIsPeriodic) flags |= ParameterInfo::kIsWrapAround;
  if (info.flags & clapabi::kParamIsHidden) flags |= ParameterInfo::kIsHidden;
  if (info.flags & clapabi::kParamIsBypass) flags |= ParameterInfo::kIsBypass;
  if ((info.flags & clapabi::kParamIsEnum) && r.steps > 0) flags |= ParameterInfo::kIsList;
  out.flags = flags;
}

}  // namespace vst3adaptor
