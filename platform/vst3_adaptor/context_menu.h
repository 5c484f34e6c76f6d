// The CLAP host's context-menu interface, served by the VST 3 host's
// context menus (IComponentHandler3): populate asks the host for its menu
// of a parameter and hands its rows to the plug-in's builder; perform runs
// the row's target. Popping up a menu of the host's is not offered; the
// plug-in draws its own.
#pragma once

#include <clapabi/clapabi.h>

#include <vector>

#include "vst3abi/controller.h"
#include "vst3abi/view.h"

namespace vst3adaptor {

class ContextMenuBridge {
 public:
  ContextMenuBridge() = default;
  ~ContextMenuBridge() { clear(); }
  ContextMenuBridge(const ContextMenuBridge&) = delete;
  ContextMenuBridge& operator=(const ContextMenuBridge&) = delete;

  bool populate(vst3abi::IComponentHandler* handler, vst3abi::IPlugView* view,
                const clapabi::ContextMenuTarget* target, const clapabi::ContextMenuBuilder* builder);
  bool perform(const clapabi::ContextMenuTarget* target, clapabi::Id action);
  // Lets the last menu go, and with it its rows' targets.
  void clear();

 private:
  struct Row {
    vst3abi::int32 tag;
    vst3abi::IContextMenuTarget* target;
  };
  vst3abi::IContextMenu* menu_ = nullptr;
  clapabi::ContextMenuTarget target_{};
  std::vector<Row> rows_;
};

}  // namespace vst3adaptor
