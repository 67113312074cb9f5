// The pool table, the accessors, the deletes and the active lists.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sim/game_state.h"
#include "sim/votes.h"
#include "world/map_cell.h"
#include "world_fakes.h"
#include "world/world_pools.h"

namespace {

// Checks the record pools on a fresh 8 by 6 world for each fixture test: how they are made, how
// ids are reused, what the getters answer, what the deletes release and how the active lists keep
// their bounds. Tables of expected rows, getters and delete cases let one loop put many pools
// through the same steps. Deletes are judged by the gFakeCalls log together with whether the id is
// still in use. The list tests also write counts straight into gGameState, to try values that
// adding ids would not produce. Two tests stand outside the fixture and build no world.
class WorldPools : public ::testing::Test {
 protected:
  void SetUp() override { MakeTestWorld(8, 6); }
  void TearDown() override { DestroyTestWorld(); }
};

struct ExpectedRow {
  const char* kind;
  u32 typeId;
  i32 bytes;  // the saved size; 0 for the buffer pools, whose entries hold real pointers
  u32 initial, growth, ordered, lowest;
  PoolMaker maker;
};

constexpr PoolMaker W = POOL_MADE_BY_CREATE_WORLD;
constexpr PoolMaker E = POOL_MADE_BY_INIT_WORLD_ENGINE;

// The order must be that of gWorldPoolTable, because rows are compared by index: first the 19
// saved pools, then the four buffer pools. Type ids are no unique key, since ScheduledCommand and
// PendingCommand both have 16.
const ExpectedRow kExpected[WORLD_POOL_COUNT] = {
    {"Station", 5, 1223, 30, 10, 1, 1, W},
    {"Train", 1, 333, 50, 10, 1, 1, W},
    {"Player", 3, 1398, 3, 2, 1, 1, W},
    {"Company", 4, 20102, 2, 2, 1, 1, W},
    {"TrainCar", 7, 79, 50, 50, 0, 1, W},
    {"Building", 8, 159, 50, 20, 1, 1, W},
    {"SmokePuff", 9, 35, 50, 20, 1, 1, W},
    {"CellObjectNode", 2, 7, 100, 200, 0, 1, W},
    {"CargoLoad", 11, 21, 100, 200, 0, 1, W},
    {"TrackOccupant", 12, 5, 100, 200, 0, 1, W},
    {"TrackPiece", 13, 36, 100, 200, 0, 1, W},
    {"CatchmentLink", 10, 14, 100, 200, 0, 1, W},
    {"City", 14, 180, 10, 10, 1, 1, W},
    {"SavedGroundCell", 15, 7, 100, 100, 0, 1, W},
    {"NewsStory", 20, 377, 20, 10, 1, 1, W},
    {"ScenarioEvent", 21, 866, 5, 5, 1, 1, W},
    {"MergerVote", 22, static_cast<i32>(sizeof(MergerVote)), 5, 5, 1, 1, W},  // memory only: answers by player id
    {"ChairmanshipVote", 23, static_cast<i32>(sizeof(ChairmanshipVote)), 5, 5, 1, 1, W},
    {"Territory", 24, 788, 3, 2, 1, 1, W},
    {"ScheduledCommand", 16, 0, 10, 10, 1, 0, E},
    {"ParkedBatch", 25, 0, 10, 10, 1, 0, E},
    {"PendingCommand", 16, 0, 10, 10, 1, 0, E},
    {"DelayedPacket", 26, 0, 1, 5, 1, 0, E},
};

TEST_F(WorldPools, TableMatchesEveryPoolAndMakesPoolsAsItsRowsSay) {
  const i32 pointer = static_cast<i32>(sizeof(void*));
  // Buffer records hold real pointers, so their sizes depend on the platform: 8, 16, 8 and 24
  // bytes with 8-byte pointers, 4, 8, 4 and 16 with 4-byte ones.
  const i32 bufferBytes[] = {pointer, 2 * pointer, pointer, 2 * pointer + 8};
  for (int i = 0; i < WORLD_POOL_COUNT; ++i) {
    const WorldPoolRow& row = gWorldPoolTable[i];
    const ExpectedRow& want = kExpected[i];
    SCOPED_TRACE(want.kind);
    EXPECT_STREQ(row.kind, want.kind);
    EXPECT_EQ(row.typeId, want.typeId);
    // Buffer rows are looked up from the end of the saved ones: ParkedBatch, row 20, takes
    // bufferBytes[1].
    EXPECT_EQ(row.recordBytes, i < WORLD_SAVED_POOL_COUNT ? want.bytes : bufferBytes[i - WORLD_SAVED_POOL_COUNT]);
    EXPECT_EQ(row.initialSlots, want.initial);
    EXPECT_EQ(row.growth, want.growth);
    EXPECT_EQ(row.ordered, want.ordered);
    EXPECT_EQ(row.lowestId, want.lowest);
    EXPECT_EQ(row.maker, want.maker);
    // The row holds the address of the global pool pointer, so this is the pool the fixture has
    // just made, and the checks below compare it with its own row.
    RecordPool* pool = *row.pool;
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetRecordSize(), row.recordBytes);
    EXPECT_EQ(pool->GetTypeId(), want.typeId);
    EXPECT_EQ(pool->GetCapacity(), want.initial);
    EXPECT_EQ(pool->GetGrowthStep(), want.growth);
    EXPECT_EQ(pool->IsOrdered(), static_cast<int>(want.ordered));
  }
}

