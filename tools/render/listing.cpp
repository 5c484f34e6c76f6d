#include "tools/render/listing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/session/param_lookup.h"
#include "tools/session/preset_catalog.h"

namespace render {

using session::PluginSession;
using session::PresetListing;
using session::listPresets;
using session::paramLabel;
using session::valueText;

namespace {

using Row = std::vector<std::string>;

}  // namespace

void printTable(const std::vector<Row>& rows, std::FILE* out) {
  std::vector<std::size_t> widths;
  for (const Row& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (widths.size() <= c) widths.push_back(0);
      widths[c] = std::max(widths[c], row[c].size());
    }
  for (const Row& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
    }
    std::fprintf(out, "%s\n", line.c_str());
  }
}

void printPresets(const PluginSession& session, std::FILE* out) {
  const std::vector<PresetListing> presets = listPresets(session);
  if (presets.empty()) {
    std::fprintf(out, "%s has no presets\n", session.pluginName().c_str());
    return;
  }
  std::vector<Row> rows{{"name", "category"}};
  for (const PresetListing& p : presets) rows.push_back({p.name, p.category});
  printTable(rows, out);
}

void printParams(const PluginSession& session, std::FILE* out) {
  const bool keys = session.publishesKeys();
  std::vector<Row> rows{{keys ? "key" : "id", "name", "range", "default", "current"}};
  for (const clapabi::ParamInfo& info : session.params()) {
    const std::string current =
        valueText(session, info.id, session.instance().paramValue(info.id).value_or(info.defaultValue));
    rows.push_back({keys ? paramLabel(session, info) : std::to_string(info.id),
                    info.name,
                    valueText(session, info.id, info.minValue) + " .. " +
                        valueText(session, info.id, info.maxValue),
                    valueText(session, info.id, info.defaultValue), current});
  }
  printTable(rows, out);
}

}  // namespace render
