// What the simulation asks of the map display, the one door through which it
// reaches it: the main view's rotation (a building placed by the map tool
// faces the viewer), the ambient sounds around a new building, and how loud
// a train's sound is where the main view listens.
#pragma once

#include "fvn_types.h"

// The main map view's rotation, 0..3 (0 without a main view).
i32 GetMainViewRotation();
// (0, 0) keeps the building loops and landscape channels near the main view
// and sets the values the frame step's timed sounds read (viewport.h); (0, 1)
// stops the ambient building sounds.
void UpdateAmbientSounds(i32 a, i32 b);
// The volume percent of a sound at cell (x, y): the zoom's loudest volume
// falling off linearly to 0 at the hearing radius (negative beyond it); 0
// without a main view.
i32 GetPositionalVolume(i32 x, i32 y);
