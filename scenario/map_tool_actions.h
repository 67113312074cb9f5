// What the current map tool does on the main map view.
//
// The in-game screen handler hands a pointer move over the map view to
// UpdateMapToolHover (cursor square, previews, painting while the button is
// held) and the press on it to HandleMapToolClick (inspection, placement,
// one-off edits, fills, the city tool). Placing buildings and stations and
// clearing land in play go through the game commands CMD_BUILD and
// CMD_BULLDOZE; the editor's tools change the world directly. The track
// tool's hover and drag are scenario/track_drag.h's. The raise-and-lower
// drag runs its own event loop; the scatter brush paints patches of terrain
// classes from a mix of scenario/scatter_mixes.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

enum : i32 {
  CMD_BUILD_SIZE = 19,
  CMD_BULLDOZE_SIZE = 19,
  DOUBLE_CLICK_MS = 2500,  // a second click on the same own station or train opens its screen
  SCATTER_MAX_SIDE = 1000,  // a larger scatter rectangle does nothing
};

// The build tool's chosen station style of the last preview (0..5).
extern i32 gPreviewStyle;
class MapView;

// The map view an event came from: its source when that is a map view, else
// the main one (null when there is none).
MapView* GetEventMapView(const InputEvent* msg);
// The cell under the event's point in the view (exact pick); false when none.
bool PickEventCell(const InputEvent* msg, MapView* view, i32* x, i32* y);

// The tick of the last click on an own station and on an own train.
extern u32 gLastStationClickTick;
extern u32 gLastTrainClickTick;

// A pointer move over the main map view (screen coordinates; the source
// control is the view, else the main map view). No cell under the pointer
// cancels the tool's pending preview.
void UpdateMapToolHover(InputEvent* msg);
// The button pressed on the main map view; nothing without a cell.
void HandleMapToolClick(InputEvent* msg);
// The land tool's modal drag: moving the pointer up raises, down lowers the
// land round the pressed cell, until the button is released (a quit request
// ends the program in the input pump, as everywhere).
void DragRaiseTerrain(InputEvent* msg);
// Paints the cells of classes 1..7 in the rectangle with patches of the
// mix's classes: w x h / 12 seeds (at least 1), each drawing x, y and a
// percentage; every cell takes its nearest seed's class. A mix outside
// 0..17, or a side outside 1..SCATTER_MAX_SIDE, does nothing.
void ScatterTerrain(i32 left, i32 top, i32 width, i32 height, i32 mix);

// The class a scatter mix gives a percentage draw g (0..99), or -1 for a mix
// outside 0..17.
i32 GetScatterClass(i32 mix, i32 g);
