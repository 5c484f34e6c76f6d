// Arbitrary bytes as a host project's saved state, loaded into the product
// itself: the plug-in never crashes, keeps only finite in-range values and
// sane editor settings, and a state it accepted saves, loads and saves again
// to the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "kit/plugin/module_entry.h"
#include "kit/plugin/plugin.h"

namespace {

kit::Plugin& product() {
  static kit::Plugin* plugin = [] {
    // Nothing the plug-in reads or writes may land in a user's folders.
    setenv("KIT_PRESETS", "/nonexistent/kit-fuzz", 1);
    return kit::modulePlugin().create(nullptr);
  }();
  return *plugin;
}

void checkSettings(const kit::Plugin& p) {
  for (const kit::ParamInfo& row : p.paramTable()) {
    const double v = p.params().value(row.id);
    FUZZ_CHECK(std::isfinite(v));
    FUZZ_CHECK(v >= row.min && v <= row.max);
    if (row.stepped()) FUZZ_CHECK(v == std::round(v));
  }
  FUZZ_CHECK(p.zoom() >= 0.5 && p.zoom() <= 3.0);
  FUZZ_CHECK(p.glow() == 0.0f || p.glow() == 0.5f || p.glow() == 1.0f);
  FUZZ_CHECK(p.trails() == 0.0f || p.trails() == 0.2f || p.trails() == 0.7f);
  // The editor size is either not stored or one the editor can draw.
  const kit::Size size = p.storedEditorSize();
  if (size.width != 0) {
    const kit::Size low = p.minimumSize(), high = p.maximumEditorSize();
    FUZZ_CHECK(std::isfinite(size.width) && std::isfinite(size.height));
    FUZZ_CHECK(size.width >= low.width && size.width <= high.width);
    FUZZ_CHECK(size.height >= low.height && size.height <= high.height);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kit::Plugin& p = product();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string before = p.saveStateText();
  if (!p.loadStateText(bytes)) {
    FUZZ_CHECK(p.saveStateText() == before);
    return 0;
  }
  checkSettings(p);
  const std::string saved = p.saveStateText();
  FUZZ_CHECK(p.loadStateText(saved));
  checkSettings(p);
  FUZZ_CHECK(p.saveStateText() == saved);
  return 0;
}
