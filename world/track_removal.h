// Track removal: clearing the laid track of a rectangle of cells, trimming
// the neighbours' direction bits that pointed into it, and the dry run that
// prices a clearing without changing anything.
//
// A dry run (a reason pointer given) checks every cell, stops at the first
// refusal and always puts the track back from a snapshot; the book value of
// the pieces it would remove still accumulates in gRemovedTrackValue, so the
// caller can price the clearing. A real run (no reason pointer) cannot be
// refused and keeps the counters in step.
#pragma once

#include "fvn_types.h"

// Refusal reasons of a dry run.
enum : i32 {
  TRACK_REMOVAL_STATION = 1,  // the cell is a station's entrance
  TRACK_REMOVAL_FOREIGN = 2,  // another company's track (editing tools off)
  TRACK_REMOVAL_OCCUPIED = 3, // a train stands on the piece
};

// Removes the bits from the cell's laid track: 1 when removed, 0 when the
// cell has none of them or a refusal was written through reason.
i32 RemoveTrackAtCell(i32 x, i32 y, i32 bits, i32 company, i32* reason);
// Removes every laid direction in the rectangle (clipped to the map) and the
// neighbours' bits into it, then rebuilds the pictures and, for a real run,
// the station networks and train schedules. reason may be null.
void BulldozeTrackRect(i32 x1, i32 y1, i32 x2, i32 y2, i32 company, i32* reason);
