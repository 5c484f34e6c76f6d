// --list-presets and --list-params: what the plug-in offers, as aligned
// columns on standard output.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/session/plugin_session.h"

namespace render {

// Rows of cells as columns two spaces apart, each as wide as its widest cell.
void printTable(const std::vector<std::vector<std::string>>& rows, std::FILE* out = stdout);

// Name and category of every preset: factory first, then user presets.
void printPresets(const session::PluginSession& session, std::FILE* out = stdout);

// Key (or, for another module, id), name, range, default and the current
// value of every parameter, the values in the plug-in's own text form.
void printParams(const session::PluginSession& session, std::FILE* out = stdout);

}  // namespace render
