// The track tool's hover and drag.
//
// While the button is up the tool previews a one-cell stub from the cell
// under the pointer in the free direction nearest the pointer. A press starts
// a drag from that cell; the preview follows the pointer (LayTrack in preview
// mode through PostLayTrack, which also shows the cost), snapped by the
// tool's snap mode. The release checks the company's cash against the
// previewed cost (in play) and lays the track through PostLayTrack, which
// posts CMD_LAY_TRACK. The in-game screen handler calls FinishTrackDrag on
// the release and CancelTrackDrag on Escape during a drag.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class MapView;

struct TrackDrag {
  i32 startDirection;  // 0..7, of the stub chosen while hovering
  i32 startX, startY;  // where the drag began
  i32 endX, endY;      // where the previewed route ends; endX -1 none
  i32 endSector;       // the end cell's sector under the pointer
  i32 lastPointerX, lastPointerY;  // screen point of the last handled motion
};
extern TrackDrag gTrackDrag;
// gTrackDragActive (a drag is in progress) is declared in scenario/map_tool.h.

enum : i32 {
  TRACK_SNAP_FREE = 0,
  TRACK_SNAP_LINE = 1,     // straight or diagonal through the start
  TRACK_SNAP_OFFSETS = 2,  // 2..5: one fixed cell away
  TRACK_SNAP_MODES = 6,
};

// Kind 4's hover over cell (x, y) of the view (UpdateMapToolHover hands it
// over); during a drag it is UpdateTrackDrag.
void TrackToolHover(InputEvent* msg, MapView* view, i32 x, i32 y);
// The press on the map: the drag starts at the hovered cell.
void StartTrackDrag(InputEvent* msg);
// A pointer motion during the drag.
void UpdateTrackDrag(InputEvent* msg);
// The release: lays the previewed route (in play only when the local
// company's cash covers its cost, else text 396 and the preview ends).
void FinishTrackDrag(InputEvent* msg);
// Escape during a drag: the preview goes, the tool stays.
void CancelTrackDrag();

// The snap end of a drag from (sx, sy) to the cell (ex, ey) in mode 1.
void SnapTrackEnd(i32 sx, i32 sy, i32* ex, i32* ey);
// The one-cell offset of snap mode 2..5 at a view rotation, with the map-edge
// rule applied from (sx, sy) and, when the end carries a river, doubled.
void GetTrackSnapOffset(i32 mode, i32 rotation, i32 sx, i32 sy, i32* dx, i32* dy);
