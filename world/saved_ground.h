// The ground a building covered, kept to put back when it goes. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED SavedGroundCell {
  u8 bytes[7];  // fields come with the code that reads them
};
FVN_RECORD_SIZE(SavedGroundCell, 7);
