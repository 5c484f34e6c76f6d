#include "tools/session/param_lookup.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "tools/session/closest_names.h"
#include "tools/session/tool_error.h"

namespace session {

namespace {

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::optional<clapabi::Id> decimalId(const std::string& text) {
  clapabi::Id id = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, id);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return id;
}

std::string unknown(const PluginSession& session, const std::string& typed) {
  const char* what = session.publishesKeys() ? "parameter key " : "parameter ";
  return "unknown " + std::string(what) + quoted(excerpt(typed)) + closestHint(paramLabels(session), typed) +
         "; --list-params shows them all";
}

}  // namespace

std::string paramLabel(const PluginSession& session, const clapabi::ParamInfo& info) {
  const std::string& key = session.paramKey(info.id);
  return key.empty() ? std::string(info.name) : key;
}

std::vector<std::string> paramLabels(const PluginSession& session) {
  std::vector<std::string> labels;
  for (const auto& info : session.params()) labels.push_back(paramLabel(session, info));
  return labels;
}

ParamRef findParam(const PluginSession& session, const std::string& typed) {
  if (session.publishesKeys()) {
    for (const auto& info : session.params())
      if (const std::string label = paramLabel(session, info); typed == label)
        return {info.id, label};
    throw ToolError(unknown(session, typed));
  }
  for (const auto& info : session.params())
    if (typed == info.name) return {info.id, info.name};
  const clapabi::ParamInfo* match = nullptr;
  int matches = 0;
  for (const auto& info : session.params())
    if (equalNoCase(typed, info.name)) {
      match = &info;
      ++matches;
    }
  if (matches == 1) return {match->id, match->name};
  if (matches > 1)
    throw ToolError("parameter name " + quoted(excerpt(typed)) +
                    " fits several parameters; give the exact name or the id");
  if (const auto id = decimalId(typed))
    if (const clapabi::ParamInfo* info = session.paramById(*id)) return {info->id, info->name};
  throw ToolError(unknown(session, typed));
}

std::string valueText(const PluginSession& session, clapabi::Id id, double value) {
  if (auto text = session.instance().valueToText(id, value)) return *text;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

double readValue(const PluginSession& session, const ParamRef& param, const std::string& text,
                 const std::string& context) {
  const host::Instance& instance = session.instance();
  const auto* params = instance.extension<clapabi::PluginParams>(clapabi::kExtParams);
  std::optional<double> value;
  if (params != nullptr && params->textToValue != nullptr) {
    value = instance.textToValue(param.id, text);
  } else {
    // A plug-in without text conversion still takes plain numbers.
    double number = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, number);
    if (ec == std::errc() && ptr == end) value = number;
  }
  if (!value || !std::isfinite(*value)) {
    std::string example;
    if (const auto current = instance.paramValue(param.id))
      example = " (it reads like " + quoted(valueText(session, param.id, *current)) + ")";
    throw ToolError(context + ": " + quoted(excerpt(text)) + " is not a value of " + param.label +
                    example);
  }
  return *value;
}

}  // namespace session
