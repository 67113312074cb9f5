// Small services of the simulation to the screens: the world-changed
// notice, the main view's dirty test and the chart marker.
#pragma once

#include "fvn_types.h"

struct Surface;

// Sends MSG_RECALC_OVERVIEW through the toolkit so that every overview map
// rescales (after a world was created or a view state restored).
void NotifyWindowsWorldChanged();
// Whether the main map view's whole rectangle already lies inside one dirty
// rectangle; false without a main map view. Marks nothing.
bool IsMainViewWhollyDirty();
// Fills the 3 x 3 square centred on (x, y) with the 16-bit colour (clipped
// to the surface).
void DrawDot(Surface* surface, i32 x, i32 y, u32 colour);
