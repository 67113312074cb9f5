// The world's record pools and the accessors every subsystem reaches them by.
//
// Every object of the game world lives in one of 23 global RecordPools and is
// named everywhere by its 16-bit id (0 = none). One table row per pool gives
// its kind, type id, record size, growth, order and id rule and its maker:
// CreateWorld makes the 19 world pools (saved with games), InitWorldEngine
// the four buffer pools of commands, batches and packets (memory only: their
// entries hold real pointers to owned heap copies).
//
// Accessors per kind: GetX (id) gives the record or null for id 0, ids out of
// range, free ids and a pool not made yet; GetXByIndex (n) the record at
// position n in an ordered pool's order, null past the end; DeleteX (id)
// first releases what the record owns or is linked into, then frees the id
// (id 0 and free ids are ignored). A record pointer is valid only until the
// next add to the same pool (growth moves the records): keep ids.
//
// The active company and player lists lie inside gGameState (saved with it);
// the selections and local ids lie outside it.
#pragma once

#include <cstdlib>

#include "engine/record_pool.h"
#include "fvn_types.h"
#include "net/session.h"
#include "scenario/scenario_event.h"
#include "screens/news_story.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/player.h"
#include "sim/smoke_puff.h"
#include "sim/station.h"
#include "sim/track_occupant.h"
#include "sim/train.h"
#include "sim/votes.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/cell_objects.h"
#include "world/city.h"
#include "world/saved_ground.h"
#include "world/territory.h"
#include "world/track_piece.h"

enum PoolMaker : u8 {
  POOL_MADE_BY_CREATE_WORLD,
  POOL_MADE_BY_INIT_WORLD_ENGINE,
};

struct WorldPoolRow {
  const char* kind;  // record kind, as the accessors name it
  RecordPool** pool;
  u32 typeId;
  i32 recordBytes;  // bytes of one record in memory (the saved size for world pools)
  u32 initialSlots;
  u32 growth;
  u32 ordered;
  u32 lowestId;  // lowest free id while a session is open
  PoolMaker maker;
};

enum : i32 {
  WORLD_POOL_COUNT = 23,
  WORLD_SAVED_POOL_COUNT = 19,  // the first 19 rows, in the order CreateWorld makes them
};

// The pool table: the 19 world pools in creation order, then the four buffer pools.
extern const WorldPoolRow gWorldPoolTable[WORLD_POOL_COUNT];

// A new empty pool as the row describes; the caller owns it.
RecordPool* CreatePoolFromRow(const WorldPoolRow& row);
// Makes (replacing any old one) or destroys every pool of one maker, in table order.
void CreateWorldPools(PoolMaker maker);
void DestroyWorldPools(PoolMaker maker);

extern RecordPool* gStationPool;
extern RecordPool* gTrainPool;
extern RecordPool* gPlayerPool;
extern RecordPool* gCompanyPool;
extern RecordPool* gTrainCarPool;
extern RecordPool* gBuildingPool;
extern RecordPool* gSmokePuffPool;
extern RecordPool* gCellObjectPool;
extern RecordPool* gCargoLoadPool;
extern RecordPool* gTrackOccupantPool;
extern RecordPool* gTrackPiecePool;
extern RecordPool* gCatchmentLinkPool;
extern RecordPool* gCityPool;
extern RecordPool* gSavedGroundPool;
extern RecordPool* gNewsStoryPool;
extern RecordPool* gScenarioEventPool;
extern RecordPool* gMergerVotePool;
extern RecordPool* gChairmanshipVotePool;
extern RecordPool* gTerritoryPool;
extern RecordPool* gScheduledCommandPool;
extern RecordPool* gParkedBatchPool;
extern RecordPool* gPendingCommandPool;
extern RecordPool* gDelayedPacketPool;

// GetTrain and GetTrainCar inline, for the train step's hot paths (the
// accessors below answer the same; tests may replace those).
inline Train* TrainAt(int id) { return gTrainPool ? static_cast<Train*>(gTrainPool->Get(id)) : nullptr; }
inline TrainCar* TrainCarAt(int id) { return gTrainCarPool ? static_cast<TrainCar*>(gTrainCarPool->Get(id)) : nullptr; }
// GetCellObjectNode inline, for the walks along a cell's occupant list.
inline CellObjectNode* CellObjectAt(int id) {
  return gCellObjectPool ? static_cast<CellObjectNode*>(gCellObjectPool->Get(id)) : nullptr;
}
// Moves whenever a car joins or leaves any train's chain or changes its
// type, and when the pools are made, freed or loaded: the train step keeps
// each train's car ids while it stands.
extern u32 gTrainCarChainSerial;
// Moves whenever a car's load changes (taken, delivered, left, deleted or
// handed to a new car): loading keeps each waiting train's sums while it
// and gTrainCarChainSerial stand.
extern u32 gCarLoadSerial;

