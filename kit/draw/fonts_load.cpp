#include "kit/draw/fonts_load.h"

#include "fonts/fonts.h"
#include "platform/vg/vg.h"

namespace kit::ui {

bool loadFonts(vg::Context& context) {
  bool complete = true;
  // The fallbacks come first in the order, so each font can name its
  // fallback as soon as it exists.
  for (fonts::Role role : fonts::loadOrder()) {
    const fonts::Blob blob = fonts::data(role);
    const int id = context.createFontMem(fonts::name(role), blob.data, blob.size);
    if (id < 0) {
      complete = false;
      continue;
    }
    if (const auto fallback = fonts::fallback(role)) {
      const int fallbackId = context.findFont(fonts::name(*fallback));
      complete = fallbackId >= 0 && context.addFallbackFont(id, fallbackId) && complete;
    }
  }
  return complete;
}

}  // namespace kit::ui