TEST_F(WorldPools, LowestIdRuleFollowsTheRowInASession) {
  // A world pool hands out the lowest free id in a session; a buffer pool the next one.
  for (RecordPool* pool : {gCityPool, gScheduledCommandPool}) {
    // Two ids are handed out and the first is given back, which leaves a free id below one in use.
    const int a = pool->Add(nullptr);
    pool->Add(nullptr);
    pool->Remove(a);
    // Raised only around the Add under test, because the choice of id depends on it.
    gSessionOpen = 1;
    const int next = pool->Add(nullptr);
    gSessionOpen = 0;
    // One check serves both pools: the city pool must give the freed id again and the scheduled
    // command pool must not, so the two sides are both true or both false.
    EXPECT_EQ(next == a, pool == gCityPool);
  }
}

// Every getter by id and by position, with its pool.
struct Getter {
  // The address of the global rather than the pool itself, as each test's world makes its pools
  // anew.
  RecordPool** pool;
  std::function<void*(int)> byId;
  std::function<void*(int)> byIndex;  // empty for unordered pools
};

// The functions return different record types, which convert to void pointers here. A nullptr
// entry makes an empty function, which the test takes as "no getter by position".
std::vector<Getter> AllGetters() {
  return {
      {&gStationPool, GetStation, GetStationByIndex},
      {&gTrainPool, GetTrain, GetTrainByIndex},
      {&gPlayerPool, GetPlayer, GetPlayerByIndex},
      {&gCompanyPool, GetCompany, GetCompanyByIndex},
      {&gTrainCarPool, GetTrainCar, nullptr},
      {&gBuildingPool, GetBuilding, GetBuildingByIndex},
      {&gSmokePuffPool, GetSmokePuff, nullptr},
      {&gCellObjectPool, GetCellObjectNode, nullptr},
      {&gCargoLoadPool, GetCargoLoad, nullptr},
      {&gTrackOccupantPool, GetTrackOccupant, nullptr},
      {&gTrackPiecePool, GetTrackPiece, nullptr},
      {&gCatchmentLinkPool, GetCatchmentLink, nullptr},
      {&gCityPool, GetCity, GetCityByIndex},
      {&gSavedGroundPool, GetSavedGroundCell, nullptr},
      {&gNewsStoryPool, GetNewsStory, GetNewsStoryByIndex},
      {&gScenarioEventPool, GetScenarioEvent, GetScenarioEventByIndex},
      {&gMergerVotePool, GetMergerVote, GetMergerVoteByIndex},
      {&gChairmanshipVotePool, GetChairmanshipVote, GetChairmanshipVoteByIndex},
      {&gTerritoryPool, GetTerritory, GetTerritoryByIndex},
      {&gScheduledCommandPool, GetScheduledCommand, GetScheduledCommandByIndex},
      {&gParkedBatchPool, GetParkedBatch, GetParkedBatchByIndex},
      {&gPendingCommandPool, GetPendingCommand, GetPendingCommandByIndex},
      {&gDelayedPacketPool, GetDelayedPacket, GetDelayedPacketByIndex},
  };
}

