// Drawing of overview maps: the draw callback the small overview, the train
// detail overview and the map-point chooser hand to their OverviewMap, its
// layers, and the pointing and dragging of stations and track points on the
// train detail overview.
//
// A draw works in screen pixels of a target surface: the control's rectangle
// (x1, y1)-(x2, y2), the origin (ox, oy) in whole cells and the scales
// (sx, sy) in 16.16 pixels per cell. Every layer draws only inside that
// rectangle and the changed area of the repaint (gChangedArea), so a small
// dirty rectangle repaints only its pixels. A scale of 0 or less (no world)
// draws and picks nothing. The saved-game preview and the render tool draw
// the terrain and track layers into a picture of their own.
#pragma once

#include <vector>

#include "fvn_types.h"

struct Surface;

enum : i32 {
  OVERVIEW_TRACK_POINT = 12345,  // an overview object that is a track cell
  OVERVIEW_TRAIN_DETAIL_ID = 703,
  OVERVIEW_PICK_RADIUS = 20,     // pixels from a marker's centre that pick its station
  OVERVIEW_LABEL_WIDTH = 130,
  OVERVIEW_HOVER_BOX_X = 140,    // repainted around a hovered object
  OVERVIEW_HOVER_BOX_Y = 60,
  TEXT_TRACK_POINT = 3325,
  BANK_STATION_SYMBOLS = 26,     // shared banks: "statnsym.imb" and "tdmisc.imb"
  BANK_TRAIN_SYMBOLS = 16,
  OVERVIEW_PREVIEW_SIDE = 117,  // the saved-game preview picture
};

// A rectangle x, y, width, height.
struct OverviewRect {
  i32 x, y, width, height;
};

// The object under the pointer on the train detail overview: a station id,
// OVERVIEW_TRACK_POINT with its cell, or 0.
struct OverviewObject {
  i32 object, x, y;
};
extern OverviewObject gOverviewHover;

// A pick or measuring pass of DrawOverviewMarkers and the drag image's layout.
struct OverviewPickState {
  i32 requestX, requestY;  // screen point to pick a station at; x 0: none
  i32 pickedStation;
  i32 bestDistance;
  i32 measured;            // station whose rectangles are recorded, -1 none
  OverviewRect marker, label;  // recorded by a measuring pass
  OverviewRect dragMarker, dragLabel;  // relative to the drag image's corner
  i32 dragObject, dragX, dragY;        // what the drag image shows
};
extern OverviewPickState gOverviewPick;

// The OverviewMap's draw callback: (id, -1, 0, -1, left, top, width, height, 0).
void DrawOverviewMap(i32 id, i32 v1, i32 v2, i32 v3, i32 left, i32 top, i32 width, i32 height, i32 v8);

// Each cell's terrain colour, dithered, one table look-up a pixel; cells
// outside the map in black.
void DrawOverviewTerrain(Surface* target, i32 x1, i32 y1, i32 x2, i32 y2, i32 ox, i32 oy, i32 sx, i32 sy);
// Track by owner, electrification and use, then river and road (or, with
// territory marks, the territory borders); the map's outer ring never.
void DrawOverviewTrack(Surface* target, i32 x1, i32 y1, i32 x2, i32 y2, i32 ox, i32 oy, i32 sx, i32 sy,
                       i32 territoryMarks);
// A five-pixel plus at each city (not on water) of the small overview.
void DrawOverviewCities(i32 id);
// The main view's visible area on the small overview, its near edge thickened.
void DrawOverviewViewFrame(i32 id);
// The train detail overview's waypoints, station markers with their labels
// and trains; also the pick and measuring passes (gOverviewPick).
void DrawOverviewMarkers(i32 x1, i32 y1, i32 x2, i32 y2, i32 ox, i32 oy, i32 sx, i32 sy, i32 withTrains,
                         i32 selectedTrain);
// Where a tw x th label of a marker (corner, mw x mh) goes: below, above,
// right, left in turn (13 attempts), first inside the control's rectangle
// and clear of every avoided rectangle, then inside only, else below.
OverviewRect PlaceOverviewLabel(i32 cornerX, i32 cornerY, i32 mw, i32 mh, i32 tw, i32 th, i32 x1, i32 y1, i32 x2,
                                i32 y2, const std::vector<OverviewRect>& avoided);
// The object at a point relative to the control: (station, -1, -1), a
// track cell within reach (OVERVIEW_TRACK_POINT, x, y), or (0, -1, -1).
OverviewObject FindOverviewObject(i32 id, i32 x, i32 y);
// Callbacks of the train detail overview: hover, click (starts a drag of the
// object) and the drag image's draw callback.
void HoverOverviewMap(i32 id, i32 x, i32 y);
void DragOverviewObject(i32 id, i32 x, i32 y);
void DrawOverviewDragImage(i32 id, i32 object, i32 x, i32 y, i32 clipOn, i32 clipLeft, i32 clipTop, i32 clipRight,
                           i32 clipBottom);

// The whole map's terrain and track into a picture of its own size (its
// pixel size must be the screen's), the area square and centred as an
// overview shows it; the saved-game preview takes the small overview's
// shown area instead when that control exists.
void DrawOverviewPicture(Surface* picture, bool followSmallOverview);
// The saved-game preview: OVERVIEW_PREVIEW_SIDE squared u16 5-5-5 pixels, row-major, into buffer
// (zeros without the world's colour tables).
void BuildOverviewPreview(u16* buffer);
