// Map viewports and the map display services the engine and the toolkit call.
#pragma once

#include "fvn_types.h"
#include "mapview/map_services.h"  // what the simulation asks of the map display
#include "rasterizer_settings.h"   // the rasteriser's settings record

class Font;
struct Surface;

// Visible-cell mask bits: the cell is visited when drawing, its ground is
// drawn, it lies outside the view or must be clipped.
enum : u8 {
  VIS_VISITED = 0x20,
  VIS_GROUND = 0x80,
  VIS_OUTSIDE = 0x40,
};

// One view of the map. Memory only; the first seven words are what a saved
// game keeps of the main view.
struct Viewport {
  i32 flag;
  i32 zoom;      // 2..7; projected positions shift right by 7 - zoom
  i32 originX;   // top-left pixel in projected space at the view's zoom
  i32 originY;
  i32 width;
  i32 height;
  i32 rotation;  // 0..3
  i32 registered;  // set while in gViewportList
  Viewport* prev;
  Viewport* next;
  Font* labelFont;
  Font* smallLabelFont;
  i32 visMinX;  // bounding box of the cells the mask marks visible
  i32 visMinY;
  i32 visMaxX;
  i32 visMaxY;
  u8* visibleMask;  // W x H bytes, row-major; null while not registered
  i32 dirty;
  i32 fullRedraw;
  i32 dirtyMinX;
  i32 dirtyMaxX;
  i32 dirtyMinY;
  i32 dirtyMaxY;
  i32 maskWidth;  // the map size visibleMask was made for
  i32 maskHeight;
};

enum : i32 {
  VIEW_ZOOM_MIN = 2,
  VIEW_ZOOM_MAX = 7,
  VIEW_ORIGIN_BOUND = 1 << 20,  // an origin stays this near the map's projected extent
  VIEW_ROTATION_UNTURNED = 0,   // the map as its cells lie: north at the top, as the compass shows it
  MAIN_VIEW_CONTROL = 253,
  PANEL_VIEW_CONTROL = 254,
  OVERVIEW_MAP_CONTROL = 269,
};

// The registered views in registration order (the records live in their controls).
extern Viewport* gViewportList;
// Requests for the extra map labels; views carry smallLabelFont while above 0.
extern i32 gExtraLabelCount;
// The train the main view follows, 0 for none; every change of the main view clears it.
extern i32 gFollowedTrainId;
// Millisecond clock of the last change of the main view (0: settled).
extern u32 gViewChangeTime;
// When the positional ambient sound next updates.
extern u32 gAmbientSoundDeadline;

// Half the width and half the height the view's centre is found with (the
// main view on a 1024-wide screen under the info panel: height 487).
void GetViewCentre(const Viewport* view, i32* wc, i32* hc);
// Turns the view by n quarter turns (taken modulo 4; 0 does nothing), keeping the ground point at its centre.
void RotateViewport(Viewport* view, i32 n);
// RotateViewport by the difference; the rotation is used modulo 4.
void SetViewportRotation(Viewport* view, i32 rotation);
// Zooms by dz keeping the centre; a zoom leaving 2..7 changes nothing (the
// main view still repaints the overview and stops following its train).
void ZoomViewport(Viewport* view, i32 dz);
void SetViewportZoom(Viewport* view, i32 zoom);
// Origin and size together (the main view's layout).
void SetViewportRect(Viewport* view, i32 x, i32 y, i32 width, i32 height);
void ToggleViewportFlag(Viewport* view);
// Label fonts by zoom; the small one only while extra labels are requested.
void UpdateViewportFonts(Viewport* view);
void UpdateViewportSmallFont(Viewport* view);
void EnableViewportLabels();
void DisableViewportLabels();
// Repaints every map view control that shows this view.
void InvalidateViewportControls(Viewport* view);
// Whether a scroll of the view keeps the part of its picture that stays in
// view (ScrollViewportControls) and gives the pixels a whole repaint would:
// not for the info panel's small view, nor for the main view while it is
// drawn at reduced detail after a change or shows production labels.
bool ScrollKeepsPicture(const Viewport* view);
// Moves the picture of every map view control that shows this view, whose
// origin moved by (dx, dy), repainting only what the move uncovers.
void ScrollViewportControls(Viewport* view, i32 dx, i32 dy);
// The origin kept within VIEW_ORIGIN_BOUND of the map's extent at the view's zoom and rotation.
void ClampViewportOrigin(const Viewport* view, i32* x, i32* y);
// The map's projected extent at zoom 2..7 and rotation 0..3, from the world's pivot table.
i32 GetMapExtentLeft(i32 zoom, i32 rotation);
i32 GetMapExtentTop(i32 zoom, i32 rotation);
i32 GetMapExtentRight(i32 zoom, i32 rotation);
i32 GetMapExtentBottom(i32 zoom, i32 rotation);

// What the renderer draws with while it draws one cell: the rotation and
// the cell with its record.
struct MapDrawState {
  i32 rotation;
  i32 cellX;
  i32 cellY;
  struct MapCell* cell;
  i32 zoom;  // the drawing zoom, 2..7
};
extern MapDrawState gMapDrawState;

extern RasterizerSettings* gRasterizerSettings;  // null until reset; carried in the preferences file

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
// Merges the cell rectangle into the view's dirty rectangle and marks it dirty.
void AddViewportDirtyCells(Viewport* view, i32 left, i32 top, i32 right, i32 bottom);

// Reports a rectangle of cells changed: the views redraw it at the next screen update.
void InvalidateMapCells(i32 x0, i32 y0, i32 x1, i32 y1);
// The projected-vertex and cell-gradient caches of each rotation (null while
// not built), malloc'd blocks; the world frees them when the map changes size.
// A vertex cache holds (W+1) x (H+1) ProjectedVertex entries in the
// rotation's order (GetRotatedVertexIndex): full-scale screen positions
// with the heights included.
struct ProjectedVertex {
  i16 x;
  i16 y;
};
extern void* gVertexCache[4];
extern void* gCellGradientCache[4];
// One cell of a rotation's gCellGradientCache (W x H, map order): texel steps
// per full-scale screen pixel in 1/1024 texel of a 64-texel square, for the
// second triangle (which the one-quad cells use too) and the first.
struct FVN_PACKED CellGradient {
  i16 duDxSecond;
  i16 duDxFirst;
  i16 dvDxSecond;
  i16 dvDxFirst;
  u8 flags;  // CELL_GRADIENT_ bits
};
FVN_RECORD_SIZE(CellGradient, 9);
enum : u8 {
  CELL_GRADIENT_SKIP = 0x01,  // the cell faces away: no ground
  CELL_GRADIENT_QUAD = 0x02,  // drawn as one quad
};
// Merges the rectangle into that rotation's dirty rectangle and its views' dirty cells.
void AddRotationDirtyCells(i32 x0, i32 y0, i32 x1, i32 y1, i32 rotation);
// Marks cells whose shading is recomputed before the next draw.
void AddShadeDirtyCells(i32 x0, i32 y0, i32 x1, i32 y1);
// Full redraw of every view.
void RequestViewportRedraw();
// The engine sounds of the nearest trains (the frame step passes (0, 0)).
void UpdateTrainSounds(i32 force, i32 stop);
// An ambient update was put off; the frame step asks again on every pass.
extern i32 gAmbientUpdatePending;
// What the last ambient update (UpdateAmbientSounds) heard, for the timed
// one-shot sounds: the rooster's volume, the jungle call's volume, an
// airport within hearing.
extern i32 gFarmSoundVolume;
extern i32 gJungleSoundVolume;
extern i32 gAirportNearby;
