#include "vexa/vexa.h"

namespace vexa {

// A build without the editor framework: the module offers no editor, so
// nothing calls this. With the framework, editor_layout.cpp builds the view.
void Vexa::buildView(kit::ui::View&) {}

}  // namespace vexa
