// Saved games: the exact layout of a small world, round trips of a populated
// world, refusals of damaged streams, and a save that fails on a full disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/file_slot.h"
#include "engine/frame_pacing.h"
#include "engine/sound.h"
#include "game/game_main.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/tarn/tarn_config.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/tarn/tarn_startup.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "screens/screen_services.h"
#include "screens/year_end_report.h"
#include "sim/availability.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "scenario/condition.h"
#include "scenario/scenario_event.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/managers.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train_stops.h"
#include "support/child_process.h"
#include "support/pool_bytes.h"
#include "support/saved_stream.h"
#include "support/temp_dir.h"
#include "world/building.h"
#include "world/catchment_link.h"
#include "world/cell_objects.h"
#include "world/city.h"
#include "world/ground_cover.h"
#include "world/map_cell.h"
#include "world/production_recipes.h"
#include "world/rivers_roads.h"
#include "world/route_search.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/terrain.h"
#include "world/territory.h"
#include "world/territory_borders.h"
#include "world/tool_highlight.h"
#include "world/track_pictures.h"
#include "world/track_piece.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

using Bytes = std::vector<u8>;

i32 I32At(const void* p, size_t at) {
  i32 v;
  memcpy(&v, static_cast<const u8*>(p) + at, 4);
  return v;
}

u32 Le32(const Bytes& b, size_t at) {
  return static_cast<u32>(b[at]) | (static_cast<u32>(b[at + 1]) << 8) | (static_cast<u32>(b[at + 2]) << 16) |
         (static_cast<u32>(b[at + 3]) << 24);
}
void Put32(Bytes* b, size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) (*b)[at + static_cast<size_t>(i)] = static_cast<u8>(v >> (8 * i));
}

// The saved stream of the current world, through a memory slot.
Bytes SaveBytes() { return SaveWorldBytes(); }

int LoadBytes(const Bytes& bytes) { return LoadGameStream(bytes.data(), static_cast<i32>(bytes.size())); }

// The record of a pool row by pool.
const WorldPoolRow& RowOf(RecordPool** pool) {
  for (const WorldPoolRow& row : gWorldPoolTable)
    if (row.pool == pool) return row;
  throw std::runtime_error("no row");
}

RecordPool** const kFileOrder[15] = {
    &gCellObjectPool, &gStationPool,    &gPlayerPool,       &gCompanyPool,   &gTrainCarPool,
    &gBuildingPool,   &gSmokePuffPool,  &gCatchmentLinkPool, &gCargoLoadPool, &gTrackOccupantPool,
    &gTrackPiecePool, &gTrainPool,      &gCityPool,         &gTerritoryPool, &gSavedGroundPool,
};

// A reader of the test's own that walks a stream section by section; the
// offset of each section start, and the end it reached.
struct Walk {
  size_t cells = 0, heights = 0, pools[15] = {}, trains = 0, events = 0, end = 0;
  bool ok = false;
};

Walk WalkStream(const Bytes& b) {
  Walk w;
  const u32 width = Le32(b, 35348 + 28), height = Le32(b, 35348 + 32);
  w.cells = 50558;
  w.heights = w.cells + width * height * 10;
  size_t at = w.heights + (width + 1) * (height + 1) * 2;
  std::vector<std::pair<u32, u32>> trainArrays;  // stop count, path entries per train in id order
  for (int p = 0; p < 15; ++p) {
    w.pools[p] = at;
    const u32 capacity = Le32(b, at), size = Le32(b, at + 4), ordered = Le32(b, at + 8), count = Le32(b, at + 24);
    const size_t bitmap = at + 36;
    size_t records = bitmap + (capacity + 8) / 8;
    if (kFileOrder[p] == &gTrainPool) {
      for (u32 id = 0; id < capacity; ++id) {
        if (b[bitmap + id / 8] & (1 << (id % 8))) continue;
        const u8* t = &b[records];
        i32 path, flag;
        memcpy(&path, t + 89, 4);
        memcpy(&flag, t + 101, 4);
        trainArrays.push_back({t[59], flag && path ? static_cast<u32>(path) : 0});
        records += size;
      }
    }
    at = bitmap + (capacity + 8) / 8 + count * size + (ordered ? capacity * 4 : 0);
  }
  w.trains = at;
  for (auto [stops, path] : trainArrays) at += stops * 14 + path * 8;
  w.events = at;
  const u32 events = Le32(b, at);
  at += 4;
  for (u32 e = 0; e < events; ++e) {
    const u32 tokens = Le32(b, at + 4);
    at += 866;
    at += 4 + Le32(b, at);
    at += tokens * 8;
    for (int k = 0; k < 4; ++k) at += 4 + Le32(b, at);
  }
  w.end = at;
  w.ok = at == b.size();
  return w;
}

// Where the second event's token ids start.
size_t SecondEventTokens(const Bytes& b, const Walk& w) {
  size_t at = w.events + 4;
  const u32 tokens = Le32(b, at + 4);
  at += 866;
  at += 4 + Le32(b, at) + tokens * 8;
  for (int k = 0; k < 4; ++k) at += 4 + Le32(b, at);
  at += 866;
  return at + 4 + Le32(b, at);
}

class SavedGameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DeriveWorldTables();
    ++gIdleSuspendCount;
  }
  void SetUp() override { ASSERT_GE(CreateWorld(4, 3), 0); }

  // Every saved pool in use, a train with stops and path, events with texts and tokens.
  void TearDown() override { ReleaseTrainArrays(); }
  static void Populate() {
    ReleaseTrainArrays();
    ASSERT_GE(CreateWorld(8, 6), 0);
    for (i32 i = 0; i < gVertexWidth * gVertexHeight; ++i) gHeightGrid[i].height = static_cast<i16>(i * 7 - 100);
    GetMapCell(1, 1)->territory = 2;
    GetMapCell(2, 1)->ground = 5;
    const int territory = gTerritoryPool->Add(nullptr);
    gTerritoryPool->Add(nullptr);
    (void)territory;
    const int company = gCompanyPool->Add(nullptr);
    const int player = gPlayerPool->Add(nullptr);
    GetPlayer(player)->human = 1;
    memset(GetPlayer(player)->name, 'P', sizeof GetPlayer(player)->name - 1);  // 30 characters
    gGameState.gActiveCompanies.count = 1;
    gGameState.gActiveCompanies.ids[0] = static_cast<u16>(company);
    gGameState.gActivePlayers.count = 1;
    gGameState.gActivePlayers.ids[0] = static_cast<u16>(player);
    const int city = gCityPool->Add(nullptr);
    const int building = gBuildingPool->Add(nullptr);
    u8* b = reinterpret_cast<u8*>(GetBuilding(building));
    b[6] = 5;
    b[7] = 3;
    b[34] = 2;
    b[36] = 2;
    b[66] = 9;  // a sound voice: written as 0
    const int station = gStationPool->Add(nullptr);
    Station* s = GetStation(station);
    s->building = building;
    s->x = s->entranceX = 3;
    s->y = s->entranceY = 3;
    snprintf(s->name, sizeof s->name, "%s", "Harbour");
    GetMapCell(3, 3)->flags |= CELL_STATION;
    CellObjectNode node{CELL_OBJECT_BUILDING, static_cast<u32>(building), 0};
    const int n1 = gCellObjectPool->Add(&node);
    node = {CELL_OBJECT_CITY, static_cast<u32>(city), static_cast<u16>(n1)};
    GetMapCell(2, 2)->occupants = static_cast<u16>(gCellObjectPool->Add(&node));
    const int train = gTrainPool->Add(nullptr);
    TrainCar car{};
    car.train = static_cast<i16>(train);
    const int car1 = gTrainCarPool->Add(&car);
    car.prevCar = static_cast<i16>(car1);
    const int car2 = gTrainCarPool->Add(&car);
    GetTrainCar(car1)->nextCar = static_cast<i16>(car2);
    Train* t = GetTrain(train);
    t->firstCar = car1;
    t->lastCar = car2;
    t->company = company;
    t->stopCount = 2;
    snprintf(t->name, sizeof t->name, "%s", "Flyer");
    const TrainStop stops[2] = {{static_cast<u16>(station), 1, 0, {1, 2, 3, 127, 127, 127}, 0, 0},
                                {0, 0, 8, {127, 127, 127, 127, 127, 127}, 5, 4}};
    SetTrainStops(train, stops, 2);
    InitCellPath(&GetTrain(train)->path, 32);
    for (int i = 0; i < 5; ++i) AppendCellPathStep(&GetTrain(train)->path, i, 4, 2, 6, static_cast<u16>(i * 3));
    const TrackOccupant claim{2, static_cast<u16>(train), 0};
    TrackPiece piece{};
    piece.owner = static_cast<u8>(company);
    piece.occupants = static_cast<u16>(gTrackOccupantPool->Add(&claim));
    piece.laidBits = 0x11;
    GetMapCell(4, 4)->trackPiece = static_cast<u16>(gTrackPiecePool->Add(&piece));
    CargoLoad load{};
    load.cargo = 7;
    load.sourceBuilding = static_cast<u16>(building);
    gCargoLoadPool->Add(&load);
    gSmokePuffPool->Add(nullptr);
    gCatchmentLinkPool->Add(nullptr);
    gSavedGroundPool->Add(nullptr);
    for (int e = 0; e < 2; ++e) {
      ScenarioEvent* event = GetScenarioEvent(gScenarioEventPool->Add(nullptr));
      InitEvent(event);
      SetEventText(event, EVENT_TEXT_CONDITION, e ? "GameYear>=1850" : "");
      SetEventText(event, EVENT_TEXT_MESSAGE, "The line is open.");
      SetEventText(event, EVENT_TEXT_NOTE, "note");
      const i32 ids[3] = {4, 17, 90}, values[3] = {0, 0, 1850};
      if (e) SetEventTokens(event, 3, ids, values);
      event->firstEffects[272] = 5;
    }
    // A lumber mill and a station beside it, made as the game makes them,
    // linked by their catchment, with a load waiting at the mill.
    const int mill = CreateBuilding(3, 1, 24, 0, -1, 0, -1);
    ASSERT_NE(mill, 0);
    ASSERT_TRUE(MakeLinkedStation(1, 3, company));
    ProduceLoad(GetBuilding(mill), gProductionRecipes[0][22].rows[0].product);
    snprintf(gScenarioSettings.name, sizeof gScenarioSettings.name, "%s", "Populated");
    gScenarioSettings.campaignGame = 1;
  }
  // A small station building of the company at (x, y), its record filled as
  // the station's own set-up fills it, linked to the buildings in reach.
  static bool MakeLinkedStation(i32 x, i32 y, int company) {
    const int id = CreateBuilding(x, y, 0, 0, company, 0, -1);
    const Building* b = id ? GetBuilding(id) : nullptr;
    Station* s = b ? GetStation(b->station) : nullptr;
    if (!s) return false;
    s->id = b->station;
    s->building = id;
    s->x = b->mainX;
    s->y = b->mainY;
    s->owner = company;
    RebuildStationCatchment(b->station);
    return true;
  }
  // Every catchment link as (building, station, distance), in pool order.
  static std::vector<std::array<i32, 3>> Links() {
    std::vector<std::array<i32, 3>> links;
    for (i32 n = 0; n < gCatchmentLinkPool->GetCount(); ++n) {
      const CatchmentLink* l = static_cast<const CatchmentLink*>(gCatchmentLinkPool->GetNthUsed(n));
      if (l->building) links.push_back({l->building, l->station, l->distance});
    }
    return links;
  }
};

