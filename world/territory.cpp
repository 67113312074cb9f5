/*
 * Adds territories to the pool and gives their records the starting values, with zero in the
 * fields not set by name except landCells.
 */
#include "world/territory.h"

#include <cstring>

#include "engine/language.h"
#include "world/world_pools.h"

int CreateTerritory() {
  if (!gTerritoryPool) return 0;
  int id = gTerritoryPool->Add(nullptr);
  if (!id) return 0;
  InitTerritory(GetTerritory(id), id);
  return id;
}

void InitTerritory(Territory* t, int id) {
  i32 landCells = t->landCells;  // left as it is: CountTerritoryCells sets it
  memset(t, 0, sizeof *t);
  t->landCells = landCells;
  t->id = id;
  CopyTextBounded(t->name, GetText(29), TERRITORY_NAME_CAPACITY - 1);
  t->inUse = 1;
  t->topLevel = 1;
  t->childOption = 1;
  for (i32 i = 0; i < 4; ++i) {
    t->defaultGrant[i] = 1;
    t->rightPrice[i] = 50;
    t->rightOptions[i] = 1;
  }
  // A top-level territory is its own parent; the id is kept in one byte here.
  t->parentId = static_cast<u8>(id);
}

void ClearTerritoryField(Territory* t) { t->loadsSinceClear = 0; }
