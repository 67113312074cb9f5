/*
 * Builds a small world on the real pools and map grids, and answers the calls that station and
 * cargo load code makes into other subsystems. The answers come from variables a test can set, and
 * many of the fakes append their name and arguments to one shared log, which tests read back in
 * call order. MakeWorld has to run first, as it creates the pools and resets log and answers;
 * buildings, then links, then loads follow, and DestroyWorld ends the round. RemoveStop and
 * DemolishBuilding also change the real records, because their callers depend on the result.
 */
#include "station_fakes.h"

#include <cstring>
#include <map>
#include <utility>

#include "engine/fatal_exit.h"
#include "engine/surface.h"
#include "scenario/editor_services.h"
#include "scenario/scenario_event.h"
#include "screens/screen_services.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/cargo_types.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/economy.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/player.h"
#include "sim/sim_services.h"
#include "sim/synch.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_stops.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/production_recipes.h"
#include "world/world_pools.h"

namespace stationfakes {

std::vector<std::string> calls;
i32 nearestCity = -1;
i32 cityAt = 0;
std::set<i32> humanCompanies;
bool recipesAvailable = true;
// Cell to building number, filled by AddBuilding and read by GetBuildingAtCell; a second building
// on the same cell takes over the entry.
std::map<std::pair<i32, i32>, i32> buildingsAt;

// rfind with position 0 can match only at the start of the text. "Post" therefore gathers both
// PostLedger and PostIncome entries, and an empty prefix returns the whole log.
std::vector<std::string> Calls(const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

namespace {
// Builds the text that tests compare literally: no spaces, arguments parted by commas, such as
// "RemoveStop(4,1)", and empty brackets when there are none.
void Log(const std::string& name, std::initializer_list<i64> args = {}) {
  std::string s = name + "(";
  bool first = true;
  for (i64 a : args) {
    s += (first ? "" : ",") + std::to_string(a);
    first = false;
  }
  calls.push_back(s + ")");
}
}  // namespace

void MakeWorld(i32 width, i32 height, i32 year) {
  CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  memset(&gGameState, 0, sizeof gGameState);
  // Tests may rewrite recipes in place, so each world starts again from the source table.
  memcpy(gProductionRecipes, kProductionRecipesSource, sizeof gProductionRecipes);
  gGameState.Date.year = static_cast<u16>(year);
  gGameState.Date.month = 1;
  gGameState.Date.day = 1;
  for (i32 c = 0; c < 46; ++c) gGameState.CargoInUse[c] = 1;
  for (i32 c = 0; c < 44; ++c) gCargoTypes[c].lifeMinutes = gCargoTypes[c].life * 1440;  // as start-up fills it
  AllocateMapGrids(width, height);
  // The log and the answers are globals that outlive a test; without this reset one test's city or
  // company would leak into the next.
  calls.clear();
  buildingsAt.clear();
  nearestCity = -1;
  cityAt = 0;
  humanCompanies.clear();
  recipesAvailable = true;
  gInFatalExit = 0;
  gInfoPanelMode = 0;
  gInfoPanelObject = 0;
  gLocalCompanyId = 0;
}

void DestroyWorld() {
  FreeMapGrids();
  // The pools go in the reverse order of their creation.
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD);
  buildingsAt.clear();
}

i32 AddBuilding(i32 kind, i32 x, i32 y, i32 owner) {
  const i32 id = gBuildingPool->Add(nullptr);
  Building* b = GetBuilding(id);
  b->id = static_cast<u16>(id);
  b->kind = static_cast<u8>(kind);
  b->type = 0;
  b->centreX = b->anchorX = b->mainX = b->minX = b->maxX = static_cast<i16>(x);
  b->centreY = b->anchorY = b->mainY = b->minY = b->maxY = static_cast<i16>(y);
  b->year = gGameState.Date.year;
  b->owner = static_cast<u16>(owner);
  // The amount that removing an owned station writes off; the station tests expect it as -50000.
  b->purchasePrice = 50000;
  buildingsAt[{x, y}] = id;
  if (kind == 0) {
    const i32 station = gStationPool->Add(nullptr);
    // The building must know its station before InitStation runs, so that the two records already
    // refer to each other.
    GetBuilding(id)->station = static_cast<u16>(station);
    InitStation(GetStation(station), station, id, 0, x, y, owner);
  }
  return id;
}

void Link(i32 building, i32 station) { AddCatchmentLink(building, station, 1); }

i32 Produce(i32 building, i32 cargo, i32 minute) {
  CargoLoad load{};
  load.cargo = static_cast<i8>(cargo);
  load.sourceBuilding = static_cast<u16>(building);
  load.created = minute;
  // The former head becomes the second entry, so a building's list runs from the newest load added
  // to the oldest.
  load.nextOfBuilding = GetBuilding(building)->firstLoad;
  const i32 id = gCargoLoadPool->Add(&load);
  Building* b = GetBuilding(building);
  b->firstLoad = static_cast<u16>(id);
  const i32 slot = GetRecipeSlot(b, cargo);
  // A cargo the recipe does not make has a negative slot: the load is listed at the building but
  // counted in no row.
  if (slot >= 0) b->waiting[slot] = static_cast<i16>(b->waiting[slot] + 1);
  // Comes last because it works from the load's number, and it reaches only stations linked by
  // now.
  AddLoadToStationCounts(id);
  return id;
}

}  // namespace stationfakes