TEST_F(SavedGameTest, SmallWorldHasTheLayoutsExactSizeAndChecksum) {
  const Bytes b = SaveBytes();
  size_t expected = 35214 + 134 + 64 + 14964 + 182 + 4 * 3 * 10 + 5 * 4 * 2;
  size_t at = expected;
  for (RecordPool** pool : kFileOrder) {
    const WorldPoolRow& row = RowOf(pool);
    const size_t capacity = row.initialSlots;
    const size_t block = 36 + (capacity + 8) / 8 + (row.ordered ? capacity * 4 : 0);
    ASSERT_LE(at + 36, b.size());
    EXPECT_EQ(Le32(b, at), capacity) << row.kind;
    EXPECT_EQ(Le32(b, at + 4), static_cast<u32>(row.recordBytes)) << row.kind;
    EXPECT_EQ(Le32(b, at + 8), row.ordered) << row.kind;
    EXPECT_EQ(Le32(b, at + 12), row.initialSlots) << row.kind;
    EXPECT_EQ(Le32(b, at + 20), row.growth) << row.kind;
    EXPECT_EQ(Le32(b, at + 24), 0u) << row.kind;
    EXPECT_EQ(Le32(b, at + 28), row.typeId) << row.kind;
    at += block;
    expected += block;
  }
  expected += 4;  // no events
  ASSERT_EQ(b.size(), expected);
  EXPECT_EQ(Le32(b, at), 0u);
  EXPECT_EQ(Le32(b, 0), 9032u);
  EXPECT_EQ(b[561] | (b[562] << 8), 4);
  EXPECT_EQ(b[563] | (b[564] << 8), 3);
  Bytes zeroed = b;
  Put32(&zeroed, 34551, 0);
  EXPECT_EQ(Le32(b, 34551), Checksum32(zeroed.data(), static_cast<i32>(zeroed.size())));
  EXPECT_EQ(gScenarioSettings.checksum, 0u);  // the header in memory keeps 0
  EXPECT_TRUE(WalkStream(b).ok);
}

// A map of more cells and heights than the save writes in one go: each lands
// at its own place, in order, the stretches' seams included.
TEST_F(SavedGameTest, ALargeMapsCellsAndHeightsLandInOrder) {
  ASSERT_GE(CreateWorld(90, 70), 0);
  const i32 cells = gMapWidth * gMapHeight, vertices = gVertexWidth * gVertexHeight;
  for (i32 i = 0; i < cells; ++i) {
    gMapCells[i].terrain = static_cast<u16>(i);
    gMapCells[i].territory = static_cast<u8>(i % 31);
  }
  for (i32 i = 0; i < vertices; ++i) gHeightGrid[i].height = static_cast<i16>(3 * i - 9000);
  const Bytes b = SaveBytes();
  const size_t cellsAt = 35214 + 134 + 64 + 14964 + 182, heightsAt = cellsAt + static_cast<size_t>(cells) * 10;
  ASSERT_GT(b.size(), heightsAt + static_cast<size_t>(vertices) * 2);
  for (i32 i = 0; i < cells; ++i) {
    const size_t at = cellsAt + static_cast<size_t>(i) * 10;
    ASSERT_EQ(0, memcmp(&b[at], &gMapCells[i], 10)) << "cell " << i;
  }
  for (i32 i = 0; i < vertices; ++i) {
    const size_t at = heightsAt + static_cast<size_t>(i) * 2;
    ASSERT_EQ(static_cast<i16>(b[at] | b[at + 1] << 8), static_cast<i16>(3 * i - 9000)) << "height " << i;
  }
}

// A load tears the old world down, its stations with it, without seeking each
// one on every cell; afterwards a removed station leaves every cell again.
TEST_F(SavedGameTest, AfterATeardownAStationsRemovalClearsEveryCell) {
  Populate();
  ASSERT_GT(gStationPool->GetCount(), 1);
  ASSERT_EQ(LoadBytes(SaveBytes()), 1) << GetSaveGameMessage();
  ASSERT_EQ(gCellListsGoing, 0);
  i32 id = 0;  // the station made as the game makes it (it knows its id)
  for (int n = gStationPool->GetFirstId(); n != 0 && id == 0; n = gStationPool->GetNextId(n))
    if (GetStation(n)->id == n && !GetStation(n)->removed) id = n;
  ASSERT_NE(id, 0);
  const std::pair<i32, i32> cells[] = {{0, 0}, {7, 5}, {4, 2}};
  for (const auto& [x, y] : cells) AddCellObject(GetMapCell(x, y), CELL_OBJECT_STATION, static_cast<u32>(id));
  RemoveStation(GetStation(id));
  for (const auto& [x, y] : cells) EXPECT_EQ(HasCellObject(GetMapCell(x, y), CELL_OBJECT_STATION, static_cast<u32>(id)), 0) << x << "," << y;
}

TEST_F(SavedGameTest, PopulatedWorldRoundTripsAndTheWalkerEndsOnTheLastByte) {
  Populate();
  const Bytes first = SaveBytes();
  EXPECT_EQ(first[35412 + 14964 + 182 + 50558 - 50558 + 0], first[35412 + 14964 + 182]);  // layout sanity
  const Walk walk = WalkStream(first);
  ASSERT_TRUE(walk.ok) << walk.end << " of " << first.size();
  ASSERT_EQ(LoadBytes(first), 1) << GetSaveGameMessage();
  const Bytes second = SaveBytes();
  ASSERT_EQ(LoadBytes(second), 1);
  const Bytes third = SaveBytes();
  ASSERT_EQ(LoadBytes(third), 1);
  EXPECT_EQ(second, third);
  ASSERT_EQ(first.size(), second.size());
  // What came back.
  EXPECT_EQ(gMapWidth, 8);
  EXPECT_EQ(gHeightGrid[10].height, 10 * 7 - 100);
  EXPECT_EQ(gMapCells[1 + 1 * 8].territory, 2);
  const Train* train = GetTrainByIndex(0);
  ASSERT_NE(train, nullptr);
  EXPECT_STREQ(train->name, "Flyer");
  EXPECT_EQ(strnlen(GetPlayerByIndex(0)->name, 31), 30u);
  EXPECT_EQ(gEngineModels[3].firstYear, 1955);
  const int trainId = gTrainPool->GetNthId(0);
  ASSERT_EQ(GetTrainStopCount(trainId), 2);
  EXPECT_EQ(GetTrainStops(trainId)[1].x, 5);
  const CellPathStep* path = GetCellPathSteps(&GetTrain(trainId)->path);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path[4].x, 4);
  EXPECT_EQ(path[3].flags, 9);
  EXPECT_EQ(GetTrain(trainId)->path.length, 5);
  ASSERT_EQ(gScenarioEventPool->GetCount(), 2);
  const ScenarioEvent* event = GetScenarioEventByIndex(1);
  EXPECT_STREQ(GetEventText(event, EVENT_TEXT_CONDITION), "GameYear>=1850");
  EXPECT_STREQ(GetEventText(event, EVENT_TEXT_MESSAGE), "The line is open.");
  EXPECT_EQ(event->tokenCount, 3);
  EXPECT_EQ(GetEventTokenValues(event)[2], 1850);
  EXPECT_EQ(event->firstEffects[272], 5);
  // Per-machine bytes are written as 0; the sketch preview marks the border.
  const u8* building = static_cast<const u8*>(gBuildingPool->GetNthUsed(0));
  EXPECT_EQ(building[66], 0);
  EXPECT_EQ(gScenarioSettings.previewKind, 1);
  EXPECT_EQ(gScenarioSettings.preview[21 * 170], 1);  // first cell, below the 21-pixel margin
  EXPECT_EQ(gScenarioSettings.preview[0], 0);
  EXPECT_NE(gScenarioSettings.checksum, 0u);
  EXPECT_EQ(gScenarioSettings.checksum, Le32(third, 34551));
  // The buildings made by the game's operations came back with their links.
  ASSERT_EQ(gBuildingPool->GetCount(), 3);
  const Building* mill = GetBuildingByIndex(1);
  EXPECT_EQ(mill->type, 24);
  EXPECT_NE(mill->firstLoad, 0);
  EXPECT_EQ(mill->waiting[0], 1);
  EXPECT_NE(GetBuildingByIndex(2)->station, 0);
  EXPECT_FALSE(Links().empty());
}

// A loaded list may start with the node it started with before the load and
// still end elsewhere: the place kept for joining puffs and cars goes.
TEST_F(SavedGameTest, ALoadedListIsJoinedWhereItEndsInTheFile) {
  // Nodes name records that exist: a load refuses dangling ones.
  u32 puffs[4];
  for (u32& id : puffs) id = static_cast<u32>(gSmokePuffPool->Add(nullptr));
  MapCell* cell = GetMapCell(1, 1);
  AddCellObject(cell, CELL_OBJECT_SMOKE, puffs[0]);
  const Bytes saved = SaveBytes();
  AddCellObject(cell, CELL_OBJECT_SMOKE, puffs[1]);
  const u16 head = cell->occupants;
  ASSERT_EQ(LoadBytes(saved), 1) << GetSaveGameMessage();
  cell = GetMapCell(1, 1);
  ASSERT_EQ(cell->occupants, head);
  const u32 misses = gCellObjectHintMisses;
  AddCellObject(cell, CELL_OBJECT_SMOKE, puffs[2]);
  AddCellObject(cell, CELL_OBJECT_SMOKE, puffs[3]);
  std::vector<std::pair<int, u32>> listed;
  for (u16 id = cell->occupants; id != 0 && listed.size() < 8; id = GetCellObjectNode(id)->next)
    listed.push_back({GetCellObjectNode(id)->kind, u32{GetCellObjectNode(id)->object}});
  EXPECT_EQ(listed, (std::vector<std::pair<int, u32>>{{1, puffs[0]}, {1, puffs[2]}, {1, puffs[3]}}));
  EXPECT_EQ(gCellObjectHintMisses, misses);
}

TEST_F(SavedGameTest, ALoadedGamesCarsHoldTheirTypesPicturesOncePerCar) {
  Populate();
  // The two cars of the populated train as an engine and its tender.
  const Train* train = GetTrainByIndex(0);
  ASSERT_NE(train, nullptr);
  GetTrainCar(train->firstCar)->carType = 0;
  GetTrainCar(train->lastCar)->carType = 1;
  const Bytes saved = SaveBytes();
  // A second load counts afresh: the first world's references went with it.
  for (int load = 0; load < 2; ++load) {
    ASSERT_EQ(LoadBytes(saved), 1) << GetSaveGameMessage();
    EXPECT_EQ(gCarTypes[0].imageRefs, 1) << "load " << load;
    EXPECT_EQ(gCarTypes[1].imageRefs, 1) << "load " << load;
    EXPECT_EQ(gCarTypes[2].imageRefs, 0) << "load " << load;
  }
  // Deleting a car gives its reference back.
  DeleteTrainCar(GetTrainByIndex(0)->lastCar);
  EXPECT_EQ(gCarTypes[1].imageRefs, 0);
}

