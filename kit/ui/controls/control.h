// kit::ui::Control: a widget bound to one parameter. It explains itself with
// the parameter's name and help sentence and offers the parameter to the
// context menu.
#pragma once

#include <cstdint>
#include <optional>

#include "kit/ui/widget.h"
#include "kit/values/param_info.h"

namespace kit {
class Plugin;
}

namespace kit::ui {

class Control : public Widget {
 public:
  // The id must name a row of the plug-in's table; the row is looked up once.
  Control(Plugin& plugin, std::uint32_t paramId, Rect rect);

  std::optional<std::uint32_t> paramAt() const override { return param.id; }
  std::optional<Help> describe() const override;

  // The parameter's current plain value.
  double value() const;

  Plugin& plugin;
  const ParamInfo& param;
};

// The row of a parameter id; the layout guarantees the id exists.
const ParamInfo& paramRow(const Plugin& plugin, std::uint32_t paramId);

}  // namespace kit::ui
