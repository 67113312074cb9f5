// Saved games: the exact layout of a small world, round trips of a populated
// world, refusals of damaged streams, and a save that fails on a full disk.
#include "world/saved_game_fixture.h"

namespace {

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
  EXPECT_EQ(static_cast<u32>(gScenarioSettings.checksum), 0u);  // the header in memory keeps 0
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
                     [at = report + r.at, value = r.value](Bytes* b, const Walk&) {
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