TEST_F(WorldPools, GettersGiveRecordsInUseAndNothingElse) {
  const std::vector<Getter> getters = AllGetters();
  // One entry for each of the 23 pools; a new pool needs a line here as well as in kExpected.
  ASSERT_EQ(getters.size(), 23u);
  int ordered = 0;
  for (const Getter& getter : getters) {
    RecordPool* pool = *getter.pool;
    SCOPED_TRACE(pool->GetTypeId());
    const int first = pool->Add(nullptr);
    const int second = pool->Add(nullptr);
    // With the first record gone, the second must be found at position 0 further down: positions
    // count records in use, not slots.
    pool->Remove(first);
    EXPECT_EQ(getter.byId(second), pool->Get(second));
    EXPECT_NE(getter.byId(second), nullptr);
    EXPECT_EQ(getter.byId(0), nullptr);
    EXPECT_EQ(getter.byId(first), nullptr);  // freed
    // An id equal to the capacity and a negative id must both answer null.
    EXPECT_EQ(getter.byId(static_cast<int>(pool->GetCapacity())), nullptr);
    EXPECT_EQ(getter.byId(-1), nullptr);
    if (getter.byIndex) {
      ++ordered;
      // Whatever id the third record gets, it must follow the second by position.
      const int third = pool->Add(nullptr);
      EXPECT_EQ(getter.byIndex(0), pool->Get(second));
      EXPECT_EQ(getter.byIndex(1), pool->Get(third));
      EXPECT_EQ(getter.byIndex(2), nullptr);
    }
  }
  // Sixteen pools are marked ordered in kExpected, but smoke puffs have no getter by position,
  // which leaves 15.
  EXPECT_EQ(ordered, 15);
}

TEST(WorldPoolsBeforeAWorld, GettersAndDeletesWithoutPoolsDoNothing) {
  // By default GoogleTest runs the fixture's tests first, so worlds have already come and gone by
  // now. The pointer therefore has to be null again after DestroyWorldPools, not just before the
  // first world.
  EXPECT_EQ(gStationPool, nullptr);
  EXPECT_EQ(GetStation(1), nullptr);
  EXPECT_EQ(GetCityByIndex(0), nullptr);
  DeleteCargoLoad(1);
  // The 0 reports that nothing was deleted.
  EXPECT_EQ(DeleteBuilding(1), 0);
  EXPECT_EQ(GetInactivePlayer(0), nullptr);
}

// --- Deletes ----------------------------------------------------------------

struct DeleteCase {
  const char* name;
  RecordPool** pool;
  std::function<void(int)> remove;
  std::vector<std::string> calls;  // for a live id; "#" stands for the id
};

// Puts the live id in place of the first "#" of each call: with id 2, "RemoveStation:#" becomes
// "RemoveStation:2". An entry without the sign, such as "removeStation:0", is kept as it is.
std::vector<std::string> WithId(const std::vector<std::string>& calls, int id) {
  std::vector<std::string> out;
  for (std::string call : calls) {
    const size_t hash = call.find('#');
    if (hash != std::string::npos) call.replace(hash, 1, std::to_string(id));
    out.push_back(call);
  }
  return out;
}

