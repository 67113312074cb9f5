// Track geometry and laying.
//
// Geometry: where a train stands inside a track cell. A path through a cell
// is named by its entry side e and exit side x (directions as gDirDX/DY);
// (e - x) & 7 = 4 is straight, 3 or 5 a 45-degree bend. Positions are
// sub-units 0..63 (x east, y south); lane 0 is single track on the centre
// line, lanes 1 and 2 the two tracks of double track. Bends follow three
// lateral profiles (centre, outer, inner); the heading switches from the
// entry heading to the exit side once, at the profile's switch point.
#pragma once

#include "fvn_types.h"

// Sub-units of the path through a cell: 64 straight across, 90 corner to
// corner, 80 round a bend in lane 0, 91 or 69 on the outer or inner side.
i32 GetTrackSegmentLength(i32 entry, i32 exit, i32 lane);
// The point at a distance along the path and the heading there; distances
// below 0 or beyond the path continue along the entry or exit direction.
void GetTrackSegmentPoint(i32 entry, i32 exit, i32 distance, i32 lane, i32* outX, i32* outY, i32* outHeading);
