#include "tools/session/settings.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "kit/presets/file_read.h"
#include "tools/host/events.h"
#include "tools/session/param_lookup.h"
#include "tools/session/preset_catalog.h"
#include "tools/session/tool_error.h"

namespace session {

namespace {

constexpr std::string_view kStateHeader = "kit-state 1";

void loadState(PluginSession& session, const std::string& text, const std::string& what) {
  if (session.instance().loadState(text)) return;
  std::string why;
  // A module on the framework (it speaks the framework's own extension)
  // reads nothing but "kit-state 1" texts.
  if (session.publishesKeys() && text.compare(0, kStateHeader.size(), kStateHeader) != 0)
    why = " (it does not begin with \"kit-state 1\")";
  throw ToolError(quoted(session.pluginName()) + " refused " + what + why);
}

std::string readStateFile(const std::string& path) {
  const kit::FileContent content = kit::readWholeFile(path);
  if (content.read()) return content.bytes;
  std::error_code ec;
  if (content.status == kit::FileContent::Status::Missing)
    throw ToolError("cannot read the state file " + quoted(path) + ": no such file");
  if (std::filesystem::is_directory(path, ec))
    throw ToolError("cannot read the state file " + quoted(path) + ": it is a folder");
  throw ToolError("cannot read the state file " + quoted(path));
}

}  // namespace

void applySettings(PluginSession& session, const SettingsRequest& request) {
  if (request.preset)
    loadPreset(session, *request.preset);
  if (request.stateFile)
    loadState(session, readStateFile(*request.stateFile),
              "the state in " + quoted(*request.stateFile));
  if (request.sets.empty()) return;

  // Every value is read before any is applied, so a bad one changes nothing.
  host::InputEventList events;
  for (const ValueSetting& set : request.sets) {
    const ParamRef param = findParam(session, set.param);
    events.add(host::makeParamValue(0, param.id, readValue(session, param, set.value, set.option)));
  }
  host::OutputEventList out;
  if (!session.instance().flush(events, out))
    throw ToolError(quoted(session.pluginName()) + " takes no parameter values (no params flush)");
}

std::string savedState(PluginSession& session) {
  if (auto state = session.instance().saveState()) return *state;
  throw ToolError(quoted(session.pluginName()) + " did not save its state");
}

}  // namespace session
