// What the preset browser remembers while its editor window lives. The
// window owns it, so it outlives every rebuild of the widgets; the preset
// bar's name box and the browser share its open flag.
#pragma once

#include <string>

namespace kit::ui {

struct BrowserState {
  bool open = false;
  std::string search;         // committed search text; empty = no search
  std::string category;       // the chosen category; empty = all of them
  bool favouritesOnly = false;
  int scroll = 0;             // index of the first visible column
};

}  // namespace kit::ui
