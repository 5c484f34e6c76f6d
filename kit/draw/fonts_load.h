// Registers the module's seven fonts with a drawing context under their role
// names, each with its fallback for glyphs it lacks.
#pragma once

namespace vg {
class Context;
}

namespace kit::ui {

// Creates every role's font from the module's own data (no file is read; the
// bytes are neither copied nor freed) and registers the fallbacks. True when
// all seven fonts and their fallbacks were taken; a context that refuses one
// still gets the rest.
bool loadFonts(vg::Context& context);

}  // namespace kit::ui
