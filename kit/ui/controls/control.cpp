#include "kit/ui/controls/control.h"

#include <cassert>

#include "kit/plugin/plugin.h"

namespace kit::ui {

const ParamInfo& paramRow(const Plugin& plugin, std::uint32_t paramId) {
  const ParamInfo* row = plugin.params().find(paramId);
  // An id outside the table is a mistake of the layout code, not of input.
  assert(row != nullptr);
  return *row;
}

Control::Control(Plugin& owner, std::uint32_t paramId, Rect rect)
    : Widget(rect), plugin(owner), param(paramRow(owner, paramId)) {}

std::optional<Help> Control::describe() const {
  return Help{std::string(param.name), std::string(param.help)};
}

double Control::value() const { return plugin.params().value(param.id); }

}  // namespace kit::ui
