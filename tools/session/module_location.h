// Where the tools find Vexa's module when no --module is given, whether they
// run from the build tree or from where cmake --install put them.
#pragma once

#include <optional>
#include <string>

namespace session {

// velmo-vexa.clap beside the program; else, for a program of the build
// tree, the module that build made, and for an installed program the one
// the same installation put into the CLAP folder (either, when the other
// is missing). Nothing when none of them is there.
std::optional<std::string> findVexaModule();

}  // namespace session
