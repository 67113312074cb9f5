// Drawing state shared by every primitive, and the drawing surface.
#pragma once

#include "fvn_types.h"
#include "surface_record.h"

// A box with all four edges included; empty is (10000, 10000, -1, -1).
struct ChangedArea {
  i32 left, top, right, bottom;
};

extern Surface gScreen;            // the 1024x768 drawing surface
extern ChangedArea gChangedArea;   // what the current repaint changes
extern i32 gMeasureOnly;           // primitives only grow gChangedArea
extern i32 gClipToChangedArea;     // primitives clip to gChangedArea
extern i32 gAnimationPass;         // only animated images draw
