// vexa-editor: the plug-in's editor in a window of its own, with a demo
// signal playing through it: how Vexa is tried without a host.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/editor/editor_host.h"
#include "tools/editor/editor_options.h"
#include "tools/session/tool_error.h"

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const editor_tool::Options options = editor_tool::parseOptions(args);
    if (options.help) {
      std::fputs(editor_tool::usageText(), stdout);
      return 0;
    }
    editor_tool::runEditor(options);
    return 0;
  } catch (const session::UsageError& e) {
    std::fprintf(stderr, "vexa-editor: %s\nTry 'vexa-editor --help'.\n", e.what());
    return 2;
  } catch (const session::ToolError& e) {
    std::fprintf(stderr, "vexa-editor: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexa-editor: internal error: %s\n", e.what());
    return 1;
  }
}