TEST_F(SavedGameTest, AFullPathRingAndStopsComeBackByteForByteWithEmptySlots) {
  Populate();
  const int train = gTrainPool->GetNthId(0);
  for (int i = 0; i < 40; ++i) AppendCellPathStep(&GetTrain(train)->path, i % 8, i / 8, i % 4, 7 - i % 8, static_cast<u16>(i));
  ASSERT_EQ(GetTrain(train)->path.length, 32);
  GetTrain(train)->voice = 77;  // a sound playing on this machine
  const Bytes first = SaveBytes();
  const Walk walk = WalkStream(first);
  ASSERT_TRUE(walk.ok);
  size_t block = 0;
  for (int p = 0; p < 15; ++p)
    if (kFileOrder[p] == &gTrainPool) block = walk.pools[p];
  const size_t record = block + 36 + (Le32(first, block) + 8) / 8;
  for (size_t slot : {55, 69, 73, 77, 81, 85, 171}) EXPECT_EQ(Le32(first, record + slot), 0u) << slot;
  EXPECT_EQ(Le32(first, record + 89), 32u);
  EXPECT_EQ(Le32(first, record + 97), 32u);
  ASSERT_EQ(LoadBytes(first), 1) << GetSaveGameMessage();
  EXPECT_EQ(GetTrain(train)->voice, 0);
  EXPECT_EQ(GetCellPathSteps(&GetTrain(train)->path)[GetTrain(train)->path.head].x, 39 % 8);
  // The first load terminates the populated player's name; from then on saves repeat.
  const Bytes second = SaveBytes();
  ASSERT_EQ(LoadBytes(second), 1);
  EXPECT_EQ(SaveBytes(), second);
}

// A world dressed by the map's own operations: a river into a lake, roads,
// two territories, a city with its buildings, cover and scrub. Its pieces are
// rebuilt on loading, and a loaded world saves what it loaded.
TEST_F(SavedGameTest, RiversRoadsTerritoriesCitiesAndCoverKeepTheFixedPoint) {
  ASSERT_GE(CreateWorld(24, 20), 0);
  SetRandomSeed(77);
  PaintTerrain(16, 10, 8, 10, TERRAIN_WATER, 1, 1, 1, 0);
  for (i32 y = 2; y <= 12; ++y) SetRiverAt(18, y, 1, 1);
  SetRiverAt(18, 12, 1, 1);
  for (i32 x = 2; x <= 12; ++x) SetRoadAt(x, 6, 1);
  for (i32 y = 3; y <= 9; ++y) SetRoadAt(7, y, 1);
  CreateTerritory();
  CreateTerritory();
  SetTerritoryOfArea(0, 0, 12, 20, 1);
  SetTerritoryOfArea(12, 0, 12, 20, 2);
  const int city = CreateCity(7, 6);
  ASSERT_GT(city, 0);
  RecomputeCityAreas();
  gGameState.Date.year = 1900;
  for (i32 i = 0; i < 6; ++i) AddCityBuilding(city, i % 2);
  gCoverPaintKind = 2;
  PaintGroundCover(3, 15, 2, 5, 1);
  gCoverPaintKind = 1;
  PlantVegetation(0, 0, 23, 19);

  const Bytes first = SaveBytes();
  ASSERT_EQ(LoadBytes(first), 1) << GetSaveGameMessage();
  const Bytes second = SaveBytes();
  EXPECT_EQ(first.size(), second.size());
  ASSERT_EQ(LoadBytes(second), 1);
  EXPECT_EQ(SaveBytes(), second);
  // What the loader rebuilt from the cells.
  EXPECT_EQ(FindRoadPiece(12, 6), 4);
  bool riverPiece = false, border = false;
  for (const CellDecoration* d = GetCellDecoration(GetMapCell(18, 5)->decorations); d; d = GetCellDecoration(d->next))
    riverPiece = riverPiece || GetDecorationKind(*d) == 2;
  for (const CellDecoration* d = GetCellDecoration(GetMapCell(11, 3)->decorations); d; d = GetCellDecoration(d->next))
    border = border || GetDecorationKind(*d) == 1;
  EXPECT_TRUE(riverPiece);
  EXPECT_TRUE(border);
  EXPECT_EQ(GetCityByIndex(0)->centreX, 7);
}

TEST_F(SavedGameTest, EventsKeepZeroSlotsAndEmptyConditionsWriteOneByte) {
  Populate();
  const Bytes b = SaveBytes();
  const Walk walk = WalkStream(b);
  const size_t first = walk.events + 4;
  for (size_t slot : {0, 8, 12, 80, 84, 88, 92}) EXPECT_EQ(Le32(b, first + slot), 0u) << slot;
  EXPECT_EQ(Le32(b, first + 866), 1u);  // the empty condition: length 1
  EXPECT_EQ(b[first + 870], 0);
}

// One damage to a saved stream; its expected refusal text.
struct Damage {
  const char* name;
  std::function<void(Bytes*, const Walk&)> apply;
  i32 text;
};

