// The facing of a building the build tool places: the low three bits of a
// building type number select one of eight variants of the same building.
#pragma once

#include "fvn_types.h"

enum : i32 {
  FACING_AUTOMATIC = 8,  // the tool's facing choice that searches for a fitting variant
};

// The placement test the automatic choice runs: 1 when the type fits centred
// on (x, y); firstReport and secondReport receive the test's two report values.
using FacingPlacementTest = i32 (*)(i32 x, i32 y, i32 type, i32* firstReport, i32* secondReport);

// The type with its variant chosen for the cell (x, y). A choice 0..7 gives
// variant (2 x rotation + choice + 5) mod 8. Automatic: for distances 0..3
// from the cell, in two passes, for every cell at that distance (i, then j,
// each from -d to d), the first variant 0..7 that passes the test with, in
// pass 0, its first report value 0, in pass 1 its second; the type is
// returned unchanged when none fits.
i32 ChooseFacingVariant(i32 type, i32 x, i32 y, i32 choice, i32 rotation, FacingPlacementTest test);

// The same with the map tool's facing choice, the main view's rotation and
// the local company's placement test (station track included).
void ChooseBuildingFacing(i32* type, i32 x, i32 y);
