// Fakes of what the clock, the period ends and the synch sums call beyond the
// pools of world_fakes: stations, territories, train cars, waiting loads
// (a real pool), the building and city passes, the trains', companies',
// players' and computer chairmen's operations, language texts and the
// preferences.
#include <cstring>
#include <map>

#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/record_pool.h"
#include "net/game_setup.h"
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/rolling_stock.h"
#include "sim/scenario_rules.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim_fakes.h"
#include "world/building.h"
#include "world/city.h"
#include "world/territory.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

namespace simfakes {

// Stands in for the operations the clock calls: most only write their name and arguments to the
// shared log `calls`, while others answer from vectors, maps and preset values that a test fills
// beforehand. Record lookups search those vectors by id or by position, so a test decides what
// exists by adding elements. Waiting loads differ: they live in a real RecordPool, which
// MakeCargoLoadPool has to create first. ResetClockFakes is registered with Reset, which runs it
// along with the log's clearing.
std::vector<Station> stations;
std::vector<Territory> territories;
std::vector<TrainCar> trainCars;
std::map<i32, std::string> texts;
std::map<i32, f64> companyStatistic;
std::map<i32, f64> netIncome;
std::map<i32, f64> revenue;
i32 aiEngineModel = 0;
// Called by StepTrain after it has logged, so a test can change the train or the game state in the
// middle of a clock step.
std::function<void(Train*)> onStepTrain;
std::function<i32()> onProcessCommandQueue;
i32 nextCommandMinute = 0;
std::vector<std::string> notifications;

static void ResetClockFakes() {
  stations.clear();
  territories.clear();
  trainCars.clear();
  texts.clear();
  companyStatistic.clear();
  netIncome.clear();
  revenue.clear();
  aiEngineModel = 0;
  onStepTrain = nullptr;
  onProcessCommandQueue = nullptr;
  nextCommandMinute = 0;
  notifications.clear();
  // Deleting null does nothing, so a test without a pool passes through here too. Clearing the
  // pointer afterwards keeps GetCargoLoad from using the freed pool and the next reset from
  // freeing it twice.
  delete gCargoLoadPool;
  gCargoLoadPool = nullptr;
  gPreferences = nullptr;
  gLocalPlayerId = -1;
  gLocalCompanyId = -1;
  memset(&gGameSetup, 0, sizeof gGameSetup);
}
// The constant exists for its initialiser, which registers the reset function during static
// initialisation, so no test has to do it.
const bool kRegisteredClock = RegisterReset(ResetClockFakes);

// May be called again within a test: the old pool is freed first, and pointers to its loads end
// with it.
void MakeCargoLoadPool(u32 slots) {
  delete gCargoLoadPool;
  gCargoLoadPool = new RecordPool(sizeof(CargoLoad), slots, slots, 12, 1, 0);
}

// Id 0 means no record and finds nothing, even if an element carries id 0. The pointer leads into
// the vector, so adding records may invalidate it.
template <typename T>
static T* ById(std::vector<T>& records, int id) {
  for (T& record : records) {
    i32 recordId = record.id;
    if (recordId == id && id != 0) return &record;
  }
  return nullptr;
}
// A position outside the vector gives null, so a loop that counts up until null visits each
// element once: with three stations, 0 to 2 give records and 3 ends it.
template <typename T>
static T* At(std::vector<T>& records, int n) {
  return n >= 0 && n < static_cast<int>(records.size()) ? &records[n] : nullptr;
}
// The log names a record by its position, not its id: a company with id 5 that was added first
// appears as 0. The pointer must lead into this very vector, since the subtraction has no meaning
// for a copy or for null.
template <typename T>
static std::string Index(const std::vector<T>& records, const T* record) {
  return std::to_string(record - records.data());
}
static void Log(const std::string& name) { calls.push_back(name); }

}  // namespace simfakes

using namespace simfakes;

RecordPool* gCargoLoadPool = nullptr;
RecordPool* gSmokePuffPool = nullptr;
i32 gLocalPlayerId = -1;
i32 gLocalCompanyId = -1;
GameSetup gGameSetup;
Preferences* gPreferences = nullptr;
CargoType gCargoTypes[kCargoTypeCount];
EngineModel gEngineModels[kEngineModelCount];

// World records by id and by index.
Company* GetCompany(int id) { return ById(companies, id); }
Player* GetPlayer(int id) { return ById(players, id); }
Train* GetTrain(int id) { return ById(trains, id); }
Station* GetStation(int id) { return ById(stations, id); }
TrainCar* GetTrainCar(int id) { return ById(trainCars, id); }
// Follows the same rule as ById: id 0 finds nothing.
Building* GetBuilding(int id) {
  for (Building& b : buildings) {
    if (b.id == id && id) return &b;
  }
  return nullptr;
}
Station* GetStationByIndex(int n) { return At(stations, n); }
Territory* GetTerritoryByIndex(int n) { return At(territories, n); }
CargoLoad* GetCargoLoad(int id) { return gCargoLoadPool ? static_cast<CargoLoad*>(gCargoLoadPool->Get(id)) : nullptr; }
// The pool must exist here, whereas GetCargoLoad answers null without one.
void DeleteCargoLoad(int id) {
  Log("DeleteCargoLoad(" + std::to_string(id) + ")");
  gCargoLoadPool->Remove(id);
}
void AnimateSmokePuffs() {}  // the clock tests hold no puffs

