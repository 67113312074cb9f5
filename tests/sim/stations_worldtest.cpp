// Stations and loads in a world made by the world model itself: every
// station type's position and entrance, and a saved game with stations and
// loads that loads and saves again byte for byte, or is refused when damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "sim/cargo_load.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "support/saved_stream.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/catchment_link.h"
#include "world/saved_game.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

using Bytes = std::vector<u8>;

// Builds worlds through the real creation calls and checks stations and loads both in memory and
// through the save format. Populate makes the common world, SaveBytes turns it into a byte stream,
// and LoadBytes answers 1 when the stream is accepted or 0 when it is refused. All of them work on
// the one global world, so a world is destroyed before the next is created.
Bytes SaveBytes() { return SaveWorldBytes(); }

int LoadBytes(const Bytes& bytes) { return LoadGameStream(bytes.data(), static_cast<i32>(bytes.size())); }

class StationWorld : public ::testing::Test {
 protected:
  // The tables are derived once, before the first world; creating and destroying worlds does not
  // repeat it.
  static void SetUpTestSuite() { DeriveWorldTables(); }
  // This also runs after tests that have destroyed their last world, so DestroyWorld has to stand
  // a second call. It is needed when an ASSERT leaves a test early.
  void TearDown() override { DestroyWorld(); }
};

TEST_F(StationWorld, EveryStationTypeStandsOnItsMainCellWithItsEntrance) {
  i32 types = 0;
  for (i32 t = 0; t < kBuildingTypeCount; ++t) {
    if (gBuildingTypes[t].kind != 0) continue;
    ++types;
    // A new world for each type keeps cell (20, 20) free for the next building.
    ASSERT_GE(CreateWorld(40, 40), 0);
    const i32 id = CreateBuilding(20, 20, t, 0, -1, 0, -1);
    ASSERT_NE(id, 0) << t;
    const Building* b = GetBuilding(id);
    const Station* s = GetStation(b->station);
    ASSERT_NE(s, nullptr) << t;
    EXPECT_EQ(static_cast<i32>(s->x), b->mainX) << t;
    EXPECT_EQ(s->y, b->mainY) << t;
    i32 ex = 0, ey = 0;
    // The entrance is worked out from the anchor cell, while the station's own position is the
    // main cell.
    GetStationEntranceFromAnchor(gBuildingTypes[t].stationOrientation, gBuildingTypes[t].stationSizeClass, b->anchorX,
                                 b->anchorY, &ex, &ey);
    EXPECT_EQ(s->entranceX, ex) << t;
    EXPECT_EQ(s->entranceY, ey) << t;
    // The starting improvement is a single bit chosen by the size class: class 0 gives 1 and class
    // 2 gives 4.
    EXPECT_EQ(s->improvements, 1 << gBuildingTypes[t].stationSizeClass) << t;
    EXPECT_EQ(FindStationAtCell(ex, ey), s) << t;
    EXPECT_EQ(GetStationOfBuildingAt(b->mainX, b->mainY), s) << t;
    DestroyWorld();
  }
  // The count keeps the loop from passing merely because no type had kind 0.
  EXPECT_EQ(types, 24);
}

// Two stations, an industry between them and loads on every kind of list.
void Populate() {
  ASSERT_GE(CreateWorld(40, 30), 0);
  // The two stations made below take the counter from 6 to 8, the value expected after loading.
  gGameState.StationNameCounter = 6;
  i32 stationType = -1;
  for (i32 t = 0; t < kBuildingTypeCount && stationType < 0; ++t)
    if (gBuildingTypes[t].kind == 0) stationType = t;
  const i32 a = CreateBuilding(10, 10, stationType, 0, -1, 0, -1);
  const i32 b = CreateBuilding(30, 10, stationType, 0, -1, 0, -1);
  // The product is 0 if either building could not be placed.
  ASSERT_NE(a * b, 0);
  const i32 sa = GetBuilding(a)->station, sb = GetBuilding(b)->station;
  // Any type that is not a station will do here, and the first one in the table is taken.
  i32 millType = 0;
  while (gBuildingTypes[millType].kind == 0) ++millType;
  const i32 mill = CreateBuilding(12, 20, millType, 0, -1, 0, -1);
  ASSERT_NE(mill, 0);
  AddCatchmentLink(mill, sa, 3);
  CargoLoad load{};
  for (i32 k = 0; k < 3; ++k) {
    load.cargo = static_cast<i8>(3 + k);
    load.sourceBuilding = static_cast<u16>(mill);
    load.created = 1000 + k;
    // The old head goes into the record before Add and the new id becomes the head afterwards, so
    // the mill's list runs from newest to oldest: cargo 5, 4, 3.
    load.nextOfBuilding = GetBuilding(mill)->firstLoad;
    const i32 id = gCargoLoadPool->Add(&load);
    GetBuilding(mill)->firstLoad = static_cast<u16>(id);
    // Only the last load also waits at the second station, which puts it on a building list and a
    // station list at once.
    if (k == 2) {
      GetCargoLoad(id)->sourceStation = static_cast<u16>(sa);
      AddWaitingLoad(GetStation(sb), id);
    }
  }
  GetStation(sa)->received[3] = 1.5f;
  UpdateStationSupplyDemand(GetStation(sa));
}

