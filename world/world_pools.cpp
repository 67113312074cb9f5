/*
 * Owns the record pools of the world and gives typed access to them by id or by position. One
 * macro table is expanded several times, into the pool pointers, the row table and the id getters,
 * so a new pool starts as a new line there. Rows are created and destroyed by maker, which lets
 * the map's pools come and go while the command and packet buffers stay. The Delete functions run
 * a record's release step while its id still resolves, and only then free the id. The active lists
 * and the local and selected ids hold plain ids, turned into records through the getters at each
 * use.
 */
#include "world/world_pools.h"

#include "net/session.h"
#include "sim/game_state.h"
#include "world/map_cell.h"
#include "world/track_piece.h"

// One line per pool, in table order: kind, record type, pool, type id,
// initial slots, growth, ordered, lowest free id in a session, maker.
#define FVN_WORLD_POOLS(X)                                                   \
  X(Station, Station, gStationPool, 5, 30, 10, 1, 1, CREATE_WORLD)           \
  X(Train, Train, gTrainPool, 1, 50, 10, 1, 1, CREATE_WORLD)                 \
  X(Player, Player, gPlayerPool, 3, 3, 2, 1, 1, CREATE_WORLD)                \
  X(Company, Company, gCompanyPool, 4, 2, 2, 1, 1, CREATE_WORLD)             \
  X(TrainCar, TrainCar, gTrainCarPool, 7, 50, 50, 0, 1, CREATE_WORLD)        \
  X(Building, Building, gBuildingPool, 8, 50, 20, 1, 1, CREATE_WORLD)        \
  X(SmokePuff, SmokePuff, gSmokePuffPool, 9, 50, 20, 1, 1, CREATE_WORLD)     \
  X(CellObjectNode, CellObjectNode, gCellObjectPool, 2, 100, 200, 0, 1, CREATE_WORLD) \
  X(CargoLoad, CargoLoad, gCargoLoadPool, 11, 100, 200, 0, 1, CREATE_WORLD)  \
  X(TrackOccupant, TrackOccupant, gTrackOccupantPool, 12, 100, 200, 0, 1, CREATE_WORLD) \
  X(TrackPiece, TrackPiece, gTrackPiecePool, 13, 100, 200, 0, 1, CREATE_WORLD) \
  X(CatchmentLink, CatchmentLink, gCatchmentLinkPool, 10, 100, 200, 0, 1, CREATE_WORLD) \
  X(City, City, gCityPool, 14, 10, 10, 1, 1, CREATE_WORLD)                   \
  X(SavedGroundCell, SavedGroundCell, gSavedGroundPool, 15, 100, 100, 0, 1, CREATE_WORLD) \
  X(NewsStory, NewsStory, gNewsStoryPool, 20, 20, 10, 1, 1, CREATE_WORLD)    \
  X(ScenarioEvent, ScenarioEvent, gScenarioEventPool, 21, 5, 5, 1, 1, CREATE_WORLD) \
  X(MergerVote, MergerVote, gMergerVotePool, 22, 5, 5, 1, 1, CREATE_WORLD)   \
  X(ChairmanshipVote, ChairmanshipVote, gChairmanshipVotePool, 23, 5, 5, 1, 1, CREATE_WORLD) \
  X(Territory, Territory, gTerritoryPool, 24, 3, 2, 1, 1, CREATE_WORLD)      \
  X(ScheduledCommand, GameCommandEntry, gScheduledCommandPool, 16, 10, 10, 1, 0, INIT_WORLD_ENGINE) \
  X(ParkedBatch, ParkedBatch, gParkedBatchPool, 25, 10, 10, 1, 0, INIT_WORLD_ENGINE) \
  X(PendingCommand, GameCommandEntry, gPendingCommandPool, 16, 10, 10, 1, 0, INIT_WORLD_ENGINE) \
  X(DelayedPacket, DelayedPacket, gDelayedPacketPool, 26, 1, 5, 1, 0, INIT_WORLD_ENGINE)

