#include "kit/ui/chrome.h"

#include "kit/plugin/plugin.h"
#include "kit/ui/controls/header.h"
#include "kit/ui/view.h"

namespace kit::ui {

std::int32_t buildChrome(Plugin& plugin, View& view) {
  const std::int32_t revision = plugin.layoutRevision();
  view.add<Header>(plugin, view, Rect{0, 0, view.width(), kHeaderHeight});
  // Not built yet: a product with factory presets gets the preset bar at
  // (232, 8, W - 360, 32) here, between the header and its own widgets.
  plugin.buildView(view);
  // Not built yet: the preset browser, (16, 48, W - 32, H - 64) on top of
  // everything, for a product with factory presets.
  return revision;
}

}  // namespace kit::ui
