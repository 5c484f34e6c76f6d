#include "kit/ui/controls/layout.h"

#include "kit/ui/controls/knob.h"
#include "kit/ui/controls/toggles.h"
#include "kit/ui/view.h"

namespace kit::ui {

std::pair<Toggle*, Knob*> addToggleKnob(View& view, Plugin& plugin, std::uint32_t knobParamId,
                                        std::uint32_t toggleParamId, Rect column) {
  constexpr float kToggleHeight = 32;
  const float knobH = knobHeight(true);
  Toggle& toggle = view.add<Toggle>(plugin, toggleParamId,
                                    Rect{column.x, column.y, column.width, kToggleHeight});
  Knob& knob = view.add<Knob>(plugin, knobParamId,
                              Rect{column.x, column.y + column.height - knobH, column.width, knobH},
                              true);
  return {&toggle, &knob};
}

}  // namespace kit::ui
