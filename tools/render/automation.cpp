#include "tools/render/automation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tools/session/param_lookup.h"
#include "tools/session/tool_error.h"

namespace render {

using session::ParamRef;
using session::PluginSession;
using session::ToolError;
using session::excerpt;
using session::findParam;
using session::quoted;
using session::readValue;

namespace {

double readSeconds(const std::string& text, const std::string& option) {
  double seconds = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seconds);
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(seconds) || seconds < 0.0)
    throw ToolError(option + ": " + quoted(excerpt(text)) +
                    " is not a time in seconds (0 or later)");
  return seconds;
}

}  // namespace

std::vector<ParamChange> readAutomation(const PluginSession& session,
                                        const std::vector<std::string>& lanes, double sampleRate) {
  std::vector<ParamChange> changes;
  for (const std::string& lane : lanes) {
    const std::string option = "--automate " + excerpt(lane);
    const std::size_t eq = lane.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == lane.size())
      throw ToolError(option + ": write KEY=T:V,T:V,... (T in seconds)");
    const ParamRef param = findParam(session, lane.substr(0, eq));
    std::size_t start = eq + 1;
    while (start <= lane.size()) {
      std::size_t comma = lane.find(',', start);
      if (comma == std::string::npos) comma = lane.size();
      const std::string point = lane.substr(start, comma - start);
      const std::size_t colon = point.find(':');
      if (colon == std::string::npos)
        throw ToolError(option + ": " + quoted(excerpt(point)) + " is not a point T:V");
      const double seconds = readSeconds(point.substr(0, colon), option);
      const double value = readValue(session, param, point.substr(colon + 1), option);
      const double frame = std::round(seconds * sampleRate);
      // Far beyond any file; keeps the conversion defined.
      changes.push_back({frame < 9.0e18 ? static_cast<std::uint64_t>(frame) : UINT64_MAX,
                         param.id, value});
      start = comma + 1;
    }
  }
  std::stable_sort(changes.begin(), changes.end(),
                   [](const ParamChange& a, const ParamChange& b) { return a.frame < b.frame; });
  return changes;
}

}  // namespace render
