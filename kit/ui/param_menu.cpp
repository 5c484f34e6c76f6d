#include "kit/ui/param_menu.h"

#include <string>

#include "kit/plugin/plugin.h"
#include "kit/ui/menu_builder.h"

namespace kit::ui {
namespace {

// The host's interface under its released name, else under the draft name
// that older hosts still offer.
const clapabi::HostContextMenu* hostMenu(const Plugin& plugin) {
  if (auto* m = plugin.hostExtension<clapabi::HostContextMenu>(clapabi::kExtContextMenu)) return m;
  return plugin.hostExtension<clapabi::HostContextMenu>(clapabi::kExtContextMenuDraft);
}

}  // namespace

std::vector<MenuItem> paramMenu(Plugin& plugin, std::uint32_t id) {
  const ParamInfo* row = plugin.params().find(id);
  if (!row) return {};
  std::vector<MenuItem> items;
  const double def = row->def;
  items.push_back(MenuItem::Action("Reset to " + plugin.paramText(id, def), [&plugin, id, def] {
    plugin.beginEdit(id);
    plugin.performEdit(id, def);
    plugin.endEdit(id);
  }));

  if (const clapabi::HostContextMenu* menu = hostMenu(plugin)) {
    MenuBuilder builder(plugin.host(), menu, id);
    if (builder.populate() && !builder.items().empty()) {
      items.push_back(MenuItem::Separator());
      for (MenuItem& item : builder.takeItems()) items.push_back(std::move(item));
    }
  }
  return items;
}

}  // namespace kit::ui