TEST_F(WorldPools, EveryDeleteReleasesThenFreesAndIgnoresIdZeroAndFreeIds) {
  // Records are added without contents, so a cargo load names no building, waiting station or car
  // and logs its detaching alone. An empty list means that the delete calls none of the recorded
  // operations. Trains, cell object nodes and catchment links have no row.
  const std::vector<DeleteCase> cases = {
      {"Station", &gStationPool, DeleteStation, {"RemoveStation:#"}},
      {"Building", &gBuildingPool, [](int id) { DeleteBuilding(id); }, {"DemolishBuilding:#", "removeStation:0"}},
      {"City", &gCityPool, DeleteCity, {"RemoveCityFromMap:#"}},
      {"Territory", &gTerritoryPool, DeleteTerritory, {}},
      {"Company", &gCompanyPool, DeleteCompany, {"UnlistCompany:#"}},
      {"Player", &gPlayerPool, DeletePlayer, {"RemovePlayer:#"}},
      {"ScenarioEvent", &gScenarioEventPool, DeleteScenarioEvent, {"ReleaseEvent:#"}},
      {"CargoLoad", &gCargoLoadPool, DeleteCargoLoad, {"DetachLoadFromStation:#"}},
      {"SmokePuff", &gSmokePuffPool, DeleteSmokePuff, {}},
      {"TrainCar", &gTrainCarPool, DeleteTrainCar, {"ReleaseCarTypeImages:#"}},
      {"ScheduledCommand", &gScheduledCommandPool, DeleteScheduledCommand, {}},
      {"PendingCommand", &gPendingCommandPool, DeletePendingCommand, {}},
      {"ParkedBatch", &gParkedBatchPool, DeleteParkedBatch, {}},
      {"DelayedPacket", &gDelayedPacketPool, DeleteDelayedPacket, {}},
      {"MergerVote", &gMergerVotePool, DeleteMergerVote, {}},
      {"ChairmanshipVote", &gChairmanshipVotePool, DeleteChairmanshipVote, {}},
      {"TrackPiece", &gTrackPiecePool, DeleteTrackPiece, {}},
      {"TrackOccupant", &gTrackOccupantPool, DeleteTrackOccupant, {}},
      {"NewsStory", &gNewsStoryPool, DeleteNewsStory, {}},
      {"SavedGroundCell", &gSavedGroundPool, DeleteSavedGroundCell, {}},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordPool* pool = *c.pool;
    const int freed = pool->Add(nullptr);
    const int live = pool->Add(nullptr);
    pool->Remove(freed);
    gFakeCalls.clear();
    c.remove(0);
    c.remove(freed);
    // Past the last slot, so this id cannot be in use.
    c.remove(static_cast<int>(pool->GetCapacity()) + 3);
    EXPECT_TRUE(gFakeCalls.empty());
    // The three ignored deletes must have left the live record alone.
    EXPECT_EQ(pool->GetCount(), 1);
    c.remove(live);
    // This also proves the order. A fake that is handed a record finds its id only while the
    // record is in use, so a delete that freed first would log -1.
    EXPECT_EQ(gFakeCalls, WithId(c.calls, live));
    EXPECT_FALSE(pool->IsUsed(live));
  }
}

TEST_F(WorldPools, BufferDeletesFreeTheirOwnedCopies) {
  // LeakSanitizer reports any copy that is not freed.
  const int scheduled = gScheduledCommandPool->Add(nullptr);
  // The entry takes over the block. The test does not free it, so the delete has to.
  GetScheduledCommand(scheduled)->command = static_cast<u8*>(malloc(14));
  const int batch = gParkedBatchPool->Add(nullptr);
  GetParkedBatch(batch)->batch = static_cast<u8*>(malloc(40));
  const int packet = gDelayedPacketPool->Add(nullptr);
  GetDelayedPacket(packet)->data = static_cast<u8*>(malloc(9));
  const int pending = gPendingCommandPool->Add(nullptr);  // holds no copy
  DeleteScheduledCommand(scheduled);
  DeleteParkedBatch(batch);
  DeleteDelayedPacket(packet);
  DeletePendingCommand(pending);
  // No count can be negative, so a sum of 0 means that all four pools are empty.
  EXPECT_EQ(gScheduledCommandPool->GetCount() + gParkedBatchPool->GetCount() + gDelayedPacketPool->GetCount() +
                gPendingCommandPool->GetCount(),
            0);
  // Entries left at shutdown are freed with their pools.
  GetPendingCommand(gPendingCommandPool->Add(nullptr))->command = static_cast<u8*>(malloc(14));
}

