// kit::ui::Field: a numbered section caption, "01 BAND" on a dark face,
// with room below it for the section's controls. It explains nothing and
// lets the pointer through.
#pragma once

#include <string>

#include "kit/ui/widget.h"

namespace kit::ui {

class Field : public Widget {
 public:
  Field(Rect rect, std::string title, int number);

  void draw(vg::Context& ctx) override;
  bool interactive() const override { return false; }

  // Where the caption's contents go: inside the margins, below the title.
  Rect contentArea() const { return {x + 8, y + 26, width - 16, height - 34}; }

  std::string title;
  std::string number;  // two digits at least: "01"
};

}  // namespace kit::ui
