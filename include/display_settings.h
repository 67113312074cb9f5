// The engine's display settings: the last record of the preferences file,
// stored raw, so its 64 bytes are a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED DisplaySettings {
  i32 valid;            // the preferences file is written only when non-zero
  i32 flags;            // carried, not interpreted
  i32 windowX;          // carried, not interpreted
  i32 windowY;          // carried, not interpreted
  i32 windowWidth;      // updated when the window is resized in window mode
  i32 windowHeight;
  i32 screenMode;       // 0 window, 1 full screen 1024x768, 2 full screen 800x600, 3 640x480
  i32 eightBit;         // 256-colour display (1) instead of 16-bit (0)
  i32 debugSwitch;      // carried, not interpreted
  i32 debugTextLayout;  // text boxes get a one-pixel frame
  i32 debugNoTimeouts;  // no network time-outs
  i32 debugSynch;       // synch checking; full money amounts
  i32 cdVolume;         // -1: take the mixer's volume at the next load
  i32 effectsVolume;    // 0..100
  i32 pixelFormatOverride;  // 0 automatic, 1 RGB 5-5-5, 2 RGB 5-6-5
  u32 installationId;   // random, non-zero
};
FVN_RECORD_SIZE(DisplaySettings, 64);
FVN_FIELD_AT(DisplaySettings, screenMode, 24);
FVN_FIELD_AT(DisplaySettings, debugSynch, 44);
FVN_FIELD_AT(DisplaySettings, cdVolume, 48);
FVN_FIELD_AT(DisplaySettings, installationId, 60);

enum : i32 {
  SCREEN_MODE_WINDOW = 0,
  SCREEN_MODE_1024 = 1,
  SCREEN_MODE_800 = 2,
  SCREEN_MODE_640 = 3,
};
