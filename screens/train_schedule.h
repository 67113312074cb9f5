// The stop list of the train detail screen (list 730): one row per stop of
// the shown train, each with controls that post the stop's commands, and the
// drag of a station or a track point from the overview map 703 into the list.
// The screen only posts; the executors change the schedule and call back the
// notices, which refresh the list.
#pragma once

#include <string>

#include "fvn_types.h"
#include "input_event.h"

class ListBox;

enum : i32 {
  TS_REMOVE_BASE = 31000,      // Button (remove stop), + stop
  TS_NEXT_BASE = 31100,        // Picture (next-stop marker), + stop
  TS_CURRENT_LABEL = 31300,    // EditField under the current stop
  TS_CAR_BASE = 31400,         // Picture per stored car, + stop + 100 car
  TS_EDITED_CAR_BASE = 32000,  // Picture per edited car, + stop + 100 car
  TS_WAIT_BASE = 32600,        // Picture (wait rule), + stop
  TS_ROW_BASE = 32700,         // HotSpot over the row, + stop
  TS_LOAD_SPOT_BASE = 32800,   // HotSpot (load rule), + stop
  TS_LOAD_BASE = 32900,        // Picture (load rule), + stop
  TS_ROW_IDS_FIRST = 31000,    // the row controls' whole range
  TS_ROW_IDS_LAST = 32999,
  TS_ROWS_WITH_CONTROLS = 100,  // stops from 100 on would reuse the next range's ids
  TS_CAR_STEP = 100,
  TS_MAP_POINT = 12345,  // the drag source of a track point picked on the map
};

// 0 while FillTrainStopList refills the list (selections are then ignored).
extern i32 gStopListReady;
// The list's top row kept across a command that rebuilds it, -1 none.
extern i32 gStopListTopRowSave;

struct StopDrag {
  i32 insertRow = -1;  // relative to the list's top row; 999 just after the start
  i32 source = -1;     // a station id or TS_MAP_POINT, -1 none
  i32 cellX = 0, cellY = 0;
  i32 pending = 0;  // drags begun and not yet dropped
};
extern StopDrag gStopDrag;
extern i32 gDragCancelled;  // raised while CancelStopDrag ends a drag

void FillTrainStopList(i32 update, i32 keepSelection);
void OnStopSelected(i32 item, i32 value);
void RefreshStopListRows();
void SaveStopListTopRow();
void RestoreStopListTopRow();
void UpdateStopButtons();
void DrawStopRow(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 w, i32 h, i32 selected);
void CreateStopRowControls(ListBox* list, i32 item, i32 value, i32 x, i32 y, i32 w, i32 h);
void ReleaseStopRowControls(ListBox* list, i32 item, i32 value);
void ShowStationCargoInTrainDetail(i32 station);
void ShowTrainRowInTrainDetail();
// The title of stop a of the train: the station's name, or "<3325> <a + 1>"
// for a waypoint; empty for a stop outside the schedule.
std::string StopTitle(const struct Train* train, i32 a);
// A style-1 box with the text, refusing an edit of the schedule.
void RefuseStopEdit(i32 stopRefusal);
// A stop car's status text: the car's title, with a note for the grouped cargo.
std::string StopCarTitle(i32 cargo);
// The drag from the overview map 703: its drag-begin, drop and hover-state
// callbacks, the list's hover-state callback that places the drop marker,
// and the end of a drag without a stop (Escape, leaving the screen).
void BeginStopDrag(i32 id, i32 object);
void TrackStopInsertPosition(i32 id, i32 alreadyHover, i32 entering, i32 x, i32 y, i32 row, i32 half);
void DropStop(i32 id);
void CancelStopDrag();
void HoverOverviewInTrainDetail(i32 id, i32 alreadyHover, i32 entering, i32 x, i32 y, i32 row, i32 column);
// The list's and its rows' messages of the train detail screen: true when
// the message was one of them, with the handler's result in *result.
bool HandleStopListMessage(InputEvent* msg, int* result);
