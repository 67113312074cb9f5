// The track route search: a path of map cells between two cells.
//
// FindRoute has two modes. Build mode plans new track over the terrain:
// moves go straight or bend by 45 degrees, each priced by its angle to the
// goal, turns, existing track, ownership and (during a computer turn) slope,
// and each must be legal for track (CanStep: junction shapes, rivers, water,
// roads, buildings, stations, territory rights). Follow mode walks laid track
// only, for trains and connectivity tests; a train may also reverse.
//
// Data flow: set-up checks the ends and fixes a search window and cost cap;
// the start's moves are pushed into the open list (a bucket queue of width 4,
// so costs inside one bucket are taken in the queue's order, not strictly);
// each state (a cell and an arrival side) keeps a cost and a previous side. When the goal comes out of
// the open list the route is read back from the goal through the previous
// sides, checked (build mode), priced (GetStepValue) and appended to a
// CellPath in travel order. A search that
// reaches states in more than 65535 cells, or holds more than 65535 open
// entries at once, fails.
//
// Directions are those of gDirDX/DY (0 north, clockwise); a side number names
// the direction through which a route crosses a cell's edge.
#pragma once

#include "fvn_types.h"
#include "sim/train.h"

// Step flags of a CellPath entry.
enum : u16 {
  STEP_TURN = 0x0001,
  STEP_LANE_MASK = 0x0006,  // kept by train movement
  STEP_LAST = 0x0008,
  STEP_CROSSING_SHIFT = 4,  // bits 4-7
  STEP_CROSSING_MASK = 0x00F0,
  STEP_WATER_SHIFT = 14,    // bits 14-15
};

// One step of a CellPath. A path's steps are held outside the record (its
// slots stay 0) in one block, step after step, so that reading a step
// touches one cache line: a path inside a train record is found by the
// train's id, any other by its address.
struct CellPathStep {
  u16 x;
  u16 y;
  u16 flags;
  u8 entrySide;
  u8 exitSide;
};
static_assert(sizeof(CellPathStep) == 8);

// Allocates the steps (capacity at least 1): head -1, length 0, allocated 1.
// An allocated path is freed first. False (path unallocated) when out of memory.
bool InitCellPath(CellPath* path, i32 capacity);
// Frees the steps and clears allocated; nothing when not allocated.
void FreeCellPath(CellPath* path);
// The steps of an allocated path (capacity of them), else null.
CellPathStep* GetCellPathSteps(const CellPath* path);
// The same for a train's own path, found by the train's id.
CellPathStep* GetTrainPathSteps(const Train* train);
// Changes whenever a path's steps are made or freed: an answer of
// GetTrainPathSteps holds while it stays the same.
extern u32 gCellPathStepsSerial;
// Appends one step at (head + 1) mod capacity; the ring index written, -1
// when the path is not allocated. A full ring overwrites its oldest step.
i32 AppendCellPathStep(CellPath* path, i32 x, i32 y, i32 entrySide, i32 exitSide, u16 flags);

// A cell's mark in the search: the search that reached a state of the cell
// (it has a node: the search counts them) and the node holding the states.
// The marks of every cell are kept from search to search and tell their
// search by its number. A build search also marks the cells of its window
// open all round or not before it starts. Four bytes a cell: the marks about
// a search's front share few cache lines.
enum : u16 {
  ROUTE_MARK_SEARCH = 0x7FFF,  // the search's number, 0 never
  ROUTE_MARK_OPEN = 0x8000,
};
struct FVN_PACKED RouteCellMark {
  u16 tag;   // ROUTE_MARK_ bits
  u16 node;  // 1..65535, in the order the search reached the cells
};
FVN_RECORD_SIZE(RouteCellMark, 4);

// An element of the open list; cost is the queue key (never 0). The cell is
// named by its index in the map and its row, so that a move reaches the
// cell ahead by one addition.
enum : u8 {
  ROUTE_ENTRY_CROSSING = 0x07,  // the crossing code
  ROUTE_ENTRY_WATER_SHIFT = 3,  // bits 3-4: the water code
  ROUTE_ENTRY_OPEN = 0x80,      // build mode: the cell's mark's open
};
struct FVN_PACKED RouteOpenEntry {
  u32 cost;
  u16 link;  // owned by the queue
  u16 y;
  u32 cell;  // x + y x the map's width
  u16 node;  // the cell's node, where the states of the cell lie
  u8 arrivalSide;
  u8 codes;  // ROUTE_ENTRY_ bits
};
FVN_RECORD_SIZE(RouteOpenEntry, 16);

