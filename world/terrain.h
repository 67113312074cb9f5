// Terrain tiles: painting an area with a class, turning land beside water
// into shore, and dressing the borders between classes.
//
// Every cell shows one tile of a terrain class (tile numbers and the class
// descriptors are built at start-up). Painting gives cells random plain (or
// alternative) tiles of a class; blending then either swaps a cell's tile
// for a transition tile or lays transition overlays (decorations of kind 0)
// over it. Every draw comes from the synchronised game generator, so the
// machines of a network game paint identical maps.
//
// Data flow: the editor's paint and fill tools, world creation, old-file
// loading and building placement call PaintTerrain; it calls
// ConvertShoreCells and BlendTerrain; BlendTerrain ends with
// RotateDecorationImages, which the map display also calls when the main
// view turns.
#pragma once

#include "fvn_types.h"
#include "world/ground_cover.h"

// Gives the cells of (x, y, width, height), clipped, random tiles of the class
// (useClass) or of their own class. force: redraw every cell's tile, else only
// those not among the candidates. shore: ConvertShoreCells around the area.
// blend: BlendTerrain around the area when a tile changed. An empty area does nothing.
void PaintTerrain(i32 x, i32 y, i32 width, i32 height, i32 terrainClass, i32 blend, i32 useClass, i32 shore,
                  i32 force);
// Turns land cells of (x0, y0)..(x1, y1), clipped, that have water among their
// eight neighbours inside the rectangle into shore (class 0), cover cleared.
void ConvertShoreCells(i32 x0, i32 y0, i32 x1, i32 y1);
// Redresses the borders between classes over (x, y, width, height), clipped:
// transition tiles and kind-0 overlays are rebuilt from the neighbours.
void BlendTerrain(i32 x, i32 y, i32 width, i32 height);
// Reads the next border shape from an eight-bit neighbour mask (bit d =
// direction d, odd bits corners) and clears its run from the mask. 1 with the
// shape (0 corner, 1 one side, 2 two, 3 three, 4 all round) and orientation
// 0..3; 0 when the mask is empty.
int ShapeFromMask(u8* mask, i32* shape, i32* orientation);
// Turns the direction-bearing border overlays (classes 9, 10, 11, 17) of
// (x0, y0)..(x1, y1), clipped, to the main view's rotation (0 without one).
void RotateDecorationImages(i32 x0, i32 y0, i32 x1, i32 y1);
// The same for a given view rotation 0..3.
void TurnDecorationImages(i32 x0, i32 y0, i32 x1, i32 y1, i32 rotation);
