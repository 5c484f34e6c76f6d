// vexa-render: plays audio files through a CLAP effect from the command line.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/render/options.h"
#include "tools/render/render_job.h"
#include "tools/session/tool_error.h"

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const render::Options options = render::parseOptions(args);
    if (options.help) {
      std::fputs(render::usageText(), stdout);
      return 0;
    }
    render::runJob(options);
    return 0;
  } catch (const session::UsageError& e) {
    std::fprintf(stderr, "vexa-render: %s\nTry 'vexa-render --help'.\n", e.what());
    return 2;
  } catch (const session::ToolError& e) {
    std::fprintf(stderr, "vexa-render: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexa-render: internal error: %s\n", e.what());
    return 1;
  }
}
