// The terrain scatter brush's mixes (data/tables/scatter_mixes.txt): the
// share in percent of terrain classes 1..7 in each of the 18 mixes.
#pragma once

#include "fvn_types.h"

enum : i32 {
  SCATTER_MIX_COUNT = 18,
  SCATTER_MIX_CLASSES = 7,  // classes 1..7
};

extern const u8 gScatterMixes[SCATTER_MIX_COUNT][SCATTER_MIX_CLASSES];