// The view state ahead of the block is the loading machine's own, so the
// first save after a load is the one compared (as for every saved game).
TEST_F(StationWorld, StationsAndLoadsSaveLoadAndSaveByteForByte) {
  Populate();
  // Records are compared as raw bytes in the order of used ids, so a change in any field or in the
  // order shows.
  auto records = [](RecordPool* pool, size_t size) {
    Bytes out;
    for (i32 n = 0; n < pool->GetCount(); ++n) {
      const u8* r = static_cast<const u8*>(pool->Get(pool->GetNthUsedId(n)));
      out.insert(out.end(), r, r + size);
    }
    return out;
  };
  const Bytes stations = records(gStationPool, sizeof(Station)), loads = records(gCargoLoadPool, sizeof(CargoLoad));
  const Bytes first = SaveBytes();
  ASSERT_EQ(LoadBytes(first), 1) << GetSaveGameMessage();
  EXPECT_EQ(records(gStationPool, sizeof(Station)), stations);
  EXPECT_EQ(records(gCargoLoadPool, sizeof(CargoLoad)), loads);
  const Bytes second = SaveBytes();
  ASSERT_EQ(LoadBytes(second), 1) << GetSaveGameMessage();
  EXPECT_EQ(SaveBytes(), second);
  EXPECT_EQ(gGameState.StationNameCounter, 8) << "the name counter comes back";
  EXPECT_EQ(CountActiveStations(), 2);
  char why[200] = "";
  EXPECT_TRUE(CheckWaitingLoads(false, why, sizeof why)) << why;
}

TEST_F(StationWorld, DamagedStationsAndLoadsAreRefused) {
  struct Damage {
    const char* name;
    std::function<void()> apply;
  };
  // The records are looked up when a case runs, because Populate builds a new world each time and
  // an earlier pointer would no longer hold.
  auto station = [] { return GetStationByIndex(0); };
  auto load = [] { return GetCargoLoad(gCargoLoadPool->GetNthUsedId(0)); };
  const std::vector<Damage> cases = {
      {"size class 3", [&] { station()->sizeClass = 3; }},
      {"kind 13", [&] { station()->kind = 13; }},
      {"digit 10", [&] { station()->demandDigits[5] = 10; }},
      {"unterminated name", [&] { memset(station()->name, 'N', sizeof station()->name); }},
      {"owner not in use", [&] { station()->owner = 77; }},
      {"city not in use", [&] { station()->city = 55; }},
      {"link not in use", [&] { station()->firstLink = 999; }},
      {"waiting load not in use", [&] { station()->firstWaitingLoad = 999; }},
      {"load cargo 44", [&] { load()->cargo = 44; }},
      {"load of a negative cargo", [&] { load()->cargo = -3; }},
      {"load at a station not in use", [&] { load()->waitingStation = 88; }},
      {"a load list round in a circle", [&] {
         // Index 2 is the third building Populate creates, after the two stations.
         Building* mill = GetBuildingByIndex(2);
         // The tail has to be found before the ring is closed, as this walk ends only at a zero
         // link.
         u16 last = mill->firstLoad;
         while (GetCargoLoad(last)->nextOfBuilding) last = GetCargoLoad(last)->nextOfBuilding;
         GetCargoLoad(last)->nextOfBuilding = mill->firstLoad;
       }},
      {"a waiting list round in a circle", [&] {
         Station* s = GetStationByIndex(1);
         // The second station has a single waiting load, so pointing it at itself is enough to
         // make a circle.
         GetCargoLoad(s->firstWaitingLoad)->nextAtStation = s->firstWaitingLoad;
       }},
  };
  for (const Damage& d : cases) {
    Populate();
    d.apply();
    const Bytes damaged = SaveBytes();
    DestroyWorld();
    // A 5 by 5 world looks nothing like the damaged 40 by 30 one, so even a partly applied load
    // would change the bytes compared below.
    ASSERT_GE(CreateWorld(5, 5), 0);
    const Bytes before = SaveBytes();
    EXPECT_EQ(LoadBytes(damaged), 0) << d.name;
    EXPECT_EQ(SaveBytes(), before) << d.name << ": the world stays";
    DestroyWorld();
  }
}

}  // namespace
