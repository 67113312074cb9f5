#include "world/cell_objects.h"

#include "world/map_cell.h"
#include "world/world_pools.h"

namespace {

// Unlinks the node from the cell's list, given its predecessor (0: the head).
void Unlink(MapCell* cell, u16 previous, u16 node) {
  const u16 next = CellObjectAt(node)->next;
  if (previous == 0) {
    cell->occupants = next;
  } else {
    CellObjectAt(previous)->next = next;
  }
}

// Unlinks and frees the first node the test accepts; false when none does.
template <typename Test>
bool RemoveFirst(MapCell* cell, Test accepts, u32* object) {
  u16 previous = 0;
  for (u16 id = cell->occupants; id != 0;) {
    const CellObjectNode* node = CellObjectAt(id);
    if (!node) return false;  // a broken link ends the list
    if (accepts(id, *node)) {
      if (object) *object = node->object;
      Unlink(cell, previous, id);
      gCellObjectPool->Remove(id);
      return true;
    }
    previous = id;
    id = node->next;
  }
  return false;
}

}  // namespace

u16 AddCellObject(MapCell* cell, u8 kind, u32 object) {
  if (!gCellObjectPool) return 0;
  const int id = gCellObjectPool->Add(nullptr);
  if (id == 0) return 0;
  u16 previous = 0;
  u16 next = cell->occupants;
  while (next != 0) {
    const CellObjectNode* node = CellObjectAt(next);
    if (!node || node->kind < kind) break;
    previous = next;
    next = node->next;
  }
  CellObjectNode* added = CellObjectAt(id);
  added->kind = kind;
  added->object = object;
  added->next = next;
  if (previous == 0) {
    cell->occupants = static_cast<u16>(id);
  } else {
    CellObjectAt(previous)->next = static_cast<u16>(id);
  }
  if (kind == CELL_OBJECT_BUILDING) cell->ground = cell->ground | GROUND_BUILDING;
  return static_cast<u16>(id);
}

CellObjectNode* FindCellObject(const MapCell* cell, u8 kind) {
  for (u16 id = cell->occupants; id != 0;) {
    CellObjectNode* node = CellObjectAt(id);
    if (!node) return nullptr;
    if (node->kind == kind) return node;
    id = node->next;
  }
  return nullptr;
}

int HasCellObject(const MapCell* cell, u8 kind, u32 object) {
  for (u16 id = cell->occupants; id != 0;) {
    const CellObjectNode* node = CellObjectAt(id);
    if (!node) return 0;
    if (node->kind == kind && node->object == object) return 1;
    id = node->next;
  }
  return 0;
}

void RemoveCellObject(MapCell* cell, u8 kind, u32 object) {
  auto matches = [&](u16, const CellObjectNode& node) { return node.kind == kind && node.object == object; };
  if (RemoveFirst(cell, matches, nullptr)) RefreshCellBuildingFlag(cell);
}

bool PassCellObject(MapCell* cell, u8 kind, u32 object) {
  if (!gCellObjectPool) return false;
  bool building = false;
  for (u16 id = cell->occupants; id != 0;) {
    const CellObjectNode* node = CellObjectAt(id);
    if (!node || (node->kind == kind && node->object == object)) return false;
    building = building || node->kind == CELL_OBJECT_BUILDING;
    id = node->next;
  }
  const int id = gCellObjectPool->Add(nullptr);
  if (id == 0) return true;  // a full pool: the node is never added
  gCellObjectPool->Remove(id);
  cell->ground = building ? (cell->ground | GROUND_BUILDING) : (cell->ground & ~GROUND_BUILDING);
  return true;
}

void RemoveCellObjectEverywhere(u8 kind, u32 object) {
  if (!gMapCells) return;
  for (i32 y = 0; y < gMapHeight; ++y) {
    for (i32 x = 0; x < gMapWidth; ++x) RemoveCellObject(GetMapCell(x, y), kind, object);
  }
}

void RemoveCellObjectsOfKind(MapCell* cell, u8 kind) {
  auto ofKind = [&](u16, const CellObjectNode& node) { return node.kind == kind; };
  u32 object = 0;
  while (RemoveFirst(cell, ofKind, &object)) {
    const u32 id = object & 0xFFFF;
    if (id != 0) RemoveCellObjectEverywhere(kind, id);
  }
  RefreshCellBuildingFlag(cell);
}

void RemoveCellObjectNode(MapCell* cell, u16 node) {
  auto isNode = [&](u16 id, const CellObjectNode&) { return id == node; };
  if (RemoveFirst(cell, isNode, nullptr)) RefreshCellBuildingFlag(cell);
}

CellObjectNode* RefreshCellBuildingFlag(MapCell* cell) {
  CellObjectNode* building = FindCellObject(cell, CELL_OBJECT_BUILDING);
  if (building) {
    cell->ground = cell->ground | GROUND_BUILDING;
  } else {
    cell->ground = cell->ground & ~GROUND_BUILDING;
  }
  return building;
}
