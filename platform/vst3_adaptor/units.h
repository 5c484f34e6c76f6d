// The controller's units, one per CLAP module path: "Band 1" becomes a unit
// under the root, "Band 1/Filter" a unit "Filter" under it. Parameters
// without a module path belong to the root.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vst3abi/controller.h"

namespace vst3adaptor {

struct UnitEntry {
  vst3abi::UnitID id;
  vst3abi::UnitID parent;
  std::string name;
  std::string path;  // the whole module path, normalised
};

class UnitTree {
 public:
  UnitTree();
  // The unit of a module path, made (with its parents) when it is new.
  vst3abi::UnitID unitFor(std::string_view modulePath);
  // The root first, then the units in the order they were made.
  const std::vector<UnitEntry>& units() const { return units_; }

 private:
  std::vector<UnitEntry> units_;
};

}  // namespace vst3adaptor
