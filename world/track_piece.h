// The track on one cell. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED TrackPiece {
  u8 reserved0[23];     // fields come with the code that reads them
  u32 lifetimeTraffic;  // loads of the trains that entered since it was laid
  u32 trafficThisYear;
  u32 trafficLastYear;
  u8 reserved35;
};
FVN_RECORD_SIZE(TrackPiece, 36);
FVN_FIELD_AT(TrackPiece, lifetimeTraffic, 23);
FVN_FIELD_AT(TrackPiece, trafficThisYear, 27);
FVN_FIELD_AT(TrackPiece, trafficLastYear, 31);

// Clears both yearly traffic counters of every track piece in use (a new
// game date); the lifetime counter stays.
void ClearTrackYearTraffic();

struct CellPath;
struct MapCell;
struct Train;

extern i32 gElectrifiedPieceCount;  // electrified pieces in the world; masts are drawn only above 0

// A route from start to goal (buildMode 1 plans new track, 0 follows laid
// track); appends at most maxSteps steps to path (may be null). 1 when found
// with outLength cells, else 0. The other arguments as the route search
// names them; outStepCosts, when given, receives 5000 i32 the caller frees.
int FindRoute(i32 startX, i32 startY, i32 goalX, i32 goalY, CellPath* path, i32 maxSteps, i32 buildMode,
              i32 omitStart, i32* outLength, i32 startSide, i32 goalSide, i32 company, i32* outCost,
              i32* outSecondCost, i32 continuePath, i32** outStepCosts, i32 electricOnly, i32 avoidClosedStations,
              i32* outNewPieces);
// Allocates the five arrays of a path ring (head -1, length 0); frees them.
void InitCellPath(CellPath* path, i32 capacity);
void FreeCellPath(CellPath* path);
// Nonzero when laid track joins the two cells.
int IsTrackConnected(i32 x1, i32 y1, i32 x2, i32 y2);
// Sub-units of the track through a cell from entry to exit on a lane; the
// point and heading at a distance along it.
i32 GetTrackSegmentLength(i32 entry, i32 exit, i32 lane);
void GetTrackSegmentPoint(i32 entry, i32 exit, i32 distance, i32 lane, i32* outX, i32* outY, i32* outHeading);
// True when the train may not enter the cell from fromSide to toSide (no
// track, or another train holds it); may halt a holder of lower priority.
bool IsTrackHeldByOtherTrain(MapCell* cell, Train* train, i32 fromSide, i32 toSide);
bool IsCellBlockedForTrain(MapCell* cell, Train* train, i32 fromSide, i32 toSide);
// Lays (or previews) track for the company along a searched route; 1 when laid.
int LayTrack(i32 company, i32 startX, i32 startY, i32 goalX, i32 goalY, i32 startDir, i32 goalSide, i32 preview,
             i32 single, i32 electrify, i32 bridgeType);
// Replaces the cell's laid bits, or removes its track when bits is 0.
void SetCellTrack(MapCell* cell, i32 bits, i32 owner, i32 count);
// Rebuilds the track pictures of a cell rectangle.
void RebuildTrackDecorations(i32 x0, i32 y0, i32 x1, i32 y1, i32 set);
