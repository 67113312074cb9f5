// The renderer's per-cell object passes and the station boards. Each works on
// the current cell of the DrawViewport pass (gRasterState, gMapDrawState) and
// queues what it draws through QueueMapDrawing (draw_queue.h), except the
// station boards, which paint straight into the target.
#pragma once

#include <string>

#include "fvn_types.h"

struct Building;
struct Station;
struct TrainCar;

enum : i32 {
  CELL_CAR_LIMIT = 20,  // cars of one cell that are drawn
};

// The current cell's occupants, then the train cars collected from its list
// (the first CELL_CAR_LIMIT), from the largest depth key down. Entry numbers
// from records that lie past their bank queue nothing; labels without a font
// are not queued.
void DrawCellObjects();
// A car's depth key at the view rotation: the depth of its drawing point
// plus (train id mod 256) << 16, its lane's bits 30..31, bit 29 while its
// train is halted, 256 less when it came from its head car's previous cell.
// 0 for a car without a train.
u32 GetCarDepthKey(const TrainCar* car, i32 rotation);
// The entry of the car type's bank for the car's heading at the rotation
// (0..7, 0..3 for types with load frames); -1 for an unknown type.
i32 GetCarFrame(const TrainCar* car, i32 rotation);
// The step (cells) from the depth cell of a large station (types 16..23)
// to the cell its next picture part is sorted at, in the view rotation;
// (0, 0) for other types.
void GetStationPartStep(i32 rotation, i32 type, i32* dx, i32* dy);
// The production label of a building (its kind's accepted cargos with their
// stocks, then the cargos it makes this year) and of a town station (the
// cargos its houses ask for), lines joined by "\n"; empty when it has none.
std::string MakeBuildingProductionText(const Building* building, i32 shortNames);
std::string MakeStationProductionText(const Station* station, i32 shortNames);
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

// The production-label and station-board modes of the map tools (the main
// view shows production labels while gProductionLabelMode is set).
extern i32 gProductionLabelMode;
extern i32 gStationBoardsMode;
