#include "platform/vst3_adaptor/units.h"

namespace vst3adaptor {

UnitTree::UnitTree() {
  units_.push_back({vst3abi::kRootUnitId, vst3abi::kNoParentUnitId, "Root", ""});
}

vst3abi::UnitID UnitTree::unitFor(std::string_view modulePath) {
  vst3abi::UnitID parent = vst3abi::kRootUnitId;
  std::string path;
  std::size_t pos = 0;
  while (pos <= modulePath.size()) {
    std::size_t end = modulePath.find('/', pos);
    if (end == std::string_view::npos) end = modulePath.size();
    const std::string_view part = modulePath.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty()) continue;  // "a//b", leading and trailing slashes
    if (!path.empty()) path += '/';
    path.append(part);
    vst3abi::UnitID found = vst3abi::kNoParentUnitId;
    for (const UnitEntry& u : units_)
      if (u.path == path) found = u.id;
    if (found == vst3abi::kNoParentUnitId) {
      found = static_cast<vst3abi::UnitID>(units_.size());
      units_.push_back({found, parent, std::string(part), path});
    }
    parent = found;
  }
  return parent;
}

}  // namespace vst3adaptor
