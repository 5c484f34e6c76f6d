#include "kit/ui/chrome.h"

#include "kit/plugin/plugin.h"
#include "kit/ui/controls/header.h"
#include "kit/ui/presets/browser_state.h"
#include "kit/ui/presets/preset_bar.h"
#include "kit/ui/presets/preset_browser.h"
#include "kit/ui/view.h"

namespace kit::ui {

std::int32_t buildChrome(Plugin& plugin, View& view, BrowserState& browser) {
  const std::int32_t revision = plugin.layoutRevision();
  const float w = view.width();
  const float h = view.height();
  const bool presets = !plugin.factoryPresets().empty();
  view.add<Header>(plugin, view, Rect{0, 0, w, kHeaderHeight});
  // The bar ends 128 before the right edge: the header's help and zoom
  // buttons stand there.
  if (presets) view.add<PresetBar>(plugin, view, browser.open, Rect{232, 8, w - 360, 32});
  plugin.buildView(view);
  // Last, so it draws over the product's widgets and gets the pointer first.
  if (presets) view.add<PresetBrowser>(plugin, view, browser, Rect{16, kHeaderHeight, w - 32, h - 64});
  return revision;
}

}  // namespace kit::ui