// The first cell mark of the running search (the marks of all cells lie in
// one array, the states of the cells reached in another); null outside a search.
extern RouteCellMark* gRouteCellNodes;
// Set by a caller around one search: counts its steps and its steps on other companies' track.
extern i32 gRouteCountingCompany;
extern i32 gRouteStepCount;
extern i32 gRouteForeignStepCount;
// Set when the last build-mode search failed because the route needed more
// new pieces than the company's allowance.
extern i32 gTrackAllowanceExceeded;
// Set by the track layer around a search that may take no bends.
extern i32 gTrackToolNoCurves;

// Codes of a move from cell (x, y) in direction d. Water: 2 the cell is
// water, 1 the cell ahead is, 3 the cell behind is, else 0 (off the map is
// dry). Crossing: 1..7 along a river crossing (see the .cpp), 0 otherwise.
i32 GetWaterCode(i32 x, i32 y, i32 d);
i32 GetCrossingCode(i32 x, i32 y, i32 d);
// Bits 0, 2, 4, 6 for the north, east, south and west neighbours that are river cells.
i32 GetRiverMask(i32 x, i32 y);

// The junction tables: -1 for a set of sides track may not join, else
// shape x 4 + rotation. The strict table also refuses the three-way junctions.
i32 GetJunctionShape(i32 sides, bool strict);

// Finds a route; 1 when found, else 0 (nothing appended). See the header
// comment; path may be null, outputs may be null. outStepCosts receives a
// newly allocated array (malloc, the caller frees) of one i32 per ring entry
// of the path, holding the price of each appended step at its ring index.
i32 FindRoute(i32 startX, i32 startY, i32 goalX, i32 goalY, CellPath* path, i32 maxSteps, i32 buildMode, i32 omitStart,
              i32* outLength, i32 startSide, i32 goalSide, i32 company, i32* outCost, i32* outSecondCost,
              i32 continuePath, i32** outStepCosts, i32 electricOnly, i32 avoidClosedStations, i32* outNewPieces);
// True when laid track joins the two cells (a follow-mode search).
bool IsTrackConnected(i32 x1, i32 y1, i32 x2, i32 y2);
// Whether the company may connect new track at the cell.
bool CanCompanyJoinTrackAt(i32 company, i32 x, i32 y);
// Why a build-mode search between the two ends fails before it starts, the
// first in this order (ROUTE_ENDS_FIT when the ends allow a search; FindRoute
// runs this test).
enum : i32 {
  ROUTE_ENDS_FIT = 0,
  ROUTE_END_OFF_MAP,   // an end lies off the map
  ROUTE_END_BUILDING,  // a building stands on an end
  ROUTE_END_WATER,     // an end lies in water
  ROUTE_END_NO_RIGHT,  // the company may not lay track in an end's territory
  ROUTE_END_NO_JOIN,   // neither end joins track the company may join
};
i32 GetRouteEndsRefusal(i32 company, i32 startX, i32 startY, i32 goalX, i32 goalY);
// The legality of one build-mode move from (x, y) in direction d; back is
// the side the route came from, strict forces the strict junction table,
// laidOnly ignores preview bits.
bool CanStep(i32 x, i32 y, i32 d, i32 back, i32 strict, i32 laidOnly, i32 crossingCode, i32 waterCode);
// CanStep with the company's rights checked (its territory check on when it
// lacks the right to lay track everywhere).
bool CanStepForCompany(i32 company, i32 x, i32 y, i32 d, i32 back, i32 strict, i32 laidOnly, i32 crossingCode,
                       i32 waterCode);
// The money value of laying one step (exit or entry side -1: none) with the
// track tool's settings and the running search's company and base costs.
void GetStepValue(i32 x, i32 y, i32 exitSide, i32 entrySide, i32 crossingCode, i32 waterCode, i32* outValue,
                  i32* outSecond);
// GetStepValue with the tool settings and base costs of the company and the cell's territory.
void GetStepValueFor(i32 x, i32 y, i32 exitSide, i32 entrySide, i32 crossingCode, i32 waterCode, i32* outValue,
                     i32* outSecond, i32 company, i32 single, i32 electrify, i32 bridgeType);
// Whether the cell's laid bits (and preview bits unless laidOnly) hold d or its opposite.
bool HasTrackOnAxis(i32 x, i32 y, i32 d, i32 laidOnly);
// The search cost of leaving (x, y) through side o; straight is the side opposite the arrival side.
i32 GetRouteStepCost(i32 x, i32 y, i32 o, i32 straight);
// Records (x, y) reached through arrivalSide at cost, unless outside the
// window, above the cap or no cheaper than its node holds; false when the
// search has reached states in 65535 cells or the open list is full (the
// search then fails).
bool PushRouteNode(i32 x, i32 y, i32 arrivalSide, i32 previousSide, i32 cost, i32 crossingCode, i32 waterCode);
// Pushes the cell ahead of (x, y) in direction d; in build mode with the
// codes of the next straight move from it.
bool PushRouteStep(i32 x, i32 y, i32 d, i32 previousSide, i32 cost);
