// Ground cover: trees, scrub, fields and town ground on the cells (cover
// kind in ground bits 0-3, variant in cover bits 0-4).
//
// The editor's tree brush, the fields of farms and plantations and the
// bulldozer paint with PaintGroundCover; saving a scenario replants scrub
// and town ground everywhere with PlantVegetation from the per-class
// vegetation table. Every draw comes from the synchronised game generator,
// and every draw named is made even when its chance is 0 or 100, so the
// sequence never depends on table values.
#pragma once

#include "fvn_types.h"

enum : i32 {
  COVER_NONE = 0,
  COVER_PALMS = 4,
  COVER_SCRUB = 3,
  COVER_PRODUCE = 10,
  COVER_COFFEE = 12,
  COVER_TOWN = 13,
};

// The cover kind that PaintGroundCover paints (1 at start-up).
extern i32 gCoverPaintKind;
// Paints gCoverPaintKind over the cells within the radius of (cx, cy):
// amount > 0 thickens or lays it, < 0 thins or removes it; |amount| >= 20
// skips the per-cell chance. refresh: the vegetation bits are recomputed.
void PaintGroundCover(i32 cx, i32 cy, i32 radius, i32 amount, i32 refresh);
// Replants scrub and town ground over (x0, y0)..(x1, y1), clipped.
void PlantVegetation(i32 x0, i32 y0, i32 x1, i32 y1);
