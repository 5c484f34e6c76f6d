// The context menu of one parameter: the plug-in's own "Reset to" row, then
// whatever the host adds through its context-menu extension. A function of
// the editor rather than a member of kit::Plugin, so that the core stays
// free of editor types.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ui/menu_item.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

// Empty for an id that is not in the parameter table.
std::vector<MenuItem> paramMenu(Plugin& plugin, std::uint32_t id);

}  // namespace kit::ui
