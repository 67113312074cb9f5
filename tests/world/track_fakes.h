// Recording fakes of the services the track code calls, and a small track
// world: W x H land cells of territory 1, two companies and a few trains.
#pragma once

#include <set>
#include <utility>

#include "fvn_types.h"

struct MapCell;
struct Train;

extern f32 gFakeCostModifier;                       // every GetCostModifier answer
extern std::set<i32> gFakeHumanCompanies;           // IsCompanyHumanControlled
extern std::set<std::pair<i32, i32>> gFakeClosedStations;
extern i32 gFakeStationClosingRule;

enum : i32 {
  TEST_TILE_LAND = 0,   // terrain class 3
  TEST_TILE_WATER = 1,  // terrain class 18
  TEST_TILE_ROCK = 2,   // terrain class 8, construction factor 2
};

// MakeTestWorld, land tiles everywhere (territory 1), territory record 1,
// companies 1 and 2 (rights everywhere), track tool defaults, fakes reset.
void MakeTrackWorld(i32 width, i32 height);
void DestroyTrackWorld();
// A train record with that priority; its id.
i32 AddTestTrain(u8 priority);
MapCell* Cell(i32 x, i32 y);
void MakeWater(i32 x, i32 y);
void MakeRiver(i32 x, i32 y);
// Company 1's single track in `rows` rows 4 apart from (2, 1), east and west
// in turn between x 2 and 247, joined by 45-degree turns; the cells laid.
i32 LaySerpentine(i32 rows);
// Lays owned track between the sides (both counted, single track).
void Lay(i32 x, i32 y, i32 bits, i32 owner);
