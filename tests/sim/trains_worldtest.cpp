// The purchase commands' train half on a small real world: the company buys
// only what it may buy in the current year, gets a starting schedule over the
// world's stations, and a refused command leaves the pools as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_commands.h"
#include "sim/train_schedule.h"
#include "small_world.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

class TrainsWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.trainsPerCompany = 0, .trackPieces = 0});
    for (i32 x : {3, 9}) {
      const i32 id = gStationPool->Add(nullptr);
      Station* s = GetStation(id);
      s->id = id;
      s->x = x;
      s->y = 4;
      s->entranceX = x;
      s->entranceY = 4;
      stations.push_back(id);
    }
  }
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
  static void SetYear(i32 year) {
    GameDate date = gGameState.Date;
    date.year = static_cast<u16>(year);
    date.month = 7;
    SetGameDate(date);
  }
  SmallWorld world;
  std::vector<i32> stations;
};

TEST_F(TrainsWorld, OnlyModelsOnOfferAreBoughtAndTheyGetAStartingSchedule) {
  SetYear(1850);
  const i32 company = world.companies[0];
  const struct {
    const char* name;
    i32 year, model;
  } refused[] = {
      {"the model never offered", 1850, 6},
      {"a model of later years", 1850, 5},
      {"one year past its last", 1852, 0},
      {"no such model", 1850, 66},
  };
  for (const auto& r : refused) {
    SetYear(r.year);
    EXPECT_EQ(BuyTrainByCommand(company, r.model, 0), -1) << r.name;
    EXPECT_EQ(gTrainPool->GetCount(), 0) << r.name;
    EXPECT_EQ(gTrainCarPool->GetCount(), 0) << r.name;
  }
  EXPECT_EQ(BuyTrainByCommand(999, 0, 0), -1);  // no such company

  SetYear(1850);
  const i32 id = BuyTrainByCommand(company, 0, 0);
  ASSERT_GT(id, 0);
  const Train* t = GetTrain(id);
  EXPECT_EQ(t->price, 16000);
  EXPECT_EQ(CountTrainCars(t), 2);
  ASSERT_EQ(t->stopCount, 2);
  EXPECT_EQ(GetStopStation(t, 0), stations[0]);
  EXPECT_EQ(GetStopStation(t, 1), stations[1]);
  EXPECT_EQ(t->currentStop, 0);
  EXPECT_EQ(t->routeLength, 2 * (6 + 8));

  // A copy of its schedule, and a new engine only when it is on offer.
  const i32 copy = BuyTrainByCommand(company, 1, id);
  ASSERT_GT(copy, 0);
  EXPECT_EQ(GetTrain(copy)->stopCount, 2);
  EXPECT_EQ(ReplaceEngineByCommand(copy, 5), 0);
  EXPECT_EQ(GetTrainEngineModel(GetTrain(copy)), 1);
  EXPECT_EQ(ReplaceEngineByCommand(copy, 2), 1);
  EXPECT_EQ(GetTrainEngineModel(GetTrain(copy)), 2);
  EXPECT_EQ(ReplaceEngineByCommand(4000, 2), 0);

  // Selling deletes the cars and the stops.
  RemoveTrain(copy);
  EXPECT_EQ(GetTrain(copy), nullptr);
  EXPECT_EQ(gTrainCarPool->GetCount(), 2);
}

}  // namespace