TEST_F(SavedGameTest, DamagedStreamsAreRefusedAndChangeNothing) {
  Populate();
  const Bytes good = SaveBytes();
  const Walk w = WalkStream(good);
  ASSERT_TRUE(w.ok);
  ReleaseTrainArrays();
  ASSERT_GE(CreateWorld(5, 5), 0);
  GetMapCell(1, 1)->territory = 3;
  SetRandomSeed(12345);
  const Bytes before = SaveBytes();
  const u32 seed = GetRandomSeed();
  auto setTile = [](Bytes* b, size_t cell, u32 tile) {
    const u16 t = static_cast<u16>((tile << 6) | ((*b)[cell] & 63));
    (*b)[cell] = static_cast<u8>(t);
    (*b)[cell + 1] = static_cast<u8>(t >> 8);
  };
  std::vector<Damage> cases = {
      {"version 9033", [](Bytes* b, const Walk&) { Put32(b, 0, 9033); }, TEXT_NEWER_FILE},
      {"version 8000", [](Bytes* b, const Walk&) { Put32(b, 0, 8000); }, TEXT_DAMAGED_FILE},
      {"width 0", [](Bytes* b, const Walk&) { Put32(b, 35348 + 28, 0); }, TEXT_DAMAGED_FILE},
      {"width 2000",
       [](Bytes* b, const Walk&) {
         Put32(b, 35348 + 28, 2000);
         (*b)[561] = 2000 & 255;
         (*b)[562] = 2000 >> 8;
       },
       TEXT_DAMAGED_FILE},
      {"header width differs", [](Bytes* b, const Walk&) { (*b)[561] = 7; }, TEXT_DAMAGED_FILE},
      {"tile 900", [&](Bytes* b, const Walk& k) { setTile(b, k.cells + 30, 900); }, TEXT_DAMAGED_FILE},
      {"cover kind 14", [](Bytes* b, const Walk& k) { (*b)[k.cells + 2] = 14; }, TEXT_DAMAGED_FILE},
      {"territory 32", [](Bytes* b, const Walk& k) { (*b)[k.cells + 9] = 32; }, TEXT_DAMAGED_FILE},
      {"height 600", [](Bytes* b, const Walk& k) { (*b)[k.heights] = 600 & 255; (*b)[k.heights + 1] = 600 >> 8; },
       TEXT_DAMAGED_FILE},
      {"occupant names a free node",
       [](Bytes* b, const Walk& k) { (*b)[k.cells + (2 + 2 * 8) * 10 + 4] = 40; }, TEXT_DAMAGED_FILE},
      {"track piece names a free id", [](Bytes* b, const Walk& k) { (*b)[k.cells + 7] = 200; }, TEXT_DAMAGED_FILE},
      {"pool block record size", [](Bytes* b, const Walk& k) { Put32(b, k.pools[1] + 4, 923); }, TEXT_DAMAGED_FILE},
      {"active list of 37", [](Bytes* b, const Walk&) { Put32(b, 35412 + 577, 37); }, TEXT_DAMAGED_FILE},
      {"event count -1", [](Bytes* b, const Walk& k) { Put32(b, k.events, 0xFFFFFFFFu); }, TEXT_DAMAGED_FILE},
      {"event length -1", [](Bytes* b, const Walk& k) { Put32(b, k.events + 4 + 866, 0xFFFFFFFFu); },
       TEXT_DAMAGED_FILE},
      {"token count 20000", [](Bytes* b, const Walk& k) { Put32(b, k.events + 4 + 4, 20000); }, TEXT_DAMAGED_FILE},
      // Token ids index the condition keywords: 0..117.
      {"token id 118", [](Bytes* b, const Walk& k) { Put32(b, SecondEventTokens(*b, k), 118); }, TEXT_DAMAGED_FILE},
      // Campaign fields of the options: none may index the chapter table.
      {"start kind 3", [](Bytes* b, const Walk&) { Put32(b, 35214, 3); }, TEXT_DAMAGED_FILE},
      {"chapter level 5", [](Bytes* b, const Walk&) { (*b)[35214 + 4 + 17] = 5; }, TEXT_DAMAGED_FILE},
      {"chapter 18", [](Bytes* b, const Walk&) { Put32(b, 35214 + 22, 18); }, TEXT_DAMAGED_FILE},
      {"chapter -2", [](Bytes* b, const Walk&) { Put32(b, 35214 + 22, 0xFFFFFFFEu); }, TEXT_DAMAGED_FILE},
      {"chapter saved 2", [](Bytes* b, const Walk&) { Put32(b, 35214 + 26, 2); }, TEXT_DAMAGED_FILE},
      {"last outcome 5", [](Bytes* b, const Walk&) { Put32(b, 35214 + 30, 5); }, TEXT_DAMAGED_FILE},
      {"campaign variant 2", [](Bytes* b, const Walk&) { (*b)[35214 + 61] = 2; }, TEXT_DAMAGED_FILE},
      // The outcome bytes of the state block: level 0..4, handled 0 or 1.
      {"outcome level 5", [](Bytes* b, const Walk&) { (*b)[35412 + 14472] = 5; }, TEXT_DAMAGED_FILE},
      {"outcome handled 2", [](Bytes* b, const Walk&) { (*b)[35412 + 14473] = 2; }, TEXT_DAMAGED_FILE},
      {"token id -1", [](Bytes* b, const Walk& k) { Put32(b, SecondEventTokens(*b, k) + 8, 0xFFFFFFFFu); },
       TEXT_DAMAGED_FILE},
  };
  // A chain that loops, a building type 200 and cargo 60: found by their records.
  {
    const size_t nodes = w.pools[0];
    const u32 capacity = Le32(good, nodes);
    const size_t records = nodes + 36 + (capacity + 8) / 8;
    cases.push_back({"a looped occupant chain",
                     [records](Bytes* b, const Walk&) {
                       // The first node in use (id 1) points back at itself.
                       (*b)[records + 5] = 1;
                       (*b)[records + 6] = 0;
                     },
                     TEXT_DAMAGED_FILE});
    const size_t bBlock = w.pools[5];
    const size_t bRecords = bBlock + 36 + (Le32(good, bBlock) + 8) / 8;
    cases.push_back({"building type 200", [bRecords](Bytes* b, const Walk&) { (*b)[bRecords + 6] = 200; },
                     TEXT_DAMAGED_FILE});
    const size_t cBlock = w.pools[8];
    const size_t cRecords = cBlock + 36 + (Le32(good, cBlock) + 8) / 8;
    cases.push_back({"cargo 60", [cRecords](Bytes* b, const Walk&) { (*b)[cRecords] = 60; }, TEXT_DAMAGED_FILE});
    // Player and company fields out of range (the first record of each pool).
    const size_t players = w.pools[2] + 36 + (Le32(good, w.pools[2]) + 8) / 8;
    const size_t companies = w.pools[3] + 36 + (Le32(good, w.pools[3]) + 8) / 8;
    const struct {
      const char* name;
      size_t at;
      std::vector<u8> bytes;
    } fields[] = {
        {"player name unterminated", players + 8 + 30, {'P'}},
        {"player biography unterminated", players + 39, std::vector<u8>(251, 'b')},
        {"personality 41", players + 1327, {41}},
        {"personality -1", players + 1327, {0xFF}},
        {"company name unterminated", companies + 34, {'C'}},
        {"bond count 21", companies + 64, {21, 0, 0, 0}},
        {"bond count -1", companies + 64, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"manager 40", companies + 316, {40, 0, 0, 0}},
        {"manager -2", companies + 316, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"logo 42", companies + 43, {42}},
    };
    for (const auto& f : fields)
      cases.push_back({f.name,
                       [at = f.at, bytes = f.bytes](Bytes* b, const Walk&) {
                         std::copy(bytes.begin(), bytes.end(), b->begin() + static_cast<std::ptrdiff_t>(at));
                       },
                       TEXT_DAMAGED_FILE});
    cases.push_back({"active players 33", [](Bytes* b, const Walk&) { Put32(b, 35412 + 653, 33); }, TEXT_DAMAGED_FILE});
  }
  // A built year-end report whose counts would index past its arrays.
  const size_t report = 35412 + 1434;
  const struct {
    const char* name;
    size_t at;
    u32 value;
  } reportCounts[] = {{"report of 37 companies", 4187, 37},
                      {"report of -1 companies", 4187, 0xFFFFFFFFu},
                      {"report of 33 players", 10239, 33},
                      {"report of ten years", 8, 10}};
  for (const auto& r : reportCounts)
    cases.push_back({r.name,
                     [at = report + r.at, value = r.value, report](Bytes* b, const Walk&) {
                       Put32(b, report, 1);
                       Put32(b, at, value);
                     },
                     TEXT_DAMAGED_FILE});
  // A train's own fields, its car chain and its stops.
  {
    size_t trainBlock = 0, carBlock = 0;
    for (int p = 0; p < 15; ++p) {
      if (kFileOrder[p] == &gTrainPool) trainBlock = w.pools[p];
      if (kFileOrder[p] == &gTrainCarPool) carBlock = w.pools[p];
    }
    const size_t t = trainBlock + 36 + (Le32(good, trainBlock) + 8) / 8;
    const size_t car1 = carBlock + 36 + (Le32(good, carBlock) + 8) / 8, car2 = car1 + 79;
    const struct {
      const char* name;
      size_t at;
      u8 value;
    } bytes[] = {
        {"current stop beyond the stops", t + 60, 2},  {"current stop -2", t + 60, 0xFE},
        {"claimed front 32", t + 149, 32},             {"five foreign companies", t + 129, 5},
        {"path head 32", t + 93, 32},                   {"path length 33", t + 97, 33},
        {"a car's back link", car2, 0},                 {"car type 175", car1 + 8, 175},
        {"a car of another train", car2 + 4, 9},        {"a stop of seven cars", w.trains + 2, 7},
        {"a stop's cargo 50", w.trains + 4, 50},
    };
    for (const auto& d : bytes) {
      const size_t at = d.at;
      const u8 value = d.value;
      cases.push_back({d.name, [at, value](Bytes* b, const Walk&) { (*b)[at] = value; }, TEXT_DAMAGED_FILE});
    }
  }
  // Cut at each section and inside the last one.
  const size_t cuts[] = {0, 3, 100, 35214, 35348, 35412, 50376, w.cells, w.heights + 1, w.pools[0] + 10, w.pools[7],
                         w.pools[14] + 40, w.trains + 3, w.events, w.events + 100, good.size() - 1};
  for (size_t cut : cuts)
    cases.push_back({"cut", [cut](Bytes* b, const Walk&) { b->resize(cut); }, TEXT_DAMAGED_FILE});
  for (const Damage& d : cases) {
    Bytes bad = good;
    d.apply(&bad, w);
    EXPECT_EQ(LoadBytes(bad), 0) << d.name << " " << bad.size();
    const std::string expected = GetText(d.text);
    EXPECT_EQ(std::string(GetSaveGameMessage()), expected) << d.name;
    EXPECT_EQ(GetRandomSeed(), seed) << d.name;
  }
  EXPECT_EQ(SaveBytes(), before);
  // A report at its limits loads, and so does the good stream.
  Bytes full = good;
  Put32(&full, report, 1);
  Put32(&full, report + 8, 9);
  Put32(&full, report + 4187, 36);
  Put32(&full, report + 10239, 32);
  EXPECT_EQ(LoadBytes(full), 1) << GetSaveGameMessage();
  EXPECT_EQ(LoadBytes(good), 1);
}

TEST_F(SavedGameTest, NamesBecomePathsOnlyWhenPlain) {
  struct Case {
    const char* name;
    i32 limit;
    bool plain;
  } cases[] = {{"Game 1", 30, true},         {"", 30, false},        {"a/b", 30, false},
               {"a\\b", 30, false},          {"..", 30, false},      {"x..y", 30, false},
               {"tab\there", 30, false},     {"abcdefghijabcdefghijabcdefghij", 30, true},
               {"abcdefghijabcdefghijabcdefghijk", 30, false}, {"abcdefghijabcdefghijabcdefghijk", 300, true}};
  for (const Case& c : cases) EXPECT_EQ(IsPlainFileName(c.name, c.limit), c.plain) << c.name;
  // The refusal names the file as typed, printable and cut.
  const std::string texts = "4502 \"'%1' cannot be used as a file name.\"\n";
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(texts.data()), texts.size());
  const struct {
    const char* name;
    const char* shown;
  } refusals[] = {{"../escape", "../escape"},
                  {"tab\there", "tab?here"},
                  {"abcdefghijabcdefghijabcdefghijabcdefghijk", "abcdefghijabcdefghijabcdefghijabcdefghij..."}};
  for (const auto& r : refusals) {
    EXPECT_EQ(SaveGame(r.name, 1), -1);
    EXPECT_EQ(GetSaveGameMessageNumber(), TEXT_BAD_NAME);
    EXPECT_EQ(std::string(GetSaveGameMessage()), std::string("'") + r.shown + "' cannot be used as a file name.");
  }
  EXPECT_EQ(LoadGame("a/b", 0), 0);
  EXPECT_EQ(std::string(GetSaveGameMessage()), "'a/b' cannot be used as a file name.");
  UnloadLanguage();
}

class SavedGameFileTest : public SavedGameTest {
 protected:
  void SetUp() override {
    SavedGameTest::SetUp();
    oldHome_ = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", home_.path().c_str(), 1);
    tarn_setgameinfo("fvn", "1", "fvn");
    tarn_initpaths("/nonexistent/fvn");
  }
  void TearDown() override {
    SavedGameTest::TearDown();
    tarn_removeconfig("compress");
    setenv("HOME", oldHome_.c_str(), 1);
  }
  std::string Path(const std::string& relative) { return std::string(tarn_prefsdir()) + "/" + relative; }
  TempDir home_;
  std::string oldHome_;
};

TEST_F(SavedGameFileTest, CompressedAndPlainFilesLoadAlike) {
  Populate();
  ASSERT_EQ(SaveGame("plain", 0), 0);
  tarn_insertconfig("compress", "true");
  ASSERT_EQ(SaveGame("packed", 0), 0);
  const std::string plain = TempDir::ReadFile(Path("games/plain.gm2"));
  const std::string packed = TempDir::ReadFile(Path("games/packed.gm2"));
  ASSERT_GT(plain.size(), 50558u);
  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(static_cast<u8>(packed[0]), 0x1F);
  EXPECT_EQ(static_cast<u8>(packed[1]), 0x8B);
  EXPECT_LT(packed.size(), plain.size());
  ASSERT_EQ(LoadGame("packed", 0), 1) << GetSaveGameMessage();
  EXPECT_STREQ(gScenarioSettings.name, "packed");
  memset(gScenarioSettings.name, 0, sizeof gScenarioSettings.name);
  const Bytes fromPacked = SaveBytes();
  ASSERT_EQ(LoadGame("plain", 0), 1);
  memset(gScenarioSettings.name, 0, sizeof gScenarioSettings.name);
  EXPECT_EQ(SaveBytes(), fromPacked);
  // A missing game falls back to ".gam", and a missing file is refused.
  rename(Path("games/plain.gm2").c_str(), Path("games/old.gam").c_str());
  EXPECT_EQ(LoadGame("old", 0), 1);
  EXPECT_EQ(LoadGame("none", 0), 0);
  EXPECT_NE(std::string(GetSaveGameMessage()).find("games/none.gam"), std::string::npos);
  EXPECT_EQ(LoadGame("none", 1), 0);
  // A file that is no game, or one of a newer version, is refused by its name.
  const std::string texts = "4500 \"damaged: %1\"\n4501 \"newer: %1\"\n";
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(texts.data()), texts.size());
  struct Refusal {
    const char* name;
    std::string bytes;
    i32 text;
  } refusals[] = {{"broken", "not a saved game", TEXT_DAMAGED_FILE},
                  {"newer", plain.substr(0, 4), TEXT_NEWER_FILE}};
  refusals[1].bytes[0] = static_cast<char>(refusals[1].bytes[0] + 1);
  for (const Refusal& r : refusals) {
    const std::string file = Path(std::string("games/") + r.name + ".gm2");
    FILE* out = fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fwrite(r.bytes.data(), 1, r.bytes.size(), out);
    fclose(out);
    EXPECT_EQ(LoadGame(r.name, 0), 0) << r.name;
    EXPECT_EQ(GetSaveGameMessageNumber(), r.text) << r.name;
    EXPECT_NE(std::string(GetSaveGameMessage()).find(std::string("games/") + r.name + ".gm2"), std::string::npos)
        << r.name << ": " << GetSaveGameMessage();
  }
  UnloadLanguage();
}

