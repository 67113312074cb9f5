// The track on one cell. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED TrackPiece {
  u8 reserved0[23];     // fields come with the code that reads them
  u32 lifetimeTraffic;  // loads of the trains that entered since it was laid
  u32 trafficThisYear;
  u32 trafficLastYear;
  u8 reserved35;
};
FVN_RECORD_SIZE(TrackPiece, 36);
FVN_FIELD_AT(TrackPiece, lifetimeTraffic, 23);
FVN_FIELD_AT(TrackPiece, trafficThisYear, 27);
FVN_FIELD_AT(TrackPiece, trafficLastYear, 31);

// Clears both yearly traffic counters of every track piece in use (a new
// game date); the lifetime counter stays.
void ClearTrackYearTraffic();
