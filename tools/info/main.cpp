// vexa-info [--module PATH]: loads a plug-in module as a host does and
// prints what the host sees: descriptor, ports, latency, render answer,
// every parameter with the texts of its range, and the presets.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/host/module.h"
#include "tools/info/info_report.h"
#include "tools/session/module_location.h"

namespace {

constexpr const char kUsage[] =
    "usage: vexa-info [--module PATH]\n"
    "Prints what a host sees of a plug-in module. Without --module it reads\n"
    "the module of this build or installation.\n";

// The module of this build or installation; when there is none, the name
// beside the program, so that the error says where it was looked for.
std::string defaultModule() {
  if (auto found = session::findVexaModule()) return *found;
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const auto dir = ec ? std::filesystem::current_path(ec) : self.parent_path();
  return (dir / "velmo-vexa.clap").string();
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = defaultModule();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--module" && i + 1 < argc) {
      path = argv[++i];
    } else if (arg.rfind("--module=", 0) == 0) {
      path = arg.substr(std::strlen("--module="));
    } else {
      std::fprintf(stderr, "vexa-info: %s\n%s",
                   arg == "--module" ? "--module needs a path" : ("unknown argument \"" + arg + "\"").c_str(),
                   kUsage);
      return 2;
    }
  }

  std::string error;
  auto module = host::Module::load(path, error);
  if (!module) {
    std::fprintf(stderr, "vexa-info: %s\n", error.c_str());
    return 1;
  }
  std::string text;
  const bool ok = info::report(*module, text, error);
  std::fputs(text.c_str(), stdout);
  if (!ok) {
    std::fflush(stdout);
    std::fprintf(stderr, "vexa-info: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
