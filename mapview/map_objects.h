// The renderer's per-cell object passes and the station boards. Each works on
// the current cell of the DrawViewport pass (gRasterState, gMapDrawState) and
// queues what it draws through QueueMapDrawing (draw_queue.h), except the
// station boards, which paint straight into the target.
#pragma once

#include "fvn_types.h"

// The current cell's occupants, then the train cars collected from its list.
void DrawCellObjects();
// The grade number, and the track tool's cost and grade label, of the current cell's track piece.
void QueueGradeLabel();
void QueueTrackInfoLabel();
// The current cell's ground cover (only for cells with the vegetation flag
// within the object margins).
void DrawVegetation();
// Masts of the current cell's track piece.
void DrawTrackMasts();
// The bridge picture of a span cell or a cell next to a bridge.
void DrawBridge();
// The station boards, after the walls.
void DrawStationBoards();

// The production-label and station-board modes of the map tools.
extern i32 gProductionLabelMode;
extern i32 gStationBoardsMode;