TEST_F(WorldPools, DeleteCargoLoadRunsItsFourStepsInOrder) {
  const int building = gBuildingPool->Add(nullptr);
  const int station = gStationPool->Add(nullptr);
  const int car = gTrainCarPool->Add(nullptr);
  const int id = gCargoLoadPool->Add(nullptr);
  CargoLoad* load = GetCargoLoad(id);
  // The load names a building, a waiting station and a car, so each of these steps has something
  // to do. sourceStation stays 0, which is what brings in the detaching as well.
  load->sourceBuilding = static_cast<u16>(building);
  load->waitingStation = static_cast<u16>(station);
  load->car = static_cast<u16>(car);
  GetTrainCar(car)->load = id;
  gFakeCalls.clear();
  DeleteCargoLoad(id);
  const std::vector<std::string> want = {
      "UnlinkLoadFromBuilding:" + std::to_string(building), "load:" + std::to_string(id),
      "UnlinkWaitingLoad:" + std::to_string(station),      "load:" + std::to_string(id),
      "DetachLoadFromStation:" + std::to_string(id),
  };
  EXPECT_EQ(gFakeCalls, want);
  // Clearing the car calls no fake, so it shows only in the car's own field.
  EXPECT_EQ(GetTrainCar(car)->load, 0);
  EXPECT_FALSE(gCargoLoadPool->IsUsed(id));
}

TEST_F(WorldPools, DeleteCargoLoadClearsTheCarOnlyWhileTheCarCarriesIt) {
  const int car = gTrainCarPool->Add(nullptr);
  const int id = gCargoLoadPool->Add(nullptr);
  const int other = gCargoLoadPool->Add(nullptr);
  CargoLoad* load = GetCargoLoad(id);
  load->car = static_cast<u16>(car);
  load->sourceStation = 4;  // picked up once: no detaching
  // The load still names the car, but the car names another load. Clearing the field without
  // comparing would lose that other load.
  GetTrainCar(car)->load = other;
  gFakeCalls.clear();
  DeleteCargoLoad(id);
  // No building or waiting station is set and sourceStation is not 0, so none of the three logged
  // steps applies.
  EXPECT_TRUE(gFakeCalls.empty());
  EXPECT_EQ(GetTrainCar(car)->load, other);
}

TEST_F(WorldPools, CarsAndPuffsLeaveTheirCells) {
  const int car = gTrainCarPool->Add(nullptr);
  const int puff = gSmokePuffPool->Add(nullptr);
  const int idle = gTrainCarPool->Add(nullptr);
  TrainCar* placed = GetTrainCar(car);
  placed->cellX = 3;
  placed->cellY = 2;
  // This flag, not the coordinates, decides whether deleting a car takes its node off the cell;
  // the idle car has the same coordinates without it.
  placed->onMap = 1;
  GetTrainCar(idle)->cellX = 3;
  GetTrainCar(idle)->cellY = 2;  // not placed: its node stays
  SmokePuff* smoke = GetSmokePuff(puff);
  smoke->cellX = 3;
  smoke->cellY = 2;
  MapCell* cell = GetMapCell(3, 2);
  // The three nodes share one cell. Car and puff ids come from separate pools and may be equal, so
  // a node is told apart by its kind together with its id.
  AddCellObject(cell, CELL_OBJECT_CAR, static_cast<u32>(car));
  AddCellObject(cell, CELL_OBJECT_CAR, static_cast<u32>(idle));
  AddCellObject(cell, CELL_OBJECT_SMOKE, static_cast<u32>(puff));
  DeleteTrainCar(car);
  DeleteTrainCar(idle);
  DeleteSmokePuff(puff);
  EXPECT_FALSE(HasCellObject(cell, CELL_OBJECT_CAR, static_cast<u32>(car)));
  EXPECT_TRUE(HasCellObject(cell, CELL_OBJECT_CAR, static_cast<u32>(idle)));
  EXPECT_FALSE(HasCellObject(cell, CELL_OBJECT_SMOKE, static_cast<u32>(puff)));
  // A puff whose cell lies off the map is freed without touching any cell.
  const int stray = gSmokePuffPool->Add(nullptr);
  // The test map is 8 cells wide, so no cell has this column.
  GetSmokePuff(stray)->cellX = 900;
  DeleteSmokePuff(stray);
  EXPECT_FALSE(gSmokePuffPool->IsUsed(stray));
}

