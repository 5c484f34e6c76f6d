// Finding a parameter from what the user typed, and reading a value typed in
// the parameter's own text form, the way a host does: through the plug-in's
// own text-to-value.
#pragma once

#include <clapabi/clapabi.h>

#include <string>
#include <vector>

#include "tools/session/plugin_session.h"

namespace session {

struct ParamRef {
  clapabi::Id id = clapabi::kInvalidId;
  std::string label;  // the key, else the name, for messages and listings
};

// For a module that publishes parameter keys, the keys exactly (band1_low;
// a parameter it gives no key by its name); for any other module the names
// the plug-in reports (exact, else unambiguous without regard to case) or
// the ids as decimal numbers. Throws ToolError with the closest candidates
// when nothing matches.
ParamRef findParam(const PluginSession& session, const std::string& typed);

// Every text findParam accepts as a name, for suggestions and listings.
std::vector<std::string> paramLabels(const PluginSession& session);
// The label of a parameter the plug-in reports: its key, else its name.
std::string paramLabel(const PluginSession& session, const clapabi::ParamInfo& info);

// The plug-in's text-to-value of `text`; throws ToolError naming `context`
// (the option as typed) and an example of the form the parameter takes.
double readValue(const PluginSession& session, const ParamRef& param, const std::string& text,
                 const std::string& context);

// The plug-in's value-to-text, or the plain number when it has none.
std::string valueText(const PluginSession& session, clapabi::Id id, double value);

}  // namespace session
