#include "kit/shot/shot_variables.h"

#include <cstdlib>

namespace kit::shot {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

FrameVariables FrameVariables::fromEnvironment() {
  FrameVariables v;
  v.shot = variable(kShot);
  v.menu = variable(kShotMenu);
  v.help = variable(kShotHelp);
  v.edit = variable(kShotEdit);
  v.browser = variable(kShotBrowser);
  v.resized = variable(kShotResized);
  v.layout = variable(kShotLayout);
  return v;
}

}  // namespace kit::shot
