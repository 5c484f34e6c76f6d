// One parameter value the user asked for, as typed: read later against the
// loaded plug-in, through its own text-to-value.
#pragma once

#include <string>

namespace session {

struct ValueSetting {
  std::string param;  // a key, or for a module without keys a name or id
  std::string value;  // in the parameter's own text form
  std::string option;  // as typed, for messages
};

}  // namespace session
