// The help overlay: in help mode the editor below the header dims, every
// widget that can explain itself gets an outline, and a panel shows the help
// of the pointed widget, or the plug-in's own texts when none is pointed.
#pragma once

#include <optional>
#include <string_view>

#include "kit/ui/widget.h"

namespace vg {
class Context;
}

namespace kit::ui {

class View;

inline constexpr float kHelpPanelWidth = 270;
inline constexpr std::string_view kHelpHint = "Point at a control to see what it does.";

// Where the panel of the given height goes: below the pointed widget, above
// it when there is no room below, centred near the top without one; always
// at least 8 units inside the view and below the header.
Point placeHelpPanel(const std::optional<Rect>& pointed, float viewWidth, float viewHeight,
                     float panelHeight);

void drawHelpOverlay(vg::Context& ctx, const View& view);

}  // namespace kit::ui
