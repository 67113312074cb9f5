// A link between a station and a building in its reach. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED CatchmentLink {
  u8 bytes[14];  // fields come with the code that reads them
};
FVN_RECORD_SIZE(CatchmentLink, 14);

// Links every building within the station's reach (radius 2, 4 or 8 by size
// class) to the station; clears the station's list and its links from every building.
void RebuildStationCatchment(i32 stationId);
void UnlinkStationCatchment(i32 stationId);
