#include "world/cell_objects.h"

#include <vector>

#include "engine/record_pool.h"
#include "world/map_cell.h"
#include "world/world_pools.h"

#ifdef NDEBUG
i32 gCheckCellObjectHints = 0;
#else
i32 gCheckCellObjectHints = 1;
#endif
u32 gCellObjectHintMisses = 0;
i32 gCellListsGoing = 0;

namespace {

enum : u8 { HINT_UNKNOWN = 0, HINT_USABLE = 1, HINT_UNUSABLE = 2 };

// Where a car or a puff joins a cell's list, kept per cell so that neither
// walks past the puffs of a crowded line. Never saved: it stands while the
// cell's first node is the one it was taken with, until the next new map.
struct CellListHint {
  u16 head;         // the cell's first node when the hint was last made right
  u16 tail;         // the last node, 0 for an empty list
  u16 beforeSmoke;  // the last node of a kind above smoke, 0 when none
  u8 state;         // a list out of kind order or broken is walked instead
  u8 unused;
};

std::vector<CellListHint> gHints;  // by cell index

// Walks the list once: usable when every link holds and the kinds never increase.
[[gnu::noinline]] void TakeHint(const MapCell* cell, CellListHint* hint) {
  *hint = {cell->occupants, 0, 0, HINT_UNUSABLE, 0};
  const u32 limit = gCellObjectPool->GetCapacity();
  u32 steps = 0;
  u8 above = CELL_OBJECT_CITY;
  for (u16 id = cell->occupants; id != 0;) {
    const CellObjectNode* node = CellObjectAt(id);
    if (!node || node->kind < CELL_OBJECT_SMOKE || node->kind > above || ++steps > limit) return;
    above = node->kind;
    if (node->kind > CELL_OBJECT_SMOKE) hint->beforeSmoke = id;
    hint->tail = id;
    id = node->next;
  }
  hint->state = HINT_USABLE;
}

// The cell's hint, made right when its head moved; null when the cell lies
// off the current map or its list cannot be hinted.
inline CellListHint* HintOf(const MapCell* cell) {
  if (!gMapCells || !gCellObjectPool) return nullptr;
  const size_t count = static_cast<size_t>(gMapWidth) * static_cast<size_t>(gMapHeight);
  if (gHints.size() != count) gHints.assign(count, CellListHint{});
  if (cell < gMapCells || cell >= gMapCells + count) return nullptr;
  CellListHint* hint = &gHints[static_cast<size_t>(cell - gMapCells)];
  if (hint->state == HINT_UNKNOWN || hint->head != cell->occupants) TakeHint(cell, hint);
  return hint->state == HINT_USABLE ? hint : nullptr;
}

// After any change the hint did not follow: taken again at the next use.
void DropHint(const MapCell* cell) {
  if (gMapCells && cell >= gMapCells && cell < gMapCells + gHints.size())
    gHints[static_cast<size_t>(cell - gMapCells)].state = HINT_UNKNOWN;
}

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
      DropHint(cell);
      return true;
    }
    previous = id;
    id = node->next;
  }
  return false;
}

// The node a new node of the kind follows, and the one it precedes, as the walk from the head finds them.
void WalkPlace(const MapCell* cell, u8 kind, u16* previous, u16* next) {
  *previous = 0;
  *next = cell->occupants;
  while (*next != 0) {
    const CellObjectNode* node = CellObjectAt(*next);
    if (!node || node->kind < kind) break;
    *previous = *next;
    *next = node->next;
  }
}

// The first node of the kind and object from `from` on, with its predecessor; 0 when none.
u16 WalkFind(u16 previous, u16 from, u8 kind, u32 object, u16* before) {
  for (u16 id = from; id != 0;) {
    const CellObjectNode* node = CellObjectAt(id);
    if (!node) return 0;
    if (node->kind == kind && node->object == object) {
      *before = previous;
      return id;
    }
    previous = id;
    id = node->next;
  }
  return 0;
}

// RemoveCellObject by a walk from the head.
void RemoveByWalk(MapCell* cell, u8 kind, u32 object) {
  auto matches = [&](u16, const CellObjectNode& node) { return node.kind == kind && node.object == object; };
  if (RemoveFirst(cell, matches, nullptr)) RefreshCellBuildingFlag(cell);
}

