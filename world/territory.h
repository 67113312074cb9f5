// A territory of the map. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED Territory {
  u8 bytes[788];  // fields come with the code that reads them
};
FVN_RECORD_SIZE(Territory, 788);
