// The track on one cell. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED TrackPiece {
  u8 bytes[36];  // fields come with the code that reads them
};
FVN_RECORD_SIZE(TrackPiece, 36);