// RemoveCellObject on a cell whose list is hinted.
void RemoveWithHint(MapCell* cell, CellListHint* hint, u8 kind, u32 object) {
  // In kind order no puff stands before the first one, and no node above the
  // cars after the last car: a puff is sought among the puffs only.
  u16 previous = 0;
  u16 from = cell->occupants;
  if (kind == CELL_OBJECT_SMOKE && hint->beforeSmoke != 0) {
    const CellObjectNode* above = CellObjectAt(hint->beforeSmoke);
    if (above) {
      previous = hint->beforeSmoke;
      from = above->next;
    }
  }
  u16 before = 0;
  u16 found = WalkFind(previous, from, kind, object, &before);
  if (gCheckCellObjectHints) {
    u16 walkedBefore = 0;
    const u16 walked = WalkFind(0, cell->occupants, kind, object, &walkedBefore);
    if (walked != found || (found != 0 && walkedBefore != before)) {
      ++gCellObjectHintMisses;
      found = walked;
      before = walkedBefore;
      hint->state = HINT_UNKNOWN;
    }
  }
  if (found == 0) return;
  Unlink(cell, before, found);
  gCellObjectPool->Remove(found);
  if (hint->tail == found) hint->tail = before;
  if (hint->beforeSmoke == found) hint->beforeSmoke = before;
  hint->head = cell->occupants;
  // Buildings stand before every car and puff: the bit needs the nodes above the cars only.
  bool building = false;
  for (u16 id = cell->occupants; id != 0 && !building;) {
    const CellObjectNode* node = CellObjectAt(id);
    if (!node || node->kind < CELL_OBJECT_BUILDING) break;
    building = node->kind == CELL_OBJECT_BUILDING;
    id = node->next;
  }
  if (gCheckCellObjectHints && building != (FindCellObject(cell, CELL_OBJECT_BUILDING) != nullptr)) {
    ++gCellObjectHintMisses;
    building = !building;
  }
  cell->ground = building ? (cell->ground | GROUND_BUILDING) : (cell->ground & ~GROUND_BUILDING);
}

}  // namespace

u16 AddCellObject(MapCell* cell, u8 kind, u32 object) {
  if (!gCellObjectPool) return 0;
  const int id = gCellObjectPool->Add(nullptr);
  if (id == 0) return 0;
  u16 previous = 0, next = 0;
  CellListHint* hint = kind <= CELL_OBJECT_CAR ? HintOf(cell) : nullptr;
  if (hint) {
    // In kind order a puff joins at the tail, a car after the last node above the puffs.
    previous = kind == CELL_OBJECT_SMOKE ? hint->tail : hint->beforeSmoke;
    const CellObjectNode* before = previous != 0 ? CellObjectAt(previous) : nullptr;
    next = before ? before->next : cell->occupants;
    if (gCheckCellObjectHints || (previous != 0 && !before)) {
      u16 walkedPrevious = 0, walkedNext = 0;
      WalkPlace(cell, kind, &walkedPrevious, &walkedNext);
      if (walkedPrevious != previous || walkedNext != next) {
        ++gCellObjectHintMisses;
        previous = walkedPrevious;
        next = walkedNext;
        hint = nullptr;
      }
    }
  } else {
    WalkPlace(cell, kind, &previous, &next);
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
  if (hint) {
    if (kind == CELL_OBJECT_CAR) hint->beforeSmoke = static_cast<u16>(id);
    if (next == 0) hint->tail = static_cast<u16>(id);
    hint->head = cell->occupants;
  } else {
    DropHint(cell);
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
  CellListHint* hint = kind <= CELL_OBJECT_CAR ? HintOf(cell) : nullptr;
  if (hint) {
    RemoveWithHint(cell, hint, kind, object);
  } else {
    RemoveByWalk(cell, kind, object);
  }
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
  if (!gMapCells || gCellListsGoing) return;
  auto onEveryCell = [&](auto remove) {
    for (i32 y = 0; y < gMapHeight; ++y) {
      for (i32 x = 0; x < gMapWidth; ++x) remove(GetMapCell(x, y));
    }
  };
  if (kind > CELL_OBJECT_CAR) {
    onEveryCell([&](MapCell* cell) { RemoveByWalk(cell, kind, object); });  // never hinted: no look-up per cell
  } else {
    onEveryCell([&](MapCell* cell) { RemoveCellObject(cell, kind, object); });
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

void ForgetCellObjectHints() {
  gHints.assign(gHints.size(), CellListHint{});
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
