// The purchase commands through the executor on a small real world: the
// company buys, or gives a train, only a model the buy window could list in
// the current year; beyond availability only under the tools option or, in
// single play, the preference or the chat code that offers every model. A
// refused command leaves the world as it was. A bought train gets a starting
// schedule over the world's stations.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/preferences.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/local_selection.h"
#include "sim/station.h"
#include "sim/synch.h"
#include "sim/train.h"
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
    company = world.companies[0];
  }
  void TearDown() override {
    gPreferences = nullptr;
    gAllEnginesOffered = 0;
    DestroySmallWorld();
    DeriveWorldTables();
    memset(&gGameState, 0, sizeof gGameState);
  }
  static void SetYear(i32 year) {
    GameDate date = gGameState.Date;
    date.year = static_cast<u16>(year);
    date.month = 7;
    SetGameDate(date);
  }
  // The id of the train the command bought, 0 when it bought none.
  i32 Buy(i32 model, i32 copyFrom = 0) {
    std::set<i32> before;
    for (i32 n = 0; n < gTrainPool->GetCount(); ++n) before.insert(gTrainPool->GetNthId(n));
    const std::vector<u8> command =
        MakeGameCommand(CMD_BUY_TRAIN, {{"company", company}, {"model", model}, {"copyFrom", copyFrom}});
    ExecuteGameCommand(command.data());
    for (i32 n = 0; n < gTrainPool->GetCount(); ++n)
      if (!before.count(gTrainPool->GetNthId(n))) return gTrainPool->GetNthId(n);
    return 0;
  }
  void Replace(i32 train, i32 model) {
    const std::vector<u8> command = MakeGameCommand(CMD_REPLACE_ENGINE, {{"train", train}, {"model", model}});
    ExecuteGameCommand(command.data());
  }
  SmallWorld world;
  std::vector<i32> stations;
  i32 company = 0;
};

TEST_F(TrainsWorld, OnlyModelsOnOfferAreBoughtAndTheyGetAStartingSchedule) {
  const struct {
    const char* name;
    i32 year, model;
  } refused[] = {
      {"the model never offered", 1870, 6},
      {"a model of later years", 1850, 5},
      {"one year past its last", 1852, 0},
  };
  for (const auto& r : refused) {
    SetYear(r.year);
    const std::vector<u8> before = SnapshotWorldState();
    EXPECT_EQ(Buy(r.model), 0) << r.name;
    EXPECT_TRUE(SnapshotWorldState() == before) << r.name;
  }

  SetYear(1850);
  const i32 id = Buy(0);
  ASSERT_GT(id, 0);
  const Train* t = GetTrain(id);
  EXPECT_EQ(static_cast<i32>(t->company), company);
  EXPECT_EQ(t->price, 16000);
  EXPECT_EQ(CountTrainCars(t), 2);
  ASSERT_EQ(t->stopCount, 2);
  EXPECT_EQ(GetStopStation(t, 0), stations[0]);
  EXPECT_EQ(GetStopStation(t, 1), stations[1]);
  EXPECT_EQ(t->currentStop, 0);
  EXPECT_EQ(t->routeLength, 2 * (6 + 8));

  // A copy of its schedule, and a new engine only when it is on offer.
  const i32 copy = Buy(1, id);
  ASSERT_GT(copy, 0);
  EXPECT_EQ(GetTrain(copy)->stopCount, 2);
  const std::vector<u8> before = SnapshotWorldState();
  Replace(copy, 5);
  EXPECT_TRUE(SnapshotWorldState() == before) << "a model of later years";
  EXPECT_EQ(GetTrainEngineModel(GetTrain(copy)), 1);
  Replace(copy, 2);
  EXPECT_EQ(GetTrainEngineModel(GetTrain(copy)), 2);

  // Selling deletes the cars and the stops.
  RemoveTrain(copy);
  EXPECT_EQ(GetTrain(copy), nullptr);
  EXPECT_EQ(gTrainCarPool->GetCount(), 2);
}

// The executor accepts a model beyond availability exactly where the window
// lists it (the rule's every case: sim_local_helpers); a refused purchase or
// new engine changes nothing.
TEST_F(TrainsWorld, AModelBeyondAvailabilityIsAcceptedOnlyWhereTheWindowListsIt) {
  SetYear(1850);
  Preferences prefs = {};
  gPreferences = &prefs;
  ASSERT_EQ(CountHumanPlayers(), 1);
  const i32 train = Buy(0);
  ASSERT_GT(train, 0);
  const struct {
    const char* name;
    i32 tools, preference, chatCode;
    bool accepted;
  } cases[] = {
      {"nothing opens it", 0, 0, 0, false},
      {"the tools option", 1, 0, 0, true},
      {"the preference in single play", 0, 1, 0, true},
      {"the chat code in single play", 0, 0, 1, true},
  };
  for (const auto& c : cases) {
    gGameState.ToolsOption = c.tools;
    prefs.buyTrainOption = c.preference;
    gAllEnginesOffered = c.chatCode;
    for (i32 model : {5, 6}) {  // later years; never enabled
      const std::vector<u8> before = SnapshotWorldState();
      const i32 bought = Buy(model);
      EXPECT_EQ(bought > 0, c.accepted) << c.name << ", model " << model;
      if (bought > 0) RemoveTrain(bought);
      Replace(train, model);
      EXPECT_EQ(GetTrainEngineModel(GetTrain(train)), c.accepted ? model : 0) << c.name << ", model " << model;
      if (c.accepted) {
        Replace(train, 0);
      } else {
        EXPECT_TRUE(SnapshotWorldState() == before) << c.name << ", model " << model;
      }
    }
  }
}

}  // namespace
