// A link between a station and a building in its reach. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED CatchmentLink {
  u8 bytes[14];  // fields come with the code that reads them
};
FVN_RECORD_SIZE(CatchmentLink, 14);
