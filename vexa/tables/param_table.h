// Vexa's parameter table: the single source of every parameter the host,
// the saved state, the engine and the editor know.
#pragma once

#include "kit/values/param_info.h"

namespace vexa {

kit::ParamTable paramTable();

}  // namespace vexa