// The trailing dots swallow the columns this expansion has no use for. Every pool pointer starts
// null and stays so until CreateWorldPools reaches its row.
#define FVN_DEFINE_POOL(kind, type, pool, ...) RecordPool* pool = nullptr;
FVN_WORLD_POOLS(FVN_DEFINE_POOL)

const WorldPoolRow gWorldPoolTable[WORLD_POOL_COUNT] = {
#define FVN_POOL_ROW(kind, type, pool, typeId, initial, growth, ordered, lowest, maker) \
  {#kind, &pool, typeId, static_cast<i32>(sizeof(type)), initial, growth, ordered, lowest, POOL_MADE_BY_##maker},
    FVN_WORLD_POOLS(FVN_POOL_ROW)
};

// Without a pool the getter answers null, so lookups may be made before the pools exist or after
// they are gone.
#define FVN_GET_BY_ID(kind, type, pool, ...) \
  type* Get##kind(int id) { return pool ? static_cast<type*>(pool->Get(id)) : nullptr; }
FVN_WORLD_POOLS(FVN_GET_BY_ID)

#define FVN_GET_BY_INDEX(kind, type, pool) \
  type* Get##kind##ByIndex(int n) { return pool ? static_cast<type*>(pool->GetNth(n)) : nullptr; }
FVN_GET_BY_INDEX(City, City, gCityPool)
FVN_GET_BY_INDEX(Territory, Territory, gTerritoryPool)
FVN_GET_BY_INDEX(NewsStory, NewsStory, gNewsStoryPool)
FVN_GET_BY_INDEX(ScheduledCommand, GameCommandEntry, gScheduledCommandPool)
FVN_GET_BY_INDEX(ParkedBatch, ParkedBatch, gParkedBatchPool)
FVN_GET_BY_INDEX(PendingCommand, GameCommandEntry, gPendingCommandPool)
FVN_GET_BY_INDEX(DelayedPacket, DelayedPacket, gDelayedPacketPool)
FVN_GET_BY_INDEX(Train, Train, gTrainPool)
FVN_GET_BY_INDEX(ScenarioEvent, ScenarioEvent, gScenarioEventPool)
FVN_GET_BY_INDEX(Building, Building, gBuildingPool)
FVN_GET_BY_INDEX(Station, Station, gStationPool)
FVN_GET_BY_INDEX(Player, Player, gPlayerPool)
FVN_GET_BY_INDEX(Company, Company, gCompanyPool)
FVN_GET_BY_INDEX(MergerVote, MergerVote, gMergerVotePool)
FVN_GET_BY_INDEX(ChairmanshipVote, ChairmanshipVote, gChairmanshipVotePool)

namespace {
// Id 0 asks for the first record and a result of 0 ends the walk, so a caller can start with 0 and
// feed each result back in. Deleting the current record before asking for the next breaks that
// chain; fetch the next id first.
int NextInOrder(const RecordPool* pool, int id) {
  if (!pool) return 0;
  return id ? pool->GetNextId(id) : pool->GetFirstId();
}
}  // namespace

int GetNextTrainId(int id) { return NextInOrder(gTrainPool, id); }
int GetNextStationId(int id) { return NextInOrder(gStationPool, id); }
int GetNextBuildingId(int id) { return NextInOrder(gBuildingPool, id); }

// The lowest-id rule of the world's pools: every machine of a session hands out the same ids.
static i32 SessionIsOpen() { return gSessionOpen; }

// These serials only count up. A value remembered from earlier stops matching once the pools were
// made or destroyed, which shows that anything derived from their records is stale.
u32 gTrackHoldSerial = 0;
u32 gTrainCarChainSerial = 0;
// Moves when DeleteCargoLoad empties a car, so it tracks the link from car to load and not the
// number of loads.
u32 gCarLoadSerial = 0;

// Rows with lowestId hand over the function itself, not the present value of gSessionOpen, so the
// pool can ask again after a session opens or closes. The other rows pass null.
RecordPool* CreatePoolFromRow(const WorldPoolRow& row) {
  return new RecordPool(row.recordBytes, row.initialSlots, row.growth, row.typeId, row.ordered,
                        row.lowestId ? SessionIsOpen : nullptr);
}

void CreateWorldPools(PoolMaker maker) {
  for (const WorldPoolRow& row : gWorldPoolTable) {
    if (row.maker != maker) continue;
    // A pool left from before is replaced outright. The release steps of the Delete functions do
    // not run for its records, so whatever they must undo has to be done beforehand.
    delete *row.pool;
    *row.pool = CreatePoolFromRow(row);
  }
  ++gTrackHoldSerial;
  ++gTrainCarChainSerial;
}

void DestroyWorldPools(PoolMaker maker) {
  if (maker == POOL_MADE_BY_INIT_WORLD_ENGINE) {
    // The buffer pools own heap copies: free them with their entries.
    struct {
      // Pool and matching delete function are paired here because the pool alone cannot tell which
      // member of its entry owns the heap copy.
      RecordPool* pool;
      void (*remove)(int);
    } const buffers[] = {{gScheduledCommandPool, DeleteScheduledCommand},
                         {gParkedBatchPool, DeleteParkedBatch},
                         {gPendingCommandPool, DeletePendingCommand},
                         {gDelayedPacketPool, DeleteDelayedPacket}};
    for (const auto& buffer : buffers) {
      if (!buffer.pool) continue;
      // Starts again from the first id each time, since the entry just visited is gone. With
      // entries 3 and 5 it removes 3, then finds 5, then gets 0 and stops. The loop relies on each
      // remove call really freeing its id.
      for (int id = buffer.pool->GetFirstId(); id != 0; id = buffer.pool->GetFirstId()) buffer.remove(id);
    }
  }
  for (const WorldPoolRow& row : gWorldPoolTable) {
    if (row.maker != maker) continue;
    delete *row.pool;
    *row.pool = nullptr;
  }
  ++gTrackHoldSerial;
  ++gTrainCarChainSerial;
}

// --- Deletes ---------------------------------------------------------------

namespace {

// Runs the release step on a record in use, then frees its id.
template <typename T>
void DeleteReleasing(RecordPool* pool, int id, void (*release)(T*)) {
  // An id without a record, or a missing pool, makes the call a no-op, so deleting twice does
  // nothing the second time.
  T* record = pool ? static_cast<T*>(pool->Get(id)) : nullptr;
  if (!record) return;
  // Runs before the id is freed, so the release step can still reach the record through its pool.
  if (release) release(record);
  pool->Remove(id);
}

// Frees the heap copy a buffer entry owns, then the entry's id.
template <typename Entry>
void DeleteOwningEntry(RecordPool* pool, int id, u8* Entry::*copy) {
  // The pointer to member names the field that owns the copy, which lets one function serve entry
  // types with differently named buffers. The copy must go first: after Remove the entry may no
  // longer be read.
  Entry* entry = pool ? static_cast<Entry*>(pool->Get(id)) : nullptr;
  if (!entry) return;
  FreeAndClear(&(entry->*copy));
  pool->Remove(id);
}

// Takes an occupant node of the object off the cell, when the cell is on the current map.
void LeaveCell(i32 x, i32 y, u8 kind, int id) {
  // The grids can already be gone, or the position can lie off the current map; then there is no
  // cell to clean, and the caller still frees its record.
  if (!gMapCells || !IsCellOnMap(x, y)) return;
  RemoveCellObject(GetMapCell(x, y), kind, static_cast<u32>(id));
}

}  // namespace

void DeleteStation(int id) { DeleteReleasing(gStationPool, id, RemoveStation); }
void DeleteCity(int id) { DeleteReleasing(gCityPool, id, RemoveCityFromMap); }
void DeleteTerritory(int id) { DeleteReleasing(gTerritoryPool, id, ReleaseTerritory); }
void DeleteCompany(int id) { DeleteReleasing(gCompanyPool, id, UnlistCompany); }
void DeletePlayer(int id) { DeleteReleasing(gPlayerPool, id, RemovePlayer); }
void DeleteScenarioEvent(int id) { DeleteReleasing(gScenarioEventPool, id, ReleaseEvent); }
// The type is spelled out because it cannot be deduced from a null release step.
void DeleteMergerVote(int id) { DeleteReleasing<MergerVote>(gMergerVotePool, id, nullptr); }
void DeleteChairmanshipVote(int id) { DeleteReleasing<ChairmanshipVote>(gChairmanshipVotePool, id, nullptr); }
void DeleteTrackPiece(int id) { DeleteReleasing<TrackPiece>(gTrackPiecePool, id, nullptr); }
void DeleteTrackOccupant(int id) { DeleteReleasing<TrackOccupant>(gTrackOccupantPool, id, nullptr); }
void DeleteNewsStory(int id) { DeleteReleasing<NewsStory>(gNewsStoryPool, id, nullptr); }
void DeleteSavedGroundCell(int id) { DeleteReleasing<SavedGroundCell>(gSavedGroundPool, id, nullptr); }

void DeleteScheduledCommand(int id) { DeleteOwningEntry(gScheduledCommandPool, id, &GameCommandEntry::command); }
void DeletePendingCommand(int id) { DeleteOwningEntry(gPendingCommandPool, id, &GameCommandEntry::command); }
void DeleteParkedBatch(int id) { DeleteOwningEntry(gParkedBatchPool, id, &ParkedBatch::batch); }
void DeleteDelayedPacket(int id) { DeleteOwningEntry(gDelayedPacketPool, id, &DelayedPacket::data); }

// Returns 1 when a building was deleted and 0 when the id has no record, in which case nothing is
// demolished.
int DeleteBuilding(int id) {
  Building* building = GetBuilding(id);
  if (!building) return 0;
  DemolishBuilding(building, 0);
  gBuildingPool->Remove(id);
  return 1;
}

void DeleteCargoLoad(int id) {
  CargoLoad* load = GetCargoLoad(id);
  if (!load) return;
  // The release steps may reach the load through its pool: read its fields
  // afresh after each one.
  const u16 building = load->sourceBuilding;
  // Id 0 means no link. The second lookup covers a building that has been deleted while the load
  // still carries its id.
  if (building != 0) {
    if (Building* record = GetBuilding(building)) UnlinkLoadFromBuilding(record, id);
  }
  const u16 station = GetCargoLoad(id)->waitingStation;
  if (station != 0) {
    if (Station* record = GetStation(station)) UnlinkWaitingLoad(record, id);
  }
  if (GetCargoLoad(id)->sourceStation == 0) DetachLoadFromStation(id);
  const u16 carId = GetCargoLoad(id)->car;
  if (carId != 0) {
    TrainCar* car = GetTrainCar(carId);
    // The car is emptied only if it points back at this load. If load 9 names a car that now
    // carries load 12, deleting 9 leaves the car alone.
    if (car && car->load == id) {
      car->load = 0;
      ++gCarLoadSerial;
    }
  }
  gCargoLoadPool->Remove(id);
}

void DeleteSmokePuff(int id) {
  SmokePuff* puff = GetSmokePuff(id);
  if (!puff) return;
  // The cell's occupant node goes before the record, otherwise the cell would keep naming an id
  // that the pool may hand out again.
  LeaveCell(puff->cellX, puff->cellY, CELL_OBJECT_SMOKE, id);
  gSmokePuffPool->Remove(id);
}

void DeleteTrainCar(int id) {
  TrainCar* car = GetTrainCar(id);
  if (!car) return;
  // A car that is not on the map has no occupant node to take away, so its cell fields are not
  // used.
  if (car->onMap != 0) LeaveCell(car->cellX, car->cellY, CELL_OBJECT_CAR, id);
  ReleaseCarTypeImages(GetTrainCar(id));
  gTrainCarPool->Remove(id);
  ++gTrainCarChainSerial;
}

// --- Active lists ----------------------------------------------------------

namespace {

// The list's count read clamped to 0..capacity: a loaded block brings its own.
template <int capacity>
int ListCount(const IdList<capacity>& list) {
  // A negative count reads as 0 and one above capacity as capacity, so the loops below cannot run
  // outside the array.
  const i32 count = list.count;
  return count < 0 ? 0 : (count > capacity ? capacity : count);
}

template <int capacity>
int ListEntry(const IdList<capacity>& list, int n) {
  // A position outside the list yields 0, the value that stands for no id throughout these
  // functions.
  if (n < 0 || n >= ListCount(list)) return 0;
  return list.ids[n];
}

template <int capacity>
bool ListAdd(IdList<capacity>& list, int id) {
  const int count = ListCount(list);
  // A full list refuses the id and stays unchanged, so callers need to look at the result. An id
  // already present is not searched for and would be stored a second time.
  if (count >= capacity) return false;
  list.ids[count] = static_cast<u16>(id);
  list.count = count + 1;
  return true;
}

template <int capacity>
void ListRemove(IdList<capacity>& list, int id) {
  const int count = ListCount(list);
  for (int i = 0; i < count; ++i) {
    if (list.ids[i] != id) continue;
    // Closes the gap and keeps the order of the rest. Removing 7 from 4, 7, 9 moves 9 down and
    // sets the count to 2; the old 9 in the third place is then beyond the count and ignored. Only
    // the first match is removed.
    for (int j = i; j + 1 < count; ++j) list.ids[j] = list.ids[j + 1];
    list.count = count - 1;
    return;
  }
}

}  // namespace

int CountActiveCompanies() { return ListCount(gGameState.gActiveCompanies); }
Company* GetActiveCompany(int n) { return GetCompany(ListEntry(gGameState.gActiveCompanies, n)); }
bool AddActiveCompany(int id) { return ListAdd(gGameState.gActiveCompanies, id); }
void RemoveActiveCompany(int id) { ListRemove(gGameState.gActiveCompanies, id); }

int CountActivePlayers() { return ListCount(gGameState.gActivePlayers); }
Player* GetActivePlayer(int n) { return GetPlayer(ListEntry(gGameState.gActivePlayers, n)); }
bool AddActivePlayer(int id) { return ListAdd(gGameState.gActivePlayers, id); }
void RemoveActivePlayer(int id) { ListRemove(gGameState.gActivePlayers, id); }

// Taken as the pool's total less the length of the active list, so it is right only while that
// list names existing players, each once.
int CountInactivePlayers() { return (gPlayerPool ? gPlayerPool->GetCount() : 0) - CountActivePlayers(); }

// Picks by the player's own active field, whereas CountInactivePlayers goes by the list, so the
// two must be changed together. For n = 1 with player 2 active and 3 and 5 inactive, 2 is skipped,
// 3 lowers n to 0 and 5 is returned. Past the last one the result is null.
Player* GetInactivePlayer(int n) {
  if (!gPlayerPool || n < 0) return nullptr;
  for (int id = gPlayerPool->GetFirstId(); id != 0; id = gPlayerPool->GetNextId(id)) {
    Player* player = GetPlayer(id);
    if (player->active != 0) continue;
    if (n-- == 0) return player;
  }
  return nullptr;
}

// --- Local ids and selections ----------------------------------------------

i32 gLocalPlayerId = 0;
// In this and the ids below, 0 or less means none. They are not cleared by the Delete functions
// here, so the getters look the record up afresh on each call.
i32 gLocalCompanyId = 0;
i32 gSelectedStationId = 0;
i32 gSelectedTrainId = 0;
i32 gSelectedCompanyId = 0;
i32 gSelectedPlayerId = 0;

Player* GetLocalPlayer() { return gLocalPlayerId > 0 ? GetPlayer(gLocalPlayerId) : nullptr; }
Company* GetLocalCompany() { return gLocalCompanyId > 0 ? GetCompany(gLocalCompanyId) : nullptr; }
Station* GetSelectedStation() { return gSelectedStationId > 0 ? GetStation(gSelectedStationId) : nullptr; }
Train* GetSelectedTrain() { return gSelectedTrainId > 0 ? GetTrain(gSelectedTrainId) : nullptr; }
Company* GetSelectedCompany() { return gSelectedCompanyId > 0 ? GetCompany(gSelectedCompanyId) : nullptr; }
Player* GetSelectedPlayer() { return gSelectedPlayerId > 0 ? GetPlayer(gSelectedPlayerId) : nullptr; }