// Get by id (null for 0, out-of-range and free ids).
Station* GetStation(int id);
Train* GetTrain(int id);
Player* GetPlayer(int id);
Company* GetCompany(int id);
TrainCar* GetTrainCar(int id);
Building* GetBuilding(int id);
SmokePuff* GetSmokePuff(int id);
CellObjectNode* GetCellObjectNode(int id);
CargoLoad* GetCargoLoad(int id);
TrackOccupant* GetTrackOccupant(int id);
TrackPiece* GetTrackPiece(int id);
CatchmentLink* GetCatchmentLink(int id);
City* GetCity(int id);
SavedGroundCell* GetSavedGroundCell(int id);
NewsStory* GetNewsStory(int id);
ScenarioEvent* GetScenarioEvent(int id);
MergerVote* GetMergerVote(int id);
ChairmanshipVote* GetChairmanshipVote(int id);
Territory* GetTerritory(int id);
GameCommandEntry* GetScheduledCommand(int id);
ParkedBatch* GetParkedBatch(int id);
GameCommandEntry* GetPendingCommand(int id);
DelayedPacket* GetDelayedPacket(int id);

// Get by position in an ordered pool's order (null past the end).
City* GetCityByIndex(int n);
Territory* GetTerritoryByIndex(int n);
NewsStory* GetNewsStoryByIndex(int n);
GameCommandEntry* GetScheduledCommandByIndex(int n);  // position 0 is due next
ParkedBatch* GetParkedBatchByIndex(int n);
GameCommandEntry* GetPendingCommandByIndex(int n);
DelayedPacket* GetDelayedPacketByIndex(int n);
Train* GetTrainByIndex(int n);
ScenarioEvent* GetScenarioEventByIndex(int n);
Building* GetBuildingByIndex(int n);
Station* GetStationByIndex(int n);
Player* GetPlayerByIndex(int n);
Company* GetCompanyByIndex(int n);
MergerVote* GetMergerVoteByIndex(int n);
ChairmanshipVote* GetChairmanshipVoteByIndex(int n);

// The train (station, building) after the given one in pool order (0 gives the first),
// 0 at the end; a walk that looks its next record up first may remove the
// current one. Walks over every record use these, not the positions above,
// which count from an end each time.
int GetNextTrainId(int id);
int GetNextStationId(int id);
int GetNextBuildingId(int id);

// Deletes: release, then free the id. Id 0 and free ids do nothing.
void DeleteStation(int id);        // RemoveStation
int DeleteBuilding(int id);        // DemolishBuilding (b, 0); 0 when there is no record, else 1
void DeleteCity(int id);           // RemoveCityFromMap
void DeleteTerritory(int id);
void DeleteCompany(int id);        // UnlistCompany
void DeletePlayer(int id);         // RemovePlayer
void DeleteScenarioEvent(int id);  // ReleaseEvent
// Unlinks the load from its building, its station's waiting list or its
// station's counts, and clears the car's load id when the car carries this load.
void DeleteCargoLoad(int id);
void DeleteSmokePuff(int id);      // leaves its cell's occupant list
void DeleteTrainCar(int id);       // leaves its cell when placed; releases its type's images
void DeleteScheduledCommand(int id);
void DeletePendingCommand(int id);
void DeleteParkedBatch(int id);
void DeleteDelayedPacket(int id);
void DeleteMergerVote(int id);
void DeleteChairmanshipVote(int id);
void DeleteTrackPiece(int id);
void DeleteTrackOccupant(int id);
void DeleteNewsStory(int id);
void DeleteSavedGroundCell(int id);

// The active lists inside gGameState. Counts are read clamped to the
// capacity (a loaded block brings its own); entries past the count are null.
int CountActiveCompanies();
Company* GetActiveCompany(int n);
// Appends; refused (false, nothing changed) when the list already holds 36.
bool AddActiveCompany(int id);
// Removes the first entry equal to the id; an id not listed changes nothing.
void RemoveActiveCompany(int id);
int CountActivePlayers();
Player* GetActivePlayer(int n);
bool AddActivePlayer(int id);  // refused past 32
void RemoveActivePlayer(int id);
// Players in the pool minus the active count.
int CountInactivePlayers();
// The n-th player in pool order whose active word is 0, or null.
Player* GetInactivePlayer(int n);

// Local ids and selections (0 or negative = none). Not in gGameState; the
// local ids are saved with a game's view state.
extern i32 gLocalPlayerId;
extern i32 gLocalCompanyId;
extern i32 gSelectedStationId;
extern i32 gSelectedTrainId;
extern i32 gSelectedCompanyId;
extern i32 gSelectedPlayerId;
Player* GetLocalPlayer();
Company* GetLocalCompany();
Station* GetSelectedStation();
Train* GetSelectedTrain();
Company* GetSelectedCompany();
Player* GetSelectedPlayer();

// Frees the heap block (from malloc) the variable holds and sets the
// variable to null; a null variable is left alone.
template <typename T>
void FreeAndClear(T** variable) {
  if (*variable == nullptr) return;
  free(*variable);
  *variable = nullptr;
}
