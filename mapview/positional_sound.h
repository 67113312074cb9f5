// Positional sound: how loud a sound at a map cell is heard from the centre
// of the main map view.
#pragma once

#include "fvn_types.h"

// The volume percent of a sound at cell (x, y): the zoom's loudest volume
// falling off linearly to 0 at the hearing radius (negative beyond it).
i32 GetPositionalVolume(i32 x, i32 y);
