// Territories: the regions and countries the map is divided into.
//
// Every cell names its territory by index in byte 9 (0..31). A territory is
// top-level or the child of a top-level one. Records live in gTerritoryPool
// and are saved raw with the pool, so the record is a file format. Companies
// keep their access rights per territory; scenarios attach effect modifiers
// that GetCostModifier reads.
#pragma once

#include "fvn_types.h"

enum : i32 {
  TERRITORY_NAME_CAPACITY = 31,   // 30 characters and the terminator
  TERRITORY_MODIFIERS = 350,
};

struct FVN_PACKED Territory {
  i32 id;                          // pool id
  char name[TERRITORY_NAME_CAPACITY];
  u8 inUse;                        // counted by the walks
  u8 topLevel;                     // 0: child of parentId
  u8 childOption;                  // edited for child territories
  u8 defaultGrant[4];              // default of the four access rights (rule bits 1, 2, 4, 8)
  u8 parentId;                     // own id for a top-level territory
  i32 gameCounters[4];             // the simulation's per-game counters
  i16 rightPrice[4];               // base price of each access right, in thousands
  u8 rightSettings;                // shown in the editor
  u8 rightOptions[4];              // per-right option flags
  i32 landCells;                   // CountTerritoryCells
  u8 zero[2];
  i16 goodwill;                    // percent x 100
  i16 trackPieces;                 // track pieces in the territory
  i16 loadsSinceClear;             // delivered loads since ClearTerritoryField
  i32 loadsTotal;                  // delivered loads in the whole game
  i16 modifiers[TERRITORY_MODIFIERS];  // effect modifiers in percent, per cost-modifier index
};
FVN_RECORD_SIZE(Territory, 788);
FVN_FIELD_AT(Territory, name, 4);
FVN_FIELD_AT(Territory, inUse, 35);
FVN_FIELD_AT(Territory, topLevel, 36);
FVN_FIELD_AT(Territory, childOption, 37);
FVN_FIELD_AT(Territory, defaultGrant, 38);
FVN_FIELD_AT(Territory, parentId, 42);
FVN_FIELD_AT(Territory, gameCounters, 43);
FVN_FIELD_AT(Territory, rightPrice, 59);
FVN_FIELD_AT(Territory, rightSettings, 67);
FVN_FIELD_AT(Territory, rightOptions, 68);
FVN_FIELD_AT(Territory, landCells, 72);
FVN_FIELD_AT(Territory, goodwill, 78);
FVN_FIELD_AT(Territory, trackPieces, 80);
FVN_FIELD_AT(Territory, loadsSinceClear, 82);
FVN_FIELD_AT(Territory, loadsTotal, 84);
FVN_FIELD_AT(Territory, modifiers, 88);

// Adds a territory to gTerritoryPool with its initial values; its id, or 0
// (nothing changed) when there is no pool or the pool is full.
int CreateTerritory();
// Sets the initial values (name: text 29, cut to 30 characters).
void InitTerritory(Territory* territory, int id);
// Release hook of DeleteTerritory: a territory owns nothing, so it does nothing.
inline void ReleaseTerritory(Territory*) {}
// Sets the i16 at 82 (loads delivered since the last clear) to 0.
void ClearTerritoryField(Territory* territory);

// Walks over gTerritoryPool in pool order, positions n from 1 (null past the end or for n < 1).
// Top-level territories in use: how many, and the n-th.
i32 CountTopTerritories();
Territory* GetTopTerritory(i32 n);
// The n-th territory in use.
Territory* GetShownTerritory(i32 n);
// Children of the parent (not top-level, not the parent itself): how many, and the n-th.
i32 CountChildTerritories(i32 parentId);
Territory* GetChildTerritory(i32 n, i32 parentId);

// Sets access right ruleBit (1, 2, 4 or 8) to value (1 grant, else deny)
// for the company (0: every active company, and the territory's default)
// over the territory and, without childFlag, its children first. Trains are
// rerouted when a company's bit 1 changed; each company's rights summary is
// recomputed.
void SetTerritoryRule(Territory* territory, i32 ruleBit, i32 value, i32 company, i32 childFlag);
// Counts the land cells of territory indexes 0..31 into the records (the
// record whose id is the index) and their total into the game state.
void CountTerritoryCells();
// Floods the territory with water from its lowest cell up to depth above
// that cell's mean corner height.
void FloodTerritory(Territory* territory, i32 depth);
