// Rivers and roads: the river and road bits of the cells and the pieces
// (decorations of kinds 2 and 3) chosen from each cell's neighbours.
//
// Roads: SetRoadAt changes the bit and rebuilds the pieces around the cell
// from a four-neighbour mask, bends refined by which neighbours show linking
// pictures. Rivers also carry a flow direction per cell (terrain bits 1-2):
// SetRiverAt aligns the flows around a changed cell, PropagateRiverFlow
// makes the connected river lead back toward it, and UpdateRiverImages
// draws the pieces, a mouth on a water cell included. Picture variants come
// from the seeded draw, so a cell always shows the same variant and the game
// generator never moves.
//
// Four-direction masks: bit 0 the cell above (y - 1), 1 right, 2 below, 3 left.
#pragma once

#include "fvn_types.h"

enum : i32 {
  ROAD_PICTURE_COUNT = 15,   // road pictures 0..14
  RIVER_PICTURE_COUNT = 18,  // river pictures 0..17
  BORDER_PICTURE_COUNT = 5,  // border pictures 0..4 (the shapes)
};

// Sets or clears the cell's road and rebuilds the pieces around it; nothing when unchanged.
void SetRoadAt(i32 x, i32 y, i32 on);
// Rebuilds the road pieces of (x0, y0)..(x1, y1), clipped.
void UpdateRoadImages(i32 x0, i32 y0, i32 x1, i32 y1);
// The picture of the cell's first road piece, or -1.
i32 FindRoadPiece(i32 x, i32 y);
// Whether the cell's road piece is a linking picture (1, 5, 6, 7).
bool IsLinkingRoadPiece(i32 x, i32 y);
// The road piece of a road-neighbour mask g refined by the linked mask f.
void GetRoadPiece(i32 g, i32 f, i32* outType, i32* outOrientation);
// The picture of road type t in variant v (0..8).
i32 GetRoadPicture(i32 type, i32 variant);

// Sets or clears the cell's river. Setting a river cell again turns its flow
// to the next exit. repair: flows propagated and pictures rebuilt.
void SetRiverAt(i32 x, i32 y, i32 on, i32 repair);
// The sides that lead on (outside the map or river); one exit adds the
// opposite side, none gives side 0.
void GetRiverExits(i32 x, i32 y, i32 exits[4], i32* outCount);
// Turns the flow clockwise to an exit; advance: on to the next exit.
void AlignRiverFlow(i32 x, i32 y, i32 advance);
// Gives the river connected to (x, y) flows that lead back toward it; the
// rectangle it examined in out[4] (x0, y0, x1, y1).
void PropagateRiverFlow(i32 x, i32 y, i32 out[4]);
// Rebuilds the river pieces of (x0, y0)..(x1, y1), clipped.
void UpdateRiverImages(i32 x0, i32 y0, i32 x1, i32 y1);
// The river flow 0..3 of the cell.
i32 GetRiverFlow(i32 x, i32 y);
// The picture (and orientation) of a land river cell with flow h and river mask m; variant 0..5.
void GetRiverPiece(i32 h, i32 m, i32 variant, i32* outPicture, i32* outOrientation);
