// A train's claim on a track piece: one node of the piece's occupant list
// (newest first). Saved with the world pools.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED TrackOccupant {
  u8 exitDir;  // exit direction of the claiming train through the cell
  u16 train;
  u16 next;    // next node, 0 = end
};
FVN_RECORD_SIZE(TrackOccupant, 5);
FVN_FIELD_AT(TrackOccupant, train, 1);
FVN_FIELD_AT(TrackOccupant, next, 3);
