// The terrain rasteriser's settings: the third record of the preferences
// file, stored raw, so its 8 bytes are a file format. The map display keeps
// it (mapview/viewport.h); the preferences module reads and writes its bytes.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED RasterizerSettings {
  i32 valid;
  i32 reserved;
};
FVN_RECORD_SIZE(RasterizerSettings, 8);
