#include "tools/editor/editor_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace editor_tool {
namespace {

template <class T>
void setOnce(std::optional<T>& slot, T value, const std::string& option) {
  if (slot) throw UsageError(option + " is given twice");
  slot = std::move(value);
}

double parseNumber(const std::string& text, const std::string& option) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    throw UsageError(option + " needs a number, not '" + text + "'");
  return v;
}

int parseCount(const std::string& text, const std::string& option) {
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > 100000)
    throw UsageError(option + " needs a count of ticks, not '" + text + "'");
  return v;
}

ScriptStep parsePoint(ScriptStep::Kind kind, const std::string& text, const std::string& option) {
  const std::size_t comma = text.find(',');
  ScriptStep step;
  step.kind = kind;
  if (comma == std::string::npos) throw UsageError(option + " needs X,Y, not '" + text + "'");
  const std::string xs = text.substr(0, comma), ys = text.substr(comma + 1);
  const auto rx = std::from_chars(xs.data(), xs.data() + xs.size(), step.x);
  const auto ry = std::from_chars(ys.data(), ys.data() + ys.size(), step.y);
  if (rx.ec != std::errc() || rx.ptr != xs.data() + xs.size() || ry.ec != std::errc() ||
      ry.ptr != ys.data() + ys.size() || step.x < 0 || step.y < 0)
    throw UsageError(option + " needs X,Y in pixels, not '" + text + "'");
  return step;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--module") {
      setOnce(o.module, value(), a);
    } else if (a == "--state") {
      setOnce(o.stateFile, value(), a);
    } else if (a == "--preset") {
      setOnce(o.preset, value(), a);
    } else if (a == "--zoom") {
      const double z = parseNumber(value(), a);
      if (z < 0.5 || z > 3.0) throw UsageError("--zoom is between 0.5 and 3");
      setOnce(o.zoom, z, a);
    } else if (a == "--silent") {
      o.silent = true;
    } else if (a == "--screenshot") {
      setOnce(o.screenshot, value(), a);
    } else if (a == "--settle") {
      o.settleTicks = parseCount(value(), a);
    } else if (a == "--move") {
      o.steps.push_back(parsePoint(ScriptStep::Kind::Move, value(), a));
    } else if (a == "--click") {
      o.steps.push_back(parsePoint(ScriptStep::Kind::Click, value(), a));
    } else if (a == "--right-click") {
      o.steps.push_back(parsePoint(ScriptStep::Kind::RightClick, value(), a));
    } else {
      throw UsageError("unknown option '" + a + "'");
    }
  }
  if (!o.steps.empty() && !o.screenshot) throw UsageError("--move and the clicks need --screenshot");
  return o;
}

const char* usageText() {
  return "usage: vexa-editor [options]\n"
         "Opens the plug-in's editor in a window of its own, as a host does, and plays\n"
         "a looping demo signal through it so that everything that moves can be seen.\n"
         "Close the window to quit.\n"
         "\n"
         "  --module PATH      the CLAP module (default: velmo-vexa.clap of this build)\n"
         "  --state FILE       load a saved state first\n"
         "  --preset NAME      load a factory or user preset first\n"
         "  --zoom Z           open at this zoom (0.5 to 3)\n"
         "  --silent           play silence instead of the demo signal\n"
         "\n"
         "Screenshots:\n"
         "  --screenshot FILE  write the window as PNG after the steps below, then quit\n"
         "  --settle TICKS     timer ticks before the first step (default 90, 16 ms each)\n"
         "  --move X,Y         move the pointer to editor pixel X,Y\n"
         "  --click X,Y        a left click there\n"
         "  --right-click X,Y  a right click there\n";
}

}  // namespace editor_tool