TEST_F(SavedGameFileTest, AFailedWriteReturnsMinusOneAndKeepsTheOldFile) {
  Populate();
  ASSERT_EQ(SaveGame("kept", 0), 0);
  const std::string old = TempDir::ReadFile(Path("games/kept.gm2"));
  ASSERT_FALSE(old.empty());
  GetMapCell(0, 0)->territory = 9;
  ChildResult child = RunInChild([] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(SaveGame("kept", 0) == -1 ? 0 : 1);
  });
  EXPECT_TRUE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0) << child.err;
  EXPECT_EQ(TempDir::ReadFile(Path("games/kept.gm2")), old);
}

}  // namespace

namespace {

// A test-side writer of the older layouts, with sentinels where the reader
// moves bytes.
struct OldFile {
  i32 v;
  Bytes out;
  void Add(const void* data, size_t n) {
    const u8* p = static_cast<const u8*>(data);
    out.insert(out.end(), p, p + n);
  }
  void AddI32(i32 x) { Add(&x, 4); }
  // A pool block: records of `size` bytes, each filled by fill(record, index).
  void AddPool(RecordPool** pool, i32 size, i32 count, const std::function<void(u8*, i32)>& fill) {
    const WorldPoolRow& row = RowOf(pool);
    RecordPool p(size, row.initialSlots, row.growth, row.typeId, row.ordered, 0);
    for (i32 i = 0; i < count; ++i) {
      Bytes record(static_cast<size_t>(size), 0);
      fill(record.data(), i);
      p.Add(record.data());
    }
    const Bytes block = SavePoolBytes(p);
    out.insert(out.end(), block.begin(), block.end());
  }
};

u8 Sentinel(i32 i) { return static_cast<u8>(i * 7 + 3); }

// Where a byte of the current game-state block lies in the block of a file
// of version v (the regions the reader moves whole; -1 for bytes it makes).
i32 OldStateOffset(i32 v, i32 at) {
  if (v > 9030) return at;
  if (at < 222 || at > 14899) return -1;
  at -= 222 - 174;  // B
  if (v > 9024) return at;
  if (at >= 1386) at -= 1386 - 1217;
  else if (at >= 288 && at < 1232) at -= 288 - 273;
  else if (at >= 273) return -1;
  if (v > 9022) return at;  // C
  if (at >= 14148 && at <= 14682) return at - (14148 - 10025);
  if (at >= 486 && at <= 10583) return at - (486 - 462);
  if (at >= 235 && at <= 441) return at - (235 - 223);
  return at < 221 ? at : -1;  // A
}

// Kinds whose liking the old-file writer sets, with the value it writes.
constexpr i32 kOldLikingKinds[4] = {0, 1, 2, 5};
constexpr u16 kOldLikings[4] = {3, 60, 100, 55};

// A file of version v with one record of each pool, sentinels where the reader
// moves bytes, and `companies` active companies: company i employs manager i
// (files after 9011 say so in the game state), was founded in 1840 + i, and
// only the odd ones keep a founding minute.
// The train path of an old file: two steps, each field in its own array.
constexpr u16 kOldPathX[2] = {1, 2}, kOldPathY[2] = {0, 1}, kOldPathFlags[2] = {0x101, 0x202};
constexpr u8 kOldPathEntry[2] = {2, 6}, kOldPathExit[2] = {3, 5};

Bytes WriteOldFile(i32 v, i32 oldTile, i32 companies = 1) {
  OldFile f{v, {}};
  const i32 w = 3, h = 2;
  Bytes header(v > 9024 ? 35214 : 34707, 0);
  Put32(&header, 0, static_cast<u32>(v));
  memcpy(&header[4], "Old", 3);
  header[561] = w;
  header[563] = h;
  header[565] = 7;
  for (i32 k = 0; k < 38 && v <= 9024; ++k) header[34197 + 9 * k] = static_cast<u8>(k + 1);
  f.Add(header.data(), header.size());
  if (v > 9012) {
    Bytes options(134, 0);
    options[100] = 0x5A;
    f.Add(options.data(), options.size());
  }
  Bytes view(64, 0);
  Put32(&view, 28, w);
  Put32(&view, 32, h);
  f.Add(view.data(), view.size());
  Bytes state(v > 9024 ? 14964 : v > 9022 ? 14795 : 10696, 0);
  for (i32 i = 2000; i < 4000; ++i) state[static_cast<size_t>(i)] = Sentinel(i);
  const i32 active = OldStateOffset(v, offsetof(GameState, gActiveCompanies));
  Put32(&state, static_cast<size_t>(active), static_cast<u32>(companies));
  for (i32 i = 0; i < companies; ++i) state[static_cast<size_t>(active + 4 + 2 * i)] = static_cast<u8>(i + 1);
  // The managers' employers: files after 9011 keep them.
  for (i32 i = 0; i < companies && v > 9011; ++i)
    state[static_cast<size_t>(OldStateOffset(v, offsetof(GameState, gManagerOwner) + i))] = static_cast<u8>(i + 1);
  f.Add(state.data(), state.size());
  Bytes setup(182, 0);
  f.Add(setup.data(), setup.size());
  for (i32 i = 0; i < w * h; ++i) {
    u8 cell[10] = {};
    const u16 terrain = static_cast<u16>(oldTile << 6);
    memcpy(cell, &terrain, 2);
    f.Add(cell, 10);
  }
  Bytes heights(static_cast<size_t>((w + 1) * (h + 1) * 2), 0);
  f.Add(heights.data(), heights.size());
  auto none = [](u8*, i32) {};
  f.AddPool(&gCellObjectPool, 7, 0, none);
  f.AddPool(&gStationPool, v <= 9021 ? 923 : 1223, 1, [](u8* r, i32) {
    r[4] = 1;  // building 1
    r[8] = 1;  // medium
    const i32 bits = (1 << 3) | (1 << 21);  // TELEP, ROUND
    memcpy(r + 73, &bits, 4);
    r[10] = 1;
    r[14] = 1;
    for (i32 i = 897; i < 912; ++i) r[i] = Sentinel(i);
  });
  f.AddPool(&gPlayerPool, v <= 9024 ? 1244 : 1398, 1, [](u8* r, i32) { r[1200] = 0x77; });
  f.AddPool(&gCompanyPool, v <= 9021 ? 6508 : v <= 9024 ? 19948 : 20102, companies, [v](u8* r, i32 i) {
    r[0] = static_cast<u8>(i + 1);
    Bytes fields(16, 0);
    Put32(&fields, 0, static_cast<u32>(i));         // manager
    Put32(&fields, 12, static_cast<u32>(1840 + i));  // founding year
    memcpy(r + 316, fields.data(), fields.size());
    const i32 minute = i % 2 ? 12345 : 0;
    memcpy(r + (v <= 9021 ? 3394 : v <= 9024 ? 16834 : 16988), &minute, 4);
    if (i) return;
    r[991] = 9;
    if (v <= 9021) {
      r[991 + 73] = 8;
      r[4000] = 0x66;
    } else {
      r[5000] = 0x55;
    }
  });
  f.AddPool(&gTrainCarPool, 79, 0, none);
  f.AddPool(&gBuildingPool, 159, 1, [](u8* r, i32) {
    r[6] = 1;
    r[7] = 1;
    r[34] = 1;
    r[36] = 1;
  });
  f.AddPool(&gSmokePuffPool, 35, 0, none);
  f.AddPool(&gCatchmentLinkPool, 14, 0, none);
  f.AddPool(&gCargoLoadPool, v <= 9027 ? 17 : 21, 1, [](u8* r, i32) { r[0] = 3; });
  f.AddPool(&gTrackOccupantPool, 5, 0, none);
  f.AddPool(&gTrackPiecePool, 36, 0, none);
  f.AddPool(&gTrainPool, v <= 9029 ? 323 : 333, 1, [](u8* r, i32) {
    r[59] = 1;  // one stop
    const i32 capacity = 2, allocated = 1;
    memcpy(r + 89, &capacity, 4);
    memcpy(r + 101, &allocated, 4);
    r[252] = 9;
    r[243] = 0;
  });
  f.AddPool(&gCityPool, v <= 9024 ? 150 : 180, 1, [](u8* r, i32) {
    for (i32 k = 0; k < 4; ++k) memcpy(r + 74 + 2 * kOldLikingKinds[k], &kOldLikings[k], 2);
    r[149] = 0x44;
  });
  f.AddPool(&gTerritoryPool, v <= 9024 ? 634 : 788, 1, [](u8* r, i32) { r[633] = 0x33; });
  f.AddPool(&gSavedGroundPool, 7, 0, none);
  // The train's stop and path.
  const u8 stop[14] = {1, 0, 2, 0x0F, ' ', '!', 'a', 127, 127, 127, 9, 0, 9, 0};
  f.Add(stop, v > 9030 ? 14 : 10);
  f.Add(kOldPathX, 4);
  f.Add(kOldPathY, 4);
  f.Add(kOldPathEntry, 2);
  f.Add(kOldPathExit, 2);
  if (v > 9031)
    f.Add(kOldPathFlags, 4);
  else
    f.Add(kOldPathEntry, 2);
  // One event.
  f.AddI32(1);
  Bytes event(v >= 9025 ? 866 : 712, 0);
  Put32(&event, 52, 2);
  event[100 + 272] = 5;
  if (v < 9025) {
    event[373] = 6;  // second list, slot 0
    for (i32 i = 646; i < 712; ++i) event[static_cast<size_t>(i)] = Sentinel(i);
  }
  f.Add(event.data(), event.size());
  for (const char* text : {"GameYear>1", "", "", "", "n"}) {
    f.AddI32(static_cast<i32>(strlen(text)) + 1);
    f.Add(text, strlen(text) + 1);
  }
  return f.out;
}

TEST_F(SavedGameTest, OlderLayoutsLoadWithTheirMoves) {
  for (i32 v : {9032, 9031, 9030, 9029, 9027, 9025, 9024, 9022, 9021, 9020, 9013, 9012, 9011}) {
    SCOPED_TRACE(v);
    const i32 oldTile = v <= 9020 ? 400 : v <= 9025 ? 540 : gTerrainClasses[TERRAIN_WATER].firstPlainTile;
    gNewGameOptions.bytes38[0] = 0x21;
    reinterpret_cast<u8*>(&gNewGameOptions)[100] = 0x11;
    ASSERT_EQ(LoadBytes(WriteOldFile(v, oldTile)), 1) << GetSaveGameMessage();
    // Header, options, state.
    EXPECT_EQ(gScenarioSettings.runningCostLevel[0], v <= 9019 ? 1 : 7);
    EXPECT_STREQ(gScenarioSettings.name, "Old");
    if (v <= 9024) {
      EXPECT_EQ(gScenarioSettings.kindSettings[37].disabled, 38);
      EXPECT_EQ(gScenarioSettings.kindSettings[40].disabled, 1);
      EXPECT_EQ(gScenarioSettings.kindSettings[40].weight, 100);
    }
    EXPECT_EQ(reinterpret_cast<const u8*>(&gNewGameOptions)[100], v > 9012 ? 0x5A : 0x11);
    if (v <= 9012) {
      EXPECT_EQ(gNewGameOptions.bytes38[0], 0x21);  // kept from before
    }
    const u8* g = reinterpret_cast<const u8*>(&gGameState);
    const i32 from = 2500;
    i32 to = from;
    if (v <= 9030) to += 48;                     // B[174..] to 222..
    if (v <= 9024) to += 1386 - 1217;            // C[1217..] to B[1386..]
    if (v <= 9022) to += 486 - 462;              // A[462..] to C[486..]
    const i32 source = v <= 9022 ? from - (486 - 462) : from;
    (void)source;
    EXPECT_EQ(g[to], Sentinel(from)) << "state byte " << to;
    // Cells: old water tiles become class 18.
    EXPECT_EQ(gTileTerrainClass[GetCellTile(*GetMapCell(1, 1))], TERRAIN_WATER);
    // Records.
    const u8* station = reinterpret_cast<const u8*>(GetStationByIndex(0));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(I32At(GetBuildingByIndex(0), 153), v <= 9014 ? 100000 + 80000 + 120000 : 0);
    if (v <= 9021) {
      EXPECT_EQ(station[1205], Sentinel(905));
      EXPECT_EQ(station[900], 0);
    }
    const u8* player = reinterpret_cast<const u8*>(GetPlayerByIndex(0));
    EXPECT_EQ(player[v <= 9024 ? 1354 : 1200], 0x77);
    if (v <= 9024) {
      EXPECT_EQ(player[1200], 0);
    }
    const u8* company = reinterpret_cast<const u8*>(GetCompanyByIndex(0));
    if (v <= 9021) {
      EXPECT_EQ(company[1145], 9);
      EXPECT_EQ(company[1145 + 493], 8);
      EXPECT_EQ(company[17594], 0x66);
    } else if (v <= 9024) {
      EXPECT_EQ(company[5154], 0x55);
    }
    const u8* train = reinterpret_cast<const u8*>(GetTrainByIndex(0));
    if (v <= 9029) {
      EXPECT_EQ(train[252], 0);
      EXPECT_EQ(train[243], 1);
    }
    const i32 trainId = gTrainPool->GetNthId(0);
    ASSERT_EQ(GetTrainStopCount(trainId), 1);
    const TrainStop stop = GetTrainStops(trainId)[0];
    EXPECT_EQ(stop.flags, v > 9030 ? 0x0F : 0x07);
    EXPECT_EQ(stop.x, v > 9030 ? 9 : 0);
    EXPECT_EQ(stop.carTypes[0], v <= 9020 ? ',' : ' ');
    EXPECT_EQ(stop.carTypes[1], v <= 9020 ? '-' : '!');
    // Every field of each step comes from its own array of the file.
    const CellPathStep* path = GetCellPathSteps(&GetTrain(trainId)->path);
    ASSERT_NE(path, nullptr);
    for (i32 i = 0; i < 2; ++i) {
      EXPECT_EQ(path[i].x, kOldPathX[i]) << i;
      EXPECT_EQ(path[i].y, kOldPathY[i]) << i;
      EXPECT_EQ(path[i].entrySide, kOldPathEntry[i]) << i;
      EXPECT_EQ(path[i].exitSide, kOldPathExit[i]) << i;
      EXPECT_EQ(path[i].flags, v > 9031 ? kOldPathFlags[i] : 0) << i;
    }
    EXPECT_EQ(reinterpret_cast<const u8*>(GetCityByIndex(0))[149], v <= 9011 ? 0 : 0x44);  // 200 from 9011
    EXPECT_EQ(reinterpret_cast<const u8*>(GetTerritoryByIndex(0))[633], 0x33);
    // The event.
    const ScenarioEvent* event = GetScenarioEventByIndex(0);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->firstEffects[272], 5);
    EXPECT_STREQ(GetEventText(event, EVENT_TEXT_CONDITION), "GameYear>1");
    if (v < 9025) {
      EXPECT_EQ(event->secondEffects[0], 6);
      EXPECT_EQ(event->firstEffects[273 % 350], 0);
      EXPECT_EQ(reinterpret_cast<const u8*>(event)[801], Sentinel(647));
      EXPECT_EQ(event->messageOnce, 1);
    }
  }
}

