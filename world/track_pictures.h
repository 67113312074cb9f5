// Track pictures: the decorations the map display draws track from.
//
// Track is not drawn from the pieces directly. RebuildTrackDecorations turns
// the pieces of a rectangle into picture decorations of one direction set
// (kinds 4 and 5 for laid single and double track, 6 and 7 for the preview)
// in each cell's decoration list: the main junction picture, the small
// corner pieces that diagonal track in a neighbour cuts into the cell, the
// ballast corners of double track, and their tints. On the way it keeps the
// bridge flags and ends, the picture of river-crossing pieces and the
// catenary axis of electrified track. Pictures are entries 0..68 of the
// track banks ("tracks.imb" single, "trackd.imb" double).
#pragma once

#include "fvn_types.h"

enum : i32 {
  TRACK_DECORATION_LAID_SINGLE = 4,
  TRACK_DECORATION_LAID_DOUBLE = 5,
  TRACK_DECORATION_PREVIEW_SINGLE = 6,
  TRACK_DECORATION_PREVIEW_DOUBLE = 7,
  TRACK_BALLAST_FIRST_IMAGE = 65,  // 65..68: corners north-east, south-east, south-west, north-west
};

// The company whose track is drawn highlighted (brighter, the rest darker); 0 = none.
extern i32 gTrackHighlightOwner;

// Image of a track shape (0..20) at a rotation (0..3); -1 where none exists.
i32 GetTrackPicture(i32 shape, i32 rotation);
// Shape x 4 + rotation of the corner pieces for a mask of corners (bit 0
// north-east .. bit 3 north-west); -1 for mask 0.
i32 GetTrackCornerShape(i32 mask);

// Rebuilds the pictures of set 0 (laid track) or 1 (preview) over the
// rectangle, clipped to the map. 1 when every junction met has a picture;
// 0 otherwise (that cell is left without one; the others are still rebuilt).
// Redraws the map views over what changed.
i32 RebuildTrackDecorations(i32 x1, i32 y1, i32 x2, i32 y2, i32 set);
// After the local company changed: with the preference that tints laid
// track by its owner against the local company, rebuilds the laid pictures
// of the whole map.
void RetintTrackForLocalCompany();