using stationfakes::Log;

// MakeWorld resets gInFatalExit, gInfoPanelMode and gInfoPanelObject, but not the session, network
// hold or changed area values here.
i32 gInFatalExit = 0;
ChangedArea gChangedArea;
i32 gSessionOpen = 0;
i32 gInfoPanelMode = 0;
i32 gInfoPanelObject = 0;
i32 gStationNetworkHold = 0;
int WriteFileSlot(int, const void*, int) { return 0; }
int ReadFileSlot(int, void*, int) { return 0; }
void InvalidateMapCells(i32, i32, i32, i32) {}

// Cities and texts.
i32 FindNearestCity(i32, i32) { return stationfakes::nearestCity; }
i32 FindCityAt(i32, i32, i32) { return stationfakes::cityAt; }
// The caller's buffer must hold 31 bytes, and the caller has to write the terminator itself.
void MakeStationName(i32 city, char* name, i32, i32) {
  // A district name that fills the room and leaves no terminator.
  memcpy(name, "Grand Central Junction of Town!", 31);
  Log("MakeStationName", {city});
}
void SetCityGrowthCheckMinute(i32 city, i32 minute) { Log("SetCityGrowthCheckMinute", {city, minute}); }
// The result points into one static string and holds only until the next call, so a caller must
// copy it before asking for another text.
const char* GetText(i32 number) {
  static std::string text;
  text = "Text " + std::to_string(number);
  return text.c_str();
}

// Screens.
void AddMainStationListItem(i32 station, i32 index) { Log("AddMainStationListItem", {station, index}); }
void SetInfoPanelMode(i32 mode, i32 object, i32 a, i32 b) { Log("SetInfoPanelMode", {mode, object, a, b}); }
void FillMainStationList() { Log("FillMainStationList"); }
i32 IsRecipeAvailable(const RecipeRow*) { return stationfakes::recipesAvailable ? 1 : 0; }

// Companies, trains, networks.
void PostLedger(Company* c, i32 account, f64 amount) { Log("PostLedger", {c->id, account, static_cast<i64>(amount)}); }
void PostIncome(Company* c, i32 category, f64 amount) { Log("PostIncome", {c->id, category, static_cast<i64>(amount)}); }
i32 IsCompanyHumanControlled(const Company* c) { return c && stationfakes::humanCompanies.count(static_cast<i32>(c->id)) ? 1 : 0; }
void UpdateStationNetworks() { Log("UpdateStationNetworks"); }
// Really shortens the schedule, so a caller that removes several stops sees the later ones move
// down and has to work from the back.
void RemoveStop(Train* train, i32 index) {
  Log("RemoveStop", {train->id, index});
  // As the schedule does: the entry goes and the rest moves down.
  const i32 count = GetTrainStopCount(train->id);
  std::vector<TrainStop> stops(GetTrainStops(train->id), GetTrainStops(train->id) + count);
  stops.erase(stops.begin() + index);
  SetTrainStops(train->id, stops.data(), static_cast<i32>(stops.size()));
  // The train record has a stop count of its own, which must agree with the stored list.
  GetTrain(train->id)->stopCount = static_cast<u8>(stops.size());
}
void ValidateTrainSchedule(Train* train) { Log("ValidateTrainSchedule", {train->id}); }
void ReplanAiTrain(i32 train) { Log("ReplanAiTrain", {train}); }

// Buildings and production (rows of the current climate, as the world model answers).
Building* GetBuildingAtCell(i32 x, i32 y) {
  auto found = stationfakes::buildingsAt.find({x, y});
  return found == stationfakes::buildingsAt.end() ? nullptr : GetBuilding(found->second);
}
// The demolition's part in loads and links: loads in cars lose their
// building, the others go; the station is removed.
void DemolishBuilding(Building* b, i32 removeStation) {
  Log("DemolishBuilding", {b->id, removeStation});
  const i32 id = b->id;
  for (u16 load = b->firstLoad; load;) {
    CargoLoad* l = GetCargoLoad(load);
    // The next number is read first, since the link is cleared and the load may be deleted before
    // the walk goes on.
    const u16 next = l->nextOfBuilding;
    l->sourceBuilding = 0;
    l->nextOfBuilding = 0;
    // A load in a car lives on without a source building; one still waiting has nowhere left to
    // wait.
    if (!l->car) DeleteCargoLoad(load);
    load = next;
  }
  b = GetBuilding(id);
  b->firstLoad = 0;
  // The station is removed while the building's own links are still in place; those go next, and
  // the removed mark is set last.
  if (b->station) RemoveStation(GetStation(b->station));
  UnlinkBuildingCatchment(id);
  GetBuilding(id)->removed = 1;
}
void RemoveCityFromMap(City*) {}
void UnlistCompany(Company*) {}
void RemovePlayer(Player*) {}
void ReleaseCarTypeImages(TrainCar*) {}
void ReleaseEvent(ScenarioEvent*) {}

// What building production reads elsewhere: no editor, plain rates.
i32 gEditorMode = 0;
i32 gFastProduction = 0;
f32 GetCostModifier(i32, i32, i32, i32) { return 1.0f; }
f32 GetEconomicFactor(EconomicFactorRow) { return 1.0f; }
i32 YearsToMinutes(i32 years) { return years * MINUTES_PER_YEAR; }