// --- Active lists -------------------------------------------------------------

TEST_F(WorldPools, ActiveCompaniesStopAt36AndLeaveThePlayerListAlone) {
  std::vector<int> ids;
  for (int i = 0; i < 36; ++i) {
    ids.push_back(gCompanyPool->Add(nullptr));
    ASSERT_TRUE(AddActiveCompany(ids.back()));
  }
  // Non-zero contents, so that an overwrite with zeros would show too.
  gGameState.gActivePlayers.count = 1;
  gGameState.gActivePlayers.ids[0] = 0x7777;
  // A copy of the 68 bytes at offsets 653 to 720 of the game state, where the player list lies. A
  // 37th company id written into that range would differ from it.
  u8 before[721 - 653];
  memcpy(before, reinterpret_cast<u8*>(&gGameState) + 653, sizeof before);
  // The pool still has room for a 37th company; it is the active list that refuses it.
  EXPECT_FALSE(AddActiveCompany(gCompanyPool->Add(nullptr)));
  EXPECT_EQ(CountActiveCompanies(), 36);
  EXPECT_EQ(memcmp(before, reinterpret_cast<u8*>(&gGameState) + 653, sizeof before), 0);
  // Index 35 is the last of the 36 entries, and 36 is already past the end.
  EXPECT_EQ(GetActiveCompany(35), GetCompany(ids[35]));
  EXPECT_EQ(GetActiveCompany(36), nullptr);
}

TEST_F(WorldPools, RemovingAnIdListedTwiceTakesOnlyTheFirst) {
  // Adding does not look for duplicates, so 4 is listed twice. Removing it once turns 4, 9, 4, 2
  // into 9, 4, 2: the rest moves down and keeps its order.
  for (int id : {4, 9, 4, 2}) AddActivePlayer(id);
  RemoveActivePlayer(4);
  EXPECT_EQ(CountActivePlayers(), 3);
  EXPECT_EQ(static_cast<u16>(gGameState.gActivePlayers.ids[0]), 9);
  EXPECT_EQ(gGameState.gActivePlayers.ids[1], 4);
  EXPECT_EQ(gGameState.gActivePlayers.ids[2], 2);
  RemoveActivePlayer(5);  // not listed
  EXPECT_EQ(CountActivePlayers(), 3);
  // Three ids are left, so 29 more fill the list to its 32 places and the next one is refused.
  for (int i = 0; i < 29; ++i) AddActivePlayer(1);
  EXPECT_FALSE(AddActivePlayer(1));
  EXPECT_EQ(CountActivePlayers(), 32);
}

