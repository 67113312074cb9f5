// Map coordinates and projection.
//
// The map is shown in isometric views turned in quarter turns (rotation
// 0..3) and zoomed (zoom 2..7). At full scale (zoom 7) a sub-unit is one
// pixel along the projected axes and a cell a diamond 128 x 64; a view of
// zoom z shows full-scale coordinates shifted right by 7 - z. The flat
// projection ignores heights; the exact pick and the quad projections read
// the map display's per-rotation vertex cache, which holds every vertex's
// full-scale position with its height. A cell's quad there is P0 (top),
// P1 (right), P2 (bottom), P3 (left).
//
// PickCellAtScreen and ProjectCellPoint (declared in world_engine.h) are
// the toolkit's screen-to-cell and cell projection hooks.
#pragma once

#include "fvn_types.h"
#include "mapview/viewport.h"
#include "world/world_engine.h"

struct ProjectedQuad {
  ProjectedVertex p[4];
};

// The quad of cell (x, y) in the rotation's vertex cache; false (quad
// untouched) when the rotation has no cache or the cell is off the map.
bool GetCellQuad(i32 rotation, i32 x, i32 y, ProjectedQuad* quad);
// The flat inverse of ProjectCellPoint at the view's zoom; true when the
// cell lies on the map (the outputs are set in any case).
bool PickCellAtScreenFlat(Viewport* view, i32 x, i32 y, i32* cellX, i32* cellY);
// The front cell whose projected outline, heights included, holds the
// view pixel; (-1, -1) and false when none. The last answer is cached by
// the eight view and point inputs: heights changed under an unchanged view
// are not seen until an input changes.
bool PickCellAtScreenExact(Viewport* view, i32 x, i32 y, i32* cellX, i32* cellY);
// Full-scale position of sub-unit point (u, v) inside a quad, bilinear.
void ProjectQuadPoint(const ProjectedQuad* quad, i32 u, i32 v, i32* x, i32* y);
// The same after turning (u, v) into a cell drawn at the rotation; a
// rotation outside 0..3 leaves the outputs untouched.
void ProjectRotatedQuadPoint(i32 rotation, const ProjectedQuad* quad, i32 u, i32 v, i32* x, i32* y);
// The view pixel of the ground centre of cell (x, y) (its corner heights as
// the view's rotation projects them, shifted to the view's zoom, less its
// origin); false (outputs untouched) when the rotation has no vertex cache
// or the cell is off the map.
bool ProjectCellGroundCentre(const Viewport* view, i32 x, i32 y, i32* px, i32* py);
// A bridge-deck point of the cell the map display is drawing
// (gMapDrawState), level with the front end of the bridge.
void ProjectBridgePoint(i32 u, i32 v, i32* x, i32* y, i32 rotate);
// Which of the eight sectors around the centre of the cell's quad holds
// the view pixel: 0..7 (0 when the rotation has no vertex cache).
i32 PickCellSector(Viewport* view, i32 cellX, i32 cellY, i32 x, i32 y);

// Brings the picture banks in line with the rotations registered views use:
// a rotation coming into use acquires its five shared map banks, the cover
// banks of kinds 1..13 and the building and rolling-stock banks in use; a
// rotation no view shows any more releases its shared banks and, unless the
// preference keeping the zoom images is set, its other banks. The vertex
// caches stay with the map display until the world goes.
void ReloadRotationImages();
// The picture bank name of a building type's style for view rotation 0..3:
// "b", the prefix ('l' or 'n'), the rotation's digit and the type's code, a
// station's style letter ("VCMTBK") in the sixth character: "bl1stV10.imb".
void FormatBuildingBankName(char* out, i32 size, char prefix, i32 rotation, i32 type, i32 style);
// True when a registered view shows the rotation 0..3.
bool IsRotationInUse(i32 rotation);
