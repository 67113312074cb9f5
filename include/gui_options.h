// The window toolkit's options: the second record of the preferences file,
// stored raw, so its 24 bytes are a file format. The toolkit keeps it
// (gui/window_manager.h); the preferences module reads and writes its bytes.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED GuiOptions {
  i32 valid;                // 1 after reset
  i32 outlineTypeMask;      // control types that draw a diagnostic outline
  i32 outlineDirtyRects;    // outline every presented dirty rectangle
  i32 outlineWindowFrames;  // outline every window's opaque frame
  i32 reserved;
  i32 softwarePointer;      // copied into gSoftwarePointer when preferences load
};
FVN_RECORD_SIZE(GuiOptions, 24);