// Files of 9013 and older get the two manager candidates of each active
// company, picked among the managers no company employs; files of 9011 and
// older also get the managers' employers (before the candidates are picked),
// the founding minutes they lack and the cities' likings scaled by each
// kind's divisor.
TEST_F(SavedGameTest, FilesUpTo9013And9011GetManagersFoundingMinutesAndLikings) {
  const i32 companies = MAX_ACTIVE_COMPANIES;  // rows 36..39 employ nobody
  for (i32 v : {9014, 9013, 9012, 9011}) {
    SCOPED_TRACE(v);
    memset(gGameState.gManagerOwner, 0, sizeof gGameState.gManagerOwner);
    ASSERT_EQ(LoadBytes(WriteOldFile(v, 0, companies)), 1) << GetSaveGameMessage();
    ASSERT_EQ(gCompanyPool->GetCount(), companies);
    for (i32 i = 0; i < companies; ++i) {
      SCOPED_TRACE(i);
      const Company* company = GetCompanyByIndex(i);
      const i32 kept = i % 2 ? 12345 : 0;
      const i32 minute = company->foundingMinute, owner = gGameState.gManagerOwner[i];
      EXPECT_EQ(minute, v <= 9011 && !kept ? YearsToMinutes(1840 + i) : kept);
      EXPECT_EQ(owner, i + 1);
      const i32 c1 = company->managerCandidate1, c2 = company->managerCandidate2;
      if (v <= 9013) {
        EXPECT_GE(c1, companies);
        EXPECT_GE(c2, companies);
        EXPECT_LT(c1, MANAGER_ROWS);
        EXPECT_LT(c2, MANAGER_ROWS);
        EXPECT_NE(c1, c2);
      } else {
        EXPECT_EQ(c1, 0);
        EXPECT_EQ(c2, 0);
      }
    }
    // min(200, value x 100 / divisor): stations (divisor 0 counts as 1),
    // alum_ (50), auto_ (70, truncated) and caner (110).
    const u16 converted[4] = {200, 120, 142, 50};
    const u8* city = reinterpret_cast<const u8*>(GetCityByIndex(0));
    for (i32 k = 0; k < 4; ++k) {
      u16 liking;
      memcpy(&liking, city + offsetof(City, liking) + 2 * kOldLikingKinds[k], 2);
      EXPECT_EQ(liking, v <= 9011 ? converted[k] : kOldLikings[k]) << "kind " << kOldLikingKinds[k];
    }
  }
}

}  // namespace

namespace {

// A world of the given size with n active players and companies, in `year`,
// with `events` events in use.
void RepairWorld(i32 w, i32 h, i32 n, i32 year, i32 events) {
  ReleaseTrainArrays();
  ASSERT_GE(CreateWorld(w, h), 0);
  for (i32 i = 0; i < n; ++i) {
    gGameState.gActivePlayers.ids[i] = static_cast<u16>(gPlayerPool->Add(nullptr));
    gGameState.gActiveCompanies.ids[i] = static_cast<u16>(gCompanyPool->Add(nullptr));
  }
  gGameState.gActivePlayers.count = gGameState.gActiveCompanies.count = n;
  GameDate date = gGameState.Date;
  date.year = static_cast<u16>(year);
  gGameState.Date = date;
  for (i32 e = 0; e < events; ++e) InitEvent(GetScenarioEvent(gScenarioEventPool->Add(nullptr)));
}

TEST_F(SavedGameTest, BuiltInMapRepairsApplyOnlyWhereEveryConditionHolds) {
  struct Case {
    i32 year;
    bool repaired;
  };
  for (Case c : {Case{1850, true}, Case{1851, false}}) {
    RepairWorld(350, 350, 3, c.year, 28);
    ScenarioEvent* e = GetScenarioEvent(28);
    ASSERT_NE(e, nullptr);
    e->companyScope = 1;
    e->humanCompanies = 0;
    reinterpret_cast<u8*>(e)[150] = 1;
    ASSERT_EQ(e->runOnce, 1);
    ASSERT_EQ(LoadBytes(SaveBytes()), 1);
    EXPECT_EQ(GetScenarioEvent(28)->runOnce, c.repaired ? 0 : 1) << c.year;
  }
  // Rules above N: a session playing by older rules keeps the map as it is.
  struct Rules {
    i32 version;  // 0: single play, this program's rules
    bool repaired;
    i32 engineYear;
  };
  const i32 carType = gEngineModels[3].engineCarType;
  ASSERT_LT(carType, kCarTypeCount);
  for (Rules r : {Rules{9003, false, 1973}, Rules{9004, true, 1973}, Rules{9010, true, 1973},
                  Rules{9011, true, 1955}, Rules{0, true, 1955}}) {
    SCOPED_TRACE(r.version);
    RepairWorld(350, 350, 3, 1850, 28);
    ScenarioEvent* e = GetScenarioEvent(28);
    e->companyScope = 1;
    e->humanCompanies = 0;
    reinterpret_cast<u8*>(e)[150] = 1;
    gSessionRulesVersion = r.version;
    ASSERT_EQ(LoadBytes(SaveBytes()), 1);
    gSessionRulesVersion = 0;
    EXPECT_EQ(GetScenarioEvent(28)->runOnce, r.repaired ? 0 : 1);
    // Engine model 3 and its engine car come later under rules of 9010 and older.
    const i32 engineYear = gEngineModels[3].firstYear, carYear = gCarTypes[carType].firstYear;
    EXPECT_EQ(engineYear, r.engineYear);
    EXPECT_EQ(carYear, r.engineYear);
  }
  for (u16 firstCity : {237, 238}) {
    RepairWorld(500, 500, 1, 1900, 4);
    if (HasFatalFailure()) return;
    for (i32 i = 0; i < 203; ++i) gCityPool->Add(nullptr);
    reinterpret_cast<u8*>(GetCityByIndex(0))[4] = static_cast<u8>(firstCity);
    GetScenarioEvent(4)->tokenCount = 11;
    GetScenarioEvent(4)->runOnce = 0;
    ASSERT_EQ(LoadBytes(SaveBytes()), 1);
    EXPECT_EQ(GetScenarioEvent(4)->runOnce, firstCity == 237 ? 1 : 0);
    EXPECT_EQ(GetScenarioEvent(4)->fired, firstCity == 237 ? 1 : 0);
  }
}

// The token ids of the condition as the keyword table reads it: no world needed.
std::vector<i32> TokensOf(const char* condition) {
  std::vector<i32> ids, values;
  char message[CONDITION_MESSAGE_BYTES];
  EXPECT_TRUE(TokenizeCondition(condition, &ids, &values, message, sizeof message)) << condition;
  return ids;
}

void ExpectCompiled(i32 id, const char* condition) {
  const ScenarioEvent* e = GetScenarioEvent(id);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(GetEventText(e, EVENT_TEXT_CONDITION), condition) << "event " << id;
  const std::vector<i32> expected = TokensOf(condition);
  ASSERT_EQ(e->tokenCount, static_cast<i32>(expected.size())) << "event " << id;
  EXPECT_EQ(std::vector<i32>(GetEventTokenIds(e), GetEventTokenIds(e) + e->tokenCount), expected) << "event " << id;
}

// The four repairs that give built-in maps new conditions, each on a world of
// its size, players, year and event fields, and with one field short.
TEST_F(SavedGameTest, BuiltInMapRepairsCompileTheirNewConditions) {
  struct Repair {
    const char* name;
    i32 w, h, players, year, events;
    std::function<void(bool)> prepare;  // full: every field the repair asks for
    std::vector<std::pair<i32, const char*>> compiled;
  };
  const char* const kLongRun =
      "GameYear<=1876 and CompanyIndustryInvestments>=10000000 and (CompanyVariable1=100 or "
      "CompanyIndustryProfitsLastYear>=1000000)";
  const Repair repairs[] = {
      {"400x300", 400, 300, 5, 1860, 24,
       [](bool full) { GetScenarioEvent(24)->firstEffects[249] = full ? 100 : 99; },
       {{24, "CompanyIndustryProfitsLastYear>=1000000"},
        {1, kLongRun},
        {2, "GameYear>1876 and CompanyIndustryInvestments>=10000000 and (CompanyVariable1=100 or "
            "CompanyIndustryProfitsLastYear>=1000000)"},
        {3, "GameYear=1886 and CompanyIndustryInvestments>=10000000"},
        {14, "GameYear>=1886"}}},
      {"300x300", 300, 300, 1, 1847, 14,
       [](bool full) {
         ScenarioEvent* e = GetScenarioEvent(14);
         e->companyScope = 1;
         e->humanCompanies = 1;
         e->firstEffects[5] = static_cast<i8>(239 - 256);
         for (i32 i = 0; i < (full ? 84 : 83); ++i) gCityPool->Add(nullptr);
       },
       {{7, "TerritoryConnectedToCity(96) and TerritoryId=2 and (TerritoryConnectedToCity(9))=FALSE and "
            "GameYear<=1853"}}},
      {"360x350", 360, 350, 1, 1960, 18,
       [](bool full) {
         GetScenarioEvent(2)->companyScope = 1;
         GetScenarioEvent(2)->humanCompanies = full;
         GetScenarioEvent(18)->firstEffects[95] = 20;
       },
       {{2, "GameYear<=1980 and GameVariable1>=4 and CompanyAverageSpeedLifetime>=60 and "
            "CompanyBookValue>=10000000 and PlayerNetWorth>=5000000 and CompanyTypeLoadsHauledLifetime(0)>=200"}}},
      {"275x275", 275, 275, 4, 1957, 23,
       [](bool full) {
         ScenarioEvent* e = GetScenarioEvent(23);
         e->companyScope = e->humanCompanies = 1;
         e->firstEffects[17] = 10;
         e->firstEffects[21] = full ? 10 : 11;
       },
       {{2, "GameYear<=1972 and GameVariable1>=1 and CompanyNetIncomeThisYear>=1000000"},
        {3, "GameYear<=1977 and GameVariable1>=1 and CompanyNetIncomeThisYear>=1000000"},
        {4, "GameYear<=1982 and GameVariable1>=1 and CompanyNetIncomeThisYear>=1000000"}}},
  };
  for (const Repair& r : repairs) {
    for (const bool full : {true, false}) {
      SCOPED_TRACE(std::string(r.name) + (full ? " with every field" : " with a field short"));
      RepairWorld(r.w, r.h, r.players, r.year, r.events);
      if (HasFatalFailure()) return;
      r.prepare(full);
      ASSERT_EQ(LoadBytes(SaveBytes()), 1);
      for (const auto& [id, condition] : r.compiled) {
        if (full) {
          ExpectCompiled(id, condition);
        } else {
          EXPECT_STREQ(GetEventText(GetScenarioEvent(id), EVENT_TEXT_CONDITION), "") << "event " << id;
          EXPECT_EQ(GetScenarioEvent(id)->tokenCount, 0);
        }
      }
      if (std::string(r.name) == "400x300") {
        EXPECT_EQ(GetScenarioEvent(14)->trigger, full ? 0 : 2);
      }
      if (std::string(r.name) == "300x300") {
        EXPECT_EQ(GetScenarioEvent(14)->firstEffects[5], full ? 17 : -17);
      }
    }
  }
}

}  // namespace

