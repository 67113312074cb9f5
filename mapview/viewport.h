// Map viewports and the map display services the engine and the toolkit call.
#pragma once

#include "fvn_types.h"

struct Surface;

// One view of the map (fields the toolkit touches, in order).
struct Viewport {
  i32 flag;
  i32 zoom;      // 2..7; projected positions shift right by 7 - zoom
  i32 originX;
  i32 originY;
  i32 width;
  i32 height;
  i32 rotation;  // 0..3
  u8* cellMask;  // visible-cell mask; null while not registered
};

// The terrain rasteriser's settings: the third record of the preferences file.
struct FVN_PACKED RasterizerSettings {
  i32 valid;
  i32 reserved;
};
FVN_RECORD_SIZE(RasterizerSettings, 8);

extern RasterizerSettings* gRasterizerSettings;

// Resets the display settings, allocates the rasteriser settings once and marks them valid.
void ResetRasterizerSettings();

// Counted start and stop of the terrain rasteriser. The start starts the engine
// and makes the stop the exit hook; the stop frees the settings and stops the engine.
void InitTerrainRasterizer();
void ShutdownTerrainRasterizer();

// Draws the cells of a rectangle of the view with its top-left at (x, y).
// (0, 0, 9999, 9999) is the whole map. Measure-only drawing extends the changed area.
int DrawViewport(Viewport* view, Surface* target, i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom);
void RegisterViewport(Viewport* view);
void UnregisterViewport(Viewport* view);
void ScrollViewport(Viewport* view, i32 dx, i32 dy);
void SetViewportOrigin(Viewport* view, i32 x, i32 y);
void AddViewportDirtyCells(Viewport* view, i32 left, i32 top, i32 right, i32 bottom);

// Reports a rectangle of cells changed: the views redraw it at the next screen update.
void InvalidateMapCells(i32 x0, i32 y0, i32 x1, i32 y1);
// The projected-vertex and cell-gradient caches of each rotation (null while
// not built), malloc'd blocks; the world frees them when the map changes size.
extern void* gVertexCache[4];
extern void* gCellGradientCache[4];
// Merges the rectangle into that rotation's dirty rectangle and its views' dirty cells.
void AddRotationDirtyCells(i32 x0, i32 y0, i32 x1, i32 y1, i32 rotation);
// Marks cells whose shading is recomputed before the next draw.
void AddShadeDirtyCells(i32 x0, i32 y0, i32 x1, i32 y1);
// Full redraw of every view.
void RequestViewportRedraw();
// (0, 1) stops the ambient building sounds.
void UpdateAmbientSounds(i32 a, i32 b);
