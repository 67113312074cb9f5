/*
 * Supplies the globals and services the track code calls, and builds the map it runs on. Answers
 * come from the gFake variables, which a test sets, while the train and redraw calls are logged as
 * text in gFakeCalls. MakeTrackWorld comes first, since the helpers that change terrain, lay track
 * or add trains work on its cells and pools; it also resets the shared settings, so a test should
 * set its own answers after it.
 */
#include "track_fakes.h"

#include <cstring>
#include <string>

#include "engine/preferences.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"
#include "sim/train.h"
#include "world/map_cell.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/track_pictures.h"
#include "world/world_pools.h"
#include "world/world_tables.h"
#include "world_fakes.h"

f32 gFakeCostModifier = 1.0f;
std::set<i32> gFakeHumanCompanies;
std::set<std::pair<i32, i32>> gFakeClosedStations;
i32 gFakeStationClosingRule = 0;

namespace {
Preferences gFakePreferences;
}
Preferences* gPreferences = &gFakePreferences;
BuildingType gBuildingTypes[kBuildingTypeCount];
ScenarioSettings gScenarioSettings;
i32 gElectrificationPrice = 6000;
i32 gAiTurnDepth = 0;

f32 GetCostModifier(i32, i32, i32, i32) { return gFakeCostModifier; }
i32 IsCompanyHumanControlled(const Company* company) {
  // A null company counts as not human; otherwise the id decides.
  return company && gFakeHumanCompanies.count(static_cast<i32>(company->id)) ? 1 : 0;
}
void SetTrainMoveState(Train* train, i32 state, i32 value, i32 flag) {
  // Logged as id, state, value, flag: train 7 with 2, 0, 1 reads "SetTrainMoveState:7,2,0,1".
  gFakeCalls.push_back("SetTrainMoveState:" + std::to_string(train->id) + "," + std::to_string(state) + "," +
                       std::to_string(value) + "," + std::to_string(flag));
}
i32 IsStationClosingRuleOn() { return gFakeStationClosingRule; }
i32 IsClosedStationCell(i32 x, i32 y) { return gFakeClosedStations.count({x, y}) ? 1 : 0; }
void RedrawControlsOfType(i32 mask, i32 left, i32 top, i32 right, i32 bottom) {
  gFakeCalls.push_back("Redraw:" + std::to_string(mask) + "," + std::to_string(left) + "," + std::to_string(top) +
                       "," + std::to_string(right) + "," + std::to_string(bottom));
}

MapCell* Cell(i32 x, i32 y) { return GetMapCell(x, y); }

void MakeWater(i32 x, i32 y) {
  // Keeps the low six bits and replaces the tile number above them; the tile counts as water only
  // through the class table MakeTrackWorld fills.
  Cell(x, y)->terrain = static_cast<u16>((Cell(x, y)->terrain & 0x3F) | (TEST_TILE_WATER << TERRAIN_TILE_SHIFT));
}
void MakeRiver(i32 x, i32 y) { Cell(x, y)->terrain |= TERRAIN_RIVER; }

void Lay(i32 x, i32 y, i32 bits, i32 owner) { AddTrackToCell(Cell(x, y), bits, 0, 0, owner, 1); }

void MakeTrackWorld(i32 width, i32 height) {
  MakeTestWorld(width, height);
  for (i32 c = 0; c < TERRAIN_CLASS_COUNT; ++c) gTerrainClasses[c].trackCostFactor = 1.0f;
  // Must follow the loop, which sets every class to 1.
  gTerrainClasses[8].trackCostFactor = 2.0f;
  gTileTerrainClass[TEST_TILE_LAND] = 3;
  gTileTerrainClass[TEST_TILE_WATER] = TERRAIN_WATER;
  gTileTerrainClass[TEST_TILE_ROCK] = 8;
  for (i32 i = 0; i < width * height; ++i) gMapCells[i].territory = 1;
  Territory territory;
  memset(&territory, 0, sizeof territory);
  territory.id = gTerritoryPool->Add(&territory);
  // The id is known only after Add, so it is written into the pool's own record afterwards.
  GetTerritory(territory.id)->id = territory.id;
  for (i32 n = 1; n <= 2; ++n) {
    Company company;
    memset(&company, 0, sizeof company);
    const int id = gCompanyPool->Add(&company);
    Company* record = GetCompany(id);
    record->id = id;
    record->active = 1;
    record->trackRightsEverywhere = 1;
    record->trainRightsEverywhere = 1;
    for (auto& block : record->territories) block.rights = 0x0F;
  }
  gTrackToolBridgeType = 1;
  gTrackToolSingle = 1;
  gTrackToolElectrify = 0;
  gRemovedTrackValue = 0;
  gTrackHighlightOwner = 0;
  gLocalCompanyId = 1;
  gFakeCostModifier = 1.0f;
  gFakeHumanCompanies.clear();
  gFakeClosedStations.clear();
  gFakeStationClosingRule = 0;
  memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
  gElectrificationPrice = 6000;
  gAiTurnDepth = 0;
  memset(&gFakePreferences, 0, sizeof gFakePreferences);
  gGameState.EconomicState = 2;
}

void DestroyTrackWorld() { DestroyTestWorld(); }

i32 AddTestTrain(u8 priority) {
  Train train;
  memset(&train, 0, sizeof train);
  const int id = gTrainPool->Add(&train);
  GetTrain(id)->id = id;
  GetTrain(id)->priority = priority;
  return id;
}

i32 LaySerpentine(i32 rows) {
  i32 cells = 0;
  auto lay = [&](i32 x, i32 y, i32 bits) {
    // Corner cells are laid twice, first as part of a row, so only cells without track count. Two
    // rows give 2 * 246 + 3 = 495.
    if (!Cell(x, y)->trackPiece) ++cells;
    SetCellTrack(Cell(x, y), bits, 1, 1);
  };
  for (i32 r = 0; r < rows; ++r) {
    const i32 y = 1 + 4 * r;
    // Bit n stands for side n, clockwise from north, so 0x44 is east and west. The map must reach
    // x 248 and y 4 * rows - 3.
    for (i32 x = 2; x <= 247; ++x) lay(x, y, 0x44);
  }
  // The line starts here as a dead end, open to the east only.
  lay(2, 1, 0x04);
  for (i32 r = 0; r + 1 < rows; ++r) {
    const i32 y = 1 + 4 * r;
    // Even rows join the next at the east end, odd ones at the west. The row ends are relaid as
    // bends: 0x48 is west to south-east, which meets the north-west side of 0x90 in the next cell.
    if (r % 2 == 0) {  // east end: east, south-east, south, south-west, west
      lay(247, y, 0x48);
      lay(248, y + 1, 0x90);
      lay(248, y + 2, 0x11);
      lay(248, y + 3, 0x21);
      lay(247, y + 4, 0x42);
    } else {
      lay(2, y, 0x24);
      lay(1, y + 1, 0x12);
      lay(1, y + 2, 0x11);
      lay(1, y + 3, 0x09);
      lay(2, y + 4, 0x84);
    }
  }
  return cells;
}
