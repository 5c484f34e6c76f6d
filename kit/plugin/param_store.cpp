#include "kit/plugin/param_info.h"