// Building, city and territory passes of the world model.
void CountWaitingLoads(Building* b, i32) { Log("CountWaitingLoads(" + Index(buildings, b) + ")"); }
void ProduceCargo(Building* b, i32) { Log("ProduceCargo(" + Index(buildings, b) + ")"); }
void UpdateBuildingProfitability(Building* b) { Log("UpdateBuildingProfitability(" + Index(buildings, b) + ")"); }
void ResetBuildingYear(Building* b) { Log("ResetBuildingYear(" + Index(buildings, b) + ")"); }
void OfferCityStationReward() { Log("OfferCityStationReward"); }
void UpdateCities(i32 flag) { Log("UpdateCities(" + std::to_string(flag) + ")"); }
void ClearTerritoryField(Territory* t) { Log("ClearTerritoryField(" + Index(territories, t) + ")"); }
// The last parameter is not logged. Bit 3 set to 1 for company 2 on the first territory reads
// SetTerritoryRule(0,3,1,2).
void SetTerritoryRule(Territory* t, i32 bit, i32 value, i32 company, i32) {
  Log("SetTerritoryRule(" + Index(territories, t) + "," + std::to_string(bit) + "," + std::to_string(value) + "," +
      std::to_string(company) + ")");
}
// Calls with a kind other than 0 leave no trace, so a count of this entry covers kind 0 alone.
void RefreshBuildingRecipes(i32 kind) {
  if (kind == 0) Log("RefreshBuildingRecipes");
}
void UpdateStationNetworks() { Log("UpdateStationNetworks"); }

// The trains', companies', players' and computer chairmen's operations, the
// command queue, notifications and the ledger.
i32 CountHumanPlayers() { return GetSessionPlayerCount(); }
i32 GetNextCommandMinute() { return nextCommandMinute; }
i32 ProcessCommandQueue() {
  // The game minute is part of the entry, so a test can check when the queue ran as well as how
  // often: at minute 1000 it reads ProcessCommandQueue@1000.
  Log("ProcessCommandQueue@" + std::to_string(gGameState.Minute));
  return onProcessCommandQueue ? onProcessCommandQueue() : 0;
}
void SuspendToolPreview() { Log("SuspendToolPreview"); }
void ResumeToolPreview() { Log("ResumeToolPreview"); }
i32 FindRecipeOutputSlot(i32, i32) { return 0; }
// Logs the train's id, while RunTrainMonth and ShiftTrainYearStats log its position in the vector.
void StepTrain(Train* train, i32 minutes, i32 flag) {
  Log("StepTrain(" + std::to_string(train->id) + "," + std::to_string(minutes) + "," + std::to_string(flag) + ")");
  if (onStepTrain) onStepTrain(train);
}
void RunAiMonth() { Log("RunAiMonth"); }
i32 ChooseAiEngineModel(i32 speedOnly) {
  Log("ChooseAiEngineModel(" + std::to_string(speedOnly) + ")");
  return aiEngineModel;
}
void CompanyMonthly(Company* c) { Log("CompanyMonthly(" + Index(companies, c) + ")"); }
void CompanyYearEnd(Company* c) { Log("CompanyYearEnd(" + Index(companies, c) + ")"); }
void CompanyYearRollover(Company* c) { Log("CompanyYearRollover(" + Index(companies, c) + ")"); }
// Only index 11 can give a value other than 0. A company the test did not set up reads as 0,
// because the map's [] adds a zero entry for it.
f64 GetCompanyStatistic(Company* c, i32 index) { return index == 11 ? companyStatistic[static_cast<i32>(c->id)] : 0; }
f64 GetIncome(Company* c, i32 index) {
  if (index == 13) return netIncome[static_cast<i32>(c->id)];
  if (index == 14) return revenue[static_cast<i32>(c->id)];
  return 0;
}
void RunPlayerMonth(Player* p) { Log("RunPlayerMonth(" + Index(players, p) + ")"); }
void RunPlayerYearEnd(Player* p) { Log("RunPlayerYearEnd(" + Index(players, p) + ")"); }
void RunTrainMonth(Train* t) { Log("RunTrainMonth(" + Index(trains, t) + ")"); }
void ShiftTrainYearStats(Train* t) { Log("ShiftTrainYearStats(" + Index(trains, t) + ")"); }
void RunMarginCalls() { Log("RunMarginCalls"); }
void UpdateStationSupplyDemand(Station* s) { Log("UpdateStationSupplyDemand(" + Index(stations, s) + ")"); }
void StepEconomicCycle() { Log("StepEconomicCycle"); }
void QueueNotification(const char* text, i32, i32, i32, i32, i32) {
  Log("QueueNotification");
  // The log holds just the name, so the text has to be checked here; a null text is kept as an
  // empty string.
  notifications.push_back(text ? text : "");
}
// Changes the named account alone, with no counter-entry in another one: a balance of 500 and an
// amount of -120 leave 380. The amount is not in the log, so tests read it from the account.
void PostLedger(Company* c, i32 account, f64 amount) {
  f64 cash = c->accounts[account];
  c->accounts[account] = cash + amount;
  Log("PostLedger(" + Index(companies, c) + "," + std::to_string(account) + ")");
}
void ReplaceTrainEngine(Train* t, i32 model, i32 free) {
  Log("ReplaceTrainEngine(" + std::to_string(t->id) + "," + std::to_string(model) + "," + std::to_string(free) + ")");
}
void CrashTrain(Train* t, i32 force) {
  Log("CrashTrain(" + std::to_string(t->id) + "," + std::to_string(force) + ")");
}

// Language texts: what the test put in `texts`, else empty.
const char* GetText(i32 number) {
  // Uses find so that asking for an unknown number adds no entry. The returned pointer belongs to
  // the map and ends when its text is changed or the fakes are reset.
  auto it = texts.find(number);
  return it == texts.end() ? "" : it->second.c_str();
}