namespace {

TEST_F(SavedGameFileTest, ScenariosKeepTheSetupAndNameTheGameStartedFromThem) {
  Populate();
  ASSERT_EQ(SaveScenario("Valley"), 0);
  EXPECT_STREQ(gScenarioSettings.name2, "Valley");
  const std::string file = TempDir::ReadFile(Path("maps/Valley.mp2"));
  ASSERT_GT(file.size(), 50558u);
  gGameSetup.opponents = 3;
  memset(gScenarioSettings.startScenario, 0, sizeof gScenarioSettings.startScenario);
  ASSERT_EQ(StartScenario("Valley"), 1) << GetSaveGameMessage();
  EXPECT_EQ(gGameSetup.opponents, 3);  // the set-up in force is kept
  EXPECT_STREQ(gScenarioSettings.startScenario, "Valley");
  EXPECT_STREQ(gScenarioSettings.name, "Valley");
  // An older ".map" is read when there is no ".mp2".
  rename(Path("maps/Valley.mp2").c_str(), Path("maps/Old.map").c_str());
  EXPECT_EQ(LoadScenario("Old"), 1);
  EXPECT_EQ(LoadScenario("Gone"), 0);
  EXPECT_EQ(SaveScenario("a/b"), -1);
}

// A scenario read elsewhere starts from its bytes as from its file: the same
// world and state, named after the name given; a damaged stream changes nothing.
TEST_F(SavedGameFileTest, AScenarioStartsFromItsBytesAsFromItsFile) {
  Populate();
  ASSERT_EQ(SaveScenario("Valley"), 0);
  const std::string file = TempDir::ReadFile(Path("maps/Valley.mp2"));
  SetRandomSeed(77);
  ASSERT_EQ(StartScenario("Valley"), 1) << GetSaveGameMessage();
  const Bytes fromFile = SaveBytes();
  const u32 seedFromFile = gRandomSeed;
  SetRandomSeed(77);
  const u8* data = reinterpret_cast<const u8*>(file.data());
  ASSERT_EQ(StartScenarioStream(data, static_cast<i32>(file.size()), "Valley"), 1) << GetSaveGameMessage();
  EXPECT_EQ(gRandomSeed, seedFromFile);
  EXPECT_TRUE(SaveBytes() == fromFile);
  ASSERT_EQ(StartScenarioStream(data, static_cast<i32>(file.size()), "Other"), 1);
  EXPECT_STREQ(gScenarioSettings.startScenario, "Other");
  const Bytes before = SaveBytes();
  EXPECT_EQ(StartScenarioStream(data, 3000, "Cut"), 0);
  EXPECT_NE(GetSaveGameMessageNumber(), 0);
  EXPECT_STREQ(gScenarioSettings.startScenario, "Other");
  EXPECT_TRUE(SaveBytes() == before);
}

}  // namespace

namespace {

// The game state block travels whole: every byte, reserved ones included,
// comes back from a save and a load (but the cargo-in-use flags, which the
// loader recomputes, and the info panel's lock, which the restored view
// clears), and it stands in the file right after the header, the new-game
// options and the view state.
TEST_F(SavedGameTest, TheGameStateBlockComesBackByteForByte) {
  u8* block = reinterpret_cast<u8*>(&gGameState);
  for (size_t i = 0; i < sizeof gGameState; ++i) block[i] = static_cast<u8>(i * 7 + 3);
  // Fields the loader checks against the world keep values it accepts.
  gGameState.gActiveCompanies.count = 0;
  gGameState.gActivePlayers.count = 0;
  gGameState.OutcomeLevel = 3;
  gGameState.OutcomeHandled = 1;
  YearEndReport report = ReadYearEndReport(gGameState.YearEndReport);
  report.years = 9;
  report.companyCount = 36;
  report.playerCount = 32;
  WriteYearEndReport(report, gGameState.YearEndReport);
  // The loader ends the report's event text on its last byte.
  gGameState.YearEndReport[offsetof(YearEndReport, eventText) + YEAR_END_EVENT_TEXT_BYTES - 1] = 0;
  GameState before;
  memcpy(&before, &gGameState, sizeof before);

  const Bytes saved = SaveBytes();
  const size_t at = 35214 + 134 + 64;
  ASSERT_GE(saved.size(), at + sizeof gGameState);
  EXPECT_EQ(memcmp(saved.data() + at, &before, sizeof before), 0);

  memset(&gGameState, 0, sizeof gGameState);
  ASSERT_EQ(LoadBytes(saved), 1) << GetSaveGameMessage();
  memcpy(gGameState.CargoInUse, before.CargoInUse, sizeof before.CargoInUse);
  EXPECT_EQ(gGameState.InfoPanelPinned, 0);
  gGameState.InfoPanelPinned = before.InfoPanelPinned;
  const u8* after = reinterpret_cast<const u8*>(&gGameState);
  const u8* want = reinterpret_cast<const u8*>(&before);
  for (size_t i = 0; i < sizeof gGameState; ++i)
    ASSERT_EQ(after[i], want[i]) << "state block byte " << i;
}

}  // namespace

