// The ground a building covered, kept to put back when it goes. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED SavedGroundCell {
  i8 dx;      // relative to the building's anchor (0 or negative)
  i8 dy;
  u8 cover;   // bits 0-3 cover kind; bits 4-7 cover variant bits 0-3
  u8 tileLow; // bits 0-1 tile orientation; bits 2-7 tile number bits 0-5
  u8 tileHigh;  // bits 0-3 tile number bits 6-9
  u16 next;   // next record of the building's list, 0 none
};
FVN_RECORD_SIZE(SavedGroundCell, 7);
FVN_FIELD_AT(SavedGroundCell, next, 5);
