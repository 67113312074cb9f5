/*
 * Lets the world pools and map cells run without the subsystems they call. Most of the faked
 * operations write their name and an id to gFakeCalls and leave the record untouched, so whatever
 * else changes was done by the code under test. MakeTestWorld sets up pools, game state and grids
 * and then empties the records; DestroyTestWorld takes the world down in the opposite order.
 */
#include "world_fakes.h"

#include <cstring>

#include "mapview/viewport.h"
#include "scenario/scenario_event.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/territory.h"
#include "world/world_pools.h"

std::vector<std::string> gFakeCalls;
std::vector<ReportedRect> gReportedRects;
std::map<std::pair<i32, i32>, Building*> gFakeBuildingsAt;

i32 gSessionOpen = 0;
i32 gInFatalExit = 0;

int WriteFileSlot(int, const void*, int) { return 0; }
int ReadFileSlot(int, void*, int) { return 0; }

namespace {

// The pool id of a record, found by address.
int IdOf(RecordPool* pool, const void* record) {
  // Walks the used ids by position until the pool runs out. A record that is no longer in use is
  // not found and gives -1.
  for (int n = 0;; ++n) {
    const int id = pool->GetNthUsedId(n);
    if (id < 0) return -1;
    if (pool->Get(id) == record) return id;
  }
}

void Record(const char* name, RecordPool* pool, const void* record) {
  gFakeCalls.push_back(std::string(name) + ":" + std::to_string(IdOf(pool, record)));
}

// Logs a plain argument as an entry of its own, so demolishing building 1 with removeStation 0
// gives "DemolishBuilding:1" and then "removeStation:0".
void Record(const char* name, i32 value) { gFakeCalls.push_back(std::string(name) + ":" + std::to_string(value)); }

}  // namespace

void InvalidateMapCells(i32 x0, i32 y0, i32 x1, i32 y1) { gReportedRects.push_back({x0, y0, x1, y1}); }

Building* GetBuildingAtCell(i32 x, i32 y) {
  // A cell without an entry, on or off the map, answers null.
  auto found = gFakeBuildingsAt.find({x, y});
  return found == gFakeBuildingsAt.end() ? nullptr : found->second;
}
void DemolishBuilding(Building* building, i32 removeStation) {
  Record("DemolishBuilding", gBuildingPool, building);
  Record("removeStation", removeStation);
}
void UnlinkLoadFromBuilding(Building* building, i32 load) {
  Record("UnlinkLoadFromBuilding", gBuildingPool, building);
  Record("load", load);
}
void RemoveCityFromMap(City* city) { Record("RemoveCityFromMap", gCityPool, city); }
void RemoveStation(Station* station) { Record("RemoveStation", gStationPool, station); }
void UnlinkWaitingLoad(Station* station, i32 load) {
  Record("UnlinkWaitingLoad", gStationPool, station);
  Record("load", load);
}
// Weak, so that a test linking the real one uses that.
__attribute__((weak)) void DetachLoadFromStation(i32 load) { Record("DetachLoadFromStation", load); }
void UnlistCompany(Company* company) { Record("UnlistCompany", gCompanyPool, company); }
void RemovePlayer(Player* player) { Record("RemovePlayer", gPlayerPool, player); }
void ReleaseCarTypeImages(TrainCar* car) { Record("ReleaseCarTypeImages", gTrainCarPool, car); }
void ReleaseEvent(ScenarioEvent* event) { Record("ReleaseEvent", gScenarioEventPool, event); }

void MakeTestWorld(i32 width, i32 height) {
  CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  memset(&gGameState, 0, sizeof gGameState);
  AllocateMapGrids(width, height);
  // Emptied after the set-up, so that calls made while building the world do not reach a test's
  // expectations.
  gFakeCalls.clear();
  gReportedRects.clear();
  gFakeBuildingsAt.clear();
  gSessionOpen = 0;
  gInFatalExit = 0;
}

void DestroyTestWorld() {
  FreeMapGrids();
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD);
  // Emptied so that no building pointer is carried over from the world just destroyed.
  gFakeBuildingsAt.clear();
}
