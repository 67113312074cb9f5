// Cell occupant lists: what stands on each map cell.
//
// Every cell's u16 occupants field heads a singly linked list of
// CellObjectNodes in gCellObjectPool, one per object standing on the cell:
// cities first, then stations, buildings, train cars and smoke puffs (kinds
// never increase along a list; equal kinds stay in the order they were
// added). An object covering several cells has a node on each. The cell's
// building bit (ground bit 4) is set exactly while a building node is listed.
// Nodes are saved with the world, so the node layout is a file format.
// Nodes are fetched by id at every step: no node pointer survives an add.
#pragma once

#include "fvn_types.h"

struct MapCell;

enum : u8 {
  CELL_OBJECT_SMOKE = 1,
  CELL_OBJECT_CAR = 2,
  CELL_OBJECT_BUILDING = 3,
  CELL_OBJECT_STATION = 4,
  CELL_OBJECT_CITY = 5,
};

struct FVN_PACKED CellObjectNode {
  u8 kind;
  u32 object;  // pool id of the object (16-bit ids)
  u16 next;    // next node of the cell, 0 = end
};
FVN_RECORD_SIZE(CellObjectNode, 7);
FVN_FIELD_AT(CellObjectNode, object, 1);
FVN_FIELD_AT(CellObjectNode, next, 5);

// Links a new node after every node of the same or a greater kind; returns its
// id, or 0 when the node pool is full (the cell is then unchanged).
u16 AddCellObject(MapCell* cell, u8 kind, u32 object);
// The first node of the kind on the cell, or null.
CellObjectNode* FindCellObject(const MapCell* cell, u8 kind);
// 1 when a node of both the kind and the object id is on the cell.
int HasCellObject(const MapCell* cell, u8 kind, u32 object);
// Unlinks and frees the first node of both the kind and the id; nothing when absent.
void RemoveCellObject(MapCell* cell, u8 kind, u32 object);
// What AddCellObject followed by RemoveCellObject of the same node leaves,
// in one read of the list: the node pool's id taken and given back, and the
// building bit refreshed. False, with nothing done, when the list already
// names the object or is broken; then the two calls must run.
bool PassCellObject(MapCell* cell, u8 kind, u32 object);
// RemoveCellObject on every cell of the map (at most one node a cell);
// nothing while gCellListsGoing is set.
void RemoveCellObjectEverywhere(u8 kind, u32 object);
// Set while a world is torn down: its map and every node go with it, so the
// records that leave before them are not sought cell by cell.
extern i32 gCellListsGoing;
// Takes every node of the kind off the cell, and each object named off the whole map.
void RemoveCellObjectsOfKind(MapCell* cell, u8 kind);
// Unlinks and frees the node with that id from the cell's list; nothing when absent.
void RemoveCellObjectNode(MapCell* cell, u16 node);
// Where a car or puff joins or leaves a cell's list is kept per cell (never
// saved) so that neither walks past the puffs of a crowded line. Every new
// map (a new or loaded world) forgets it; checked builds walk anyway and
// count in gCellObjectHintMisses each kept answer the walk denies.
void ForgetCellObjectHints();
extern i32 gCheckCellObjectHints;
extern u32 gCellObjectHintMisses;
// Sets the building bit exactly when a building node is listed; returns that node or null.
CellObjectNode* RefreshCellBuildingFlag(MapCell* cell);