TEST_F(WorldPools, LoadedCountsAreReadWithinTheCapacity) {
  // Counts out of range in both directions: 5000 is read as the capacity of 36, and -3 as 0.
  gGameState.gActiveCompanies.count = 5000;
  gGameState.gActivePlayers.count = -3;
  EXPECT_EQ(CountActiveCompanies(), 36);
  EXPECT_EQ(CountActivePlayers(), 0);
  // The company list counts as full and refuses. The player list counts as empty, so the same kind
  // of add succeeds and leaves a count of 1, not -2.
  EXPECT_FALSE(AddActiveCompany(1));
  EXPECT_TRUE(AddActivePlayer(1));
  EXPECT_EQ(CountActivePlayers(), 1);
  for (int i = 0; i < 36; ++i) gGameState.gActiveCompanies.ids[i] = static_cast<u16>(i + 1);
  RemoveActiveCompany(99);  // not listed: the loaded count stays
  EXPECT_EQ(gGameState.gActiveCompanies.count, 5000);
  // Kept to show that the removal below does not reach the player list, as a shift over 5000
  // entries could.
  const u16 playerCount = static_cast<u16>(gGameState.gActivePlayers.count);
  // Id 1 is the first of 1 to 36, so 35 ids move down and 36 ends up at index 34. The new count is
  // 35, taken from the capacity and not from 5000.
  RemoveActiveCompany(1);  // shifts within the 36 entries only
  EXPECT_EQ(CountActiveCompanies(), 35);
  EXPECT_EQ(gGameState.gActiveCompanies.ids[34], 36);
  EXPECT_EQ(gGameState.gActivePlayers.count, playerCount);
}

TEST_F(WorldPools, InactivePlayersAreCountedAndWalkedInPoolOrder) {
  const int first = gPlayerPool->Add(nullptr);
  const int second = gPlayerPool->Add(nullptr);
  const int third = gPlayerPool->Add(nullptr);
  // The middle player gets both marks of an active one, the flag and the list entry. The walk must
  // step over it, so inactive position 1 is the third player.
  GetPlayer(second)->active = 1;
  AddActivePlayer(second);
  EXPECT_EQ(CountInactivePlayers(), 2);
  EXPECT_EQ(GetInactivePlayer(0), GetPlayer(first));
  EXPECT_EQ(GetInactivePlayer(1), GetPlayer(third));
  EXPECT_EQ(GetInactivePlayer(2), nullptr);
}

TEST_F(WorldPools, SelectionGettersNeedAPositiveId) {
  const int company = gCompanyPool->Add(nullptr);
  const int train = gTrainPool->Add(nullptr);
  // Both 0 and -1 stand for no selection, and both must give null in each of the six getters.
  for (i32 none : {0, -1}) {
    gLocalCompanyId = gSelectedTrainId = gLocalPlayerId = gSelectedStationId = none;
    gSelectedCompanyId = gSelectedPlayerId = none;
    EXPECT_EQ(GetLocalCompany(), nullptr);
    EXPECT_EQ(GetSelectedTrain(), nullptr);
    EXPECT_EQ(GetLocalPlayer(), nullptr);
    EXPECT_EQ(GetSelectedStation(), nullptr);
    EXPECT_EQ(GetSelectedCompany(), nullptr);
    EXPECT_EQ(GetSelectedPlayer(), nullptr);
  }
  gLocalCompanyId = gSelectedCompanyId = company;
  gSelectedTrainId = train;
  EXPECT_EQ(GetLocalCompany(), GetCompany(company));
  EXPECT_EQ(GetSelectedCompany(), GetCompany(company));
  EXPECT_EQ(GetSelectedTrain(), GetTrain(train));
  // These ids are globals that MakeTestWorld does not itself reset, so they are cleared here and
  // do not name records of a destroyed world.
  gLocalCompanyId = gSelectedCompanyId = gSelectedTrainId = 0;
}

TEST(FreeAndClear, FreesAndNullsAHeldBlockAndLeavesNullAlone) {
  char* text = static_cast<char*>(malloc(12));
  // Takes the address of the pointer so that it can null the caller's variable. The second call
  // then finds null and must leave it so.
  FreeAndClear(&text);
  EXPECT_EQ(text, nullptr);
  FreeAndClear(&text);
  EXPECT_EQ(text, nullptr);
}

}  // namespace
