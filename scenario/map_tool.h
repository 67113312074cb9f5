// The current map tool of the editor and the build tools.
#pragma once

#include "fvn_types.h"

struct MapTool {
  i32 kind;  // 0 when no tool is active, 1..19 for a tool
};

extern MapTool gMapTool;