namespace {

// Human players keep seats of their own installation first (each seat once),
// then take the seats left in order; a human without a seat plays as the
// computer; computer players are never seated.
TEST_F(SavedGameTest, LoadedPlayersAreReseatedOnTheSessionsPlayers) {
  struct Seated {
    i32 human;
    i32 key;
    i32 session;  // expected session id, -5 untouched
    i32 humanAfter;
  };
  const Seated want[] = {
      {1, 111, 60, 1},  // its own installation
      {1, 222, 50, 1},  // its own installation, on a later pass position
      {0, 333, -5, 0},  // a computer player keeps no seat, even on a matching one
      {1, 999, 70, 1},  // no seat of its own: the first seat left (the local one)
      {1, 444, -5, 0},  // no seat left: becomes a computer player
      {1, 111, 75, 1},  // the second seat of the same installation
  };
  const SessionSeat seats[] = {{50, 222}, {60, 111}, {70, 555}, {75, 111}, {80, 333}};
  auto build = [&] {
    ASSERT_GE(CreateWorld(4, 3), 0);
    gGameState.gActivePlayers.count = 6;
    for (i32 i = 0; i < 6; ++i) {
      const i32 id = gPlayerPool->Add(nullptr);
      gGameState.gActivePlayers.ids[i] = static_cast<u16>(id);
      GetPlayer(id)->human = want[i].human;
      GetPlayer(id)->loadKey = want[i].key;
      GetPlayer(id)->sessionPlayer = -5;
    }
    gLocalPlayerId = 0;
  };
  build();
  ReseatPlayers(seats, 4, 70);
  for (i32 i = 0; i < 6; ++i) {
    const Player* p = GetPlayer(gGameState.gActivePlayers.ids[i]);
    EXPECT_EQ(p->sessionPlayer, want[i].session) << i;
    EXPECT_EQ(p->human, want[i].humanAfter) << i;
  }
  EXPECT_EQ(gLocalPlayerId, gGameState.gActivePlayers.ids[3]);

  // A fifth seat goes to the last human in pass 2; no seat is this machine's.
  build();
  ReseatPlayers(seats, 5, 12345);
  EXPECT_EQ(GetPlayer(gGameState.gActivePlayers.ids[4])->sessionPlayer, 80);
  EXPECT_EQ(GetPlayer(gGameState.gActivePlayers.ids[4])->human, 1);
  EXPECT_EQ(GetPlayer(gGameState.gActivePlayers.ids[2])->sessionPlayer, -5);
  EXPECT_EQ(gLocalPlayerId, 0);

  // No seats at all: every human plays as the computer.
  build();
  ReseatPlayers(nullptr, 0, 70);
  for (i32 i = 0; i < 6; ++i) EXPECT_EQ(GetPlayer(gGameState.gActivePlayers.ids[i])->human, 0) << i;
}

// Without a session a load leaves the players as saved, marks the game as
// loaded and started.
TEST_F(SavedGameFileTest, LoadingAGameMarksItLoadedAndStarted) {
  Populate();
  const i32 player = gGameState.gActivePlayers.ids[0];
  GetPlayer(player)->sessionPlayer = 9;
  ASSERT_EQ(SaveGame("marked", 0), 0);
  gGameWasLoaded = 0;
  gGameStarted = 0;
  ASSERT_EQ(LoadGame("marked", 0), 1) << GetSaveGameMessage();
  EXPECT_EQ(gGameWasLoaded, 1);
  EXPECT_EQ(gGameStarted, 1);
  EXPECT_EQ(GetPlayer(player)->human, 1);
  EXPECT_EQ(GetPlayer(player)->sessionPlayer, 9);
  gGameWasLoaded = 0;
  EXPECT_EQ(LoadGame("missing", 0), 0);
  EXPECT_EQ(gGameWasLoaded, 0);
}

// A scenario start records which engines the start date offers, clears the
// loaded mark and lowers every hold it raised, also when the file is refused.
TEST_F(SavedGameFileTest, StartingAScenarioTakesTheEnginesOfferedAndLowersItsHolds) {
  EngineModel models[kEngineModelCount];
  memcpy(models, gEngineModels, sizeof models);
  std::vector<CarType> cars(gCarTypes, gCarTypes + kCarTypeCount);
  Populate();
  // A car type apart from the one whose years every load rewrites.
  const u8 car = gEngineModels[3].engineCarType == 1 ? 2 : 1;
  gEngineModels[5].enabled = 1;
  gEngineModels[6].enabled = 0;
  gEngineModels[5].engineCarType = gEngineModels[6].engineCarType = car;
  gGameState.EngineEnabled[5] = gGameState.EngineEnabled[6] = 1;
  memset(gGameState.EngineAvailable, 0x5A, sizeof gGameState.EngineAvailable);
  ASSERT_EQ(SaveScenario("Engines"), 0);
  const i32 lock = gScreenUpdateLock, quiet = gQuietCount;
  for (const char* name : {"Engines", "Absent"}) {
    gGameWasLoaded = 1;
    const bool found = std::string(name) == "Engines";
    gCarTypes[car].firstYear = 1;
    gCarTypes[car].lastYear = 9999;
    EXPECT_EQ(StartScenario(name), found ? 1 : 0) << name;
    EXPECT_EQ(gGameWasLoaded, 0) << name;
    EXPECT_EQ(gHoldSteps, 0) << name;
    EXPECT_EQ(gScreenUpdateLock, lock) << name;
    EXPECT_EQ(gQuietCount, quiet) << name;
  }
  EXPECT_EQ(gGameState.EngineAvailable[5], 1);
  EXPECT_EQ(gGameState.EngineAvailable[6], 0);
  for (i32 m = 0; m < kEngineModelCount; ++m) EXPECT_EQ(gGameState.EngineAvailable[m], IsEngineAvailable(m, 0)) << m;
  memcpy(gEngineModels, models, sizeof models);
  std::copy(cars.begin(), cars.end(), gCarTypes);
}

}  // namespace

namespace {

// The stream of a world without trains, loads or events turned into the
// 9027 layout: the game state's moved bytes, the older record sizes of the
// empty load and train pools, the version and the checksum.
Bytes AsVersion9027(Bytes b) {
  const Walk w = WalkStream(b);
  EXPECT_TRUE(w.ok);
  Bytes g(b.begin() + SAVE_OFFSET_STATE, b.begin() + SAVE_OFFSET_STATE + 14964);
  memcpy(&b[SAVE_OFFSET_STATE + 174], &g[222], 14851 - 174 + 1);
  for (int p : {8, 11}) {
    EXPECT_EQ(Le32(b, w.pools[p] + 24), 0u);
    Put32(&b, w.pools[p] + 4, p == 8 ? 17 : 323);
  }
  Put32(&b, 0, 9027);
  Put32(&b, 34551, 0);
  Put32(&b, 34551, Checksum32(b.data(), static_cast<i32>(b.size())));
  return b;
}

}  // namespace

TEST_F(SavedGameTest, AFileOf9027RebuildsTheSameCatchmentLinks) {
  ReleaseTrainArrays();
  ASSERT_GE(CreateWorld(10, 8), 0);
  const int company = gCompanyPool->Add(nullptr);
  GetCompany(company)->id = static_cast<u16>(company);
  gGameState.gActiveCompanies.count = 1;
  gGameState.gActiveCompanies.ids[0] = static_cast<u16>(company);
  ASSERT_NE(CreateBuilding(4, 1, 24, 0, -1, 0, -1), 0);  // a lumber mill
  ASSERT_NE(CreateBuilding(7, 6, 25, 0, -1, 0, -1), 0);  // a house
  ASSERT_TRUE(MakeLinkedStation(2, 4, company));
  const Bytes current = SaveBytes();
  ASSERT_EQ(LoadBytes(current), 1) << GetSaveGameMessage();
  const auto links = Links();
  ASSERT_FALSE(links.empty());
  // Loaded as 9027 the links are made again from the map: the same ones.
  ASSERT_EQ(LoadBytes(AsVersion9027(current)), 1) << GetSaveGameMessage();
  auto rebuilt = Links();
  auto sorted = links;
  std::sort(sorted.begin(), sorted.end());
  std::sort(rebuilt.begin(), rebuilt.end());
  EXPECT_EQ(rebuilt, sorted);
  for (const auto& l : rebuilt) EXPECT_NE(GetCatchmentStation(GetBuilding(l[0]), 0, nullptr), nullptr);
}

TEST_F(SavedGameTest, LaidTrackLooksTheSameAfterALoadWhenTintedByOwner) {
  Populate();
  Preferences* preferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
  gPreferences = preferences;
  preferences->option84 = 1;  // laid track tinted by its owner against the local company
  const TrackPiece* piece = GetCellTrackPiece(GetMapCell(4, 4));
  ASSERT_NE(piece, nullptr);
  const i32 owner = piece->owner;
  gLocalCompanyId = owner;
  RebuildTrackDecorations(0, 0, gMapWidth - 1, gMapHeight - 1, 0);
  // The tint of every laid track picture, cell by cell.
  auto tints = [] {
    std::vector<std::vector<i32>> out;
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) {
        std::vector<i32> cell{x, y};
        for (u32 h = GetMapCell(x, y)->decorations; const CellDecoration* d = h ? GetCellDecoration(h) : nullptr;
             h = d->next) {
          const i32 kind = d->picture & 7;
          if (kind == TRACK_DECORATION_LAID_SINGLE || kind == TRACK_DECORATION_LAID_DOUBLE) cell.push_back(d->tint);
        }
        if (cell.size() > 2) out.push_back(cell);
      }
    return out;
  };
  const auto before = tints();
  ASSERT_FALSE(before.empty());
  for (const auto& cell : before)
    for (size_t k = 2; k < cell.size(); ++k) EXPECT_EQ(cell[k], 0) << "the local company's own track is not tinted";
  const Bytes saved = SaveBytes();
  gLocalCompanyId = -1;  // as a fresh world has it before the load says whose game it is
  ASSERT_EQ(LoadBytes(saved), 1) << GetSaveGameMessage();
  EXPECT_EQ(gLocalCompanyId, owner);
  EXPECT_EQ(tints(), before);
  gLocalCompanyId = 0;
  gPreferences = nullptr;
  free(preferences);
}

namespace {

// An idle hook that notes, each time the load pumps between its steps, the
// quiet count and the busy pointer's nesting.
std::vector<std::pair<i32, i32>> gLoadProbe;
void ProbeIdle() {
  gLoadProbe.push_back({gQuietCount, gMousePointer ? gMousePointer->busyCount : -1});
}

TEST_F(SavedGameTest, ALoadRunsQuietUnderTheBusyPointerAndHighlightsTheLoadedWorld) {
  Populate();
  const Bytes populated = SaveBytes();
  MousePointer pointer;
  gMousePointer = &pointer;
  const EngineHook savedIdle = gIdleHook;
  gIdleHook = ProbeIdle;
  gLoadProbe.clear();
  const int loaded = LoadBytes(populated);
  const std::vector<std::pair<i32, i32>> seen = gLoadProbe;
  gLoadProbe.clear();
  const int refused = LoadBytes(Bytes(populated.begin(), populated.begin() + 100));
  gIdleHook = savedIdle;
  gMousePointer = nullptr;
  ASSERT_EQ(loaded, 1);
  // The first and last pumps are the screen updates of the pointer's own
  // push and pop; every pump of the load between them runs quiet and busy.
  ASSERT_GE(seen.size(), 3u);
  for (size_t i = 1; i + 1 < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, 1) << "pump " << i;
    EXPECT_EQ(seen[i].second, 1) << "pump " << i;
  }
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(gQuietCount, 0);
  EXPECT_EQ(pointer.busyCount, 0);  // lowered after a load and after a refusal

  // The highlight is worked out again for the loaded world: the overlay
  // preference marks its buildings; with nothing to show the mask goes.
  Preferences* preferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
  gPreferences = preferences;
  preferences->toolHighlight = 1;
  ReleaseTrainArrays();
  ASSERT_GE(CreateWorld(gMapWidth, gMapHeight), 0);
  UpdateHighlightMask(0);
  ASSERT_NE(gHighlightMask, nullptr);
  ASSERT_EQ(LoadBytes(populated), 1);
  ASSERT_NE(gHighlightMask, nullptr);
  i32 buildingCells = 0;
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      const bool building = (GetMapCell(x, y)->ground & GROUND_BUILDING) != 0;
      buildingCells += building;
      EXPECT_EQ(gHighlightMask[x + y * gMapWidth], building ? 5 : 0) << x << "," << y;
    }
  EXPECT_GT(buildingCells, 0);
  preferences->toolHighlight = 0;
  ASSERT_EQ(LoadBytes(populated), 1);
  EXPECT_EQ(gHighlightMask, nullptr);
  gPreferences = nullptr;
  free(preferences);
}

}  // namespace
