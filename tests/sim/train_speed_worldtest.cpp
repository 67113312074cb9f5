// Train speed on a small world with neutral modifiers: the engine formula
// against speeds worked by hand, the display speeds of all models against a
// table worked apart from the code, and the approach to the target.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/synch.h"
#include "sim/train.h"
#include "sim/train_movement.h"
#include "sim/train_speed.h"
#include "small_world.h"
#include "world/map_cell.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

class TrainSpeed : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.trainsPerCompany = 0, .trackPieces = 0});
    company = world.companies[0];
  }
  void TearDown() override {
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
  SmallWorld world;
  i32 company = 0;
};

TEST_F(TrainSpeed, EngineSpeedsWorkedByHand) {
  const struct {
    const char* name;
    i32 model, weight;
    double grade;
    bool slowed;
    i32 age, speed;
  } cases[] = {
      {"model 0 at its allowance", 0, 70, 0, false, 0, 983040},
      {"model 0 ten above it", 0, 80, 0, false, 0, 930527},
      {"model 5, load equal to its power", 5, 156, 0, false, 0, 963379},
      {"the same, 50 years old", 5, 156, 0, false, 50, 719052},
      {"older than 50 counts as 50", 5, 156, 0, false, 80, 719052},
      {"the same, slowed", 5, 156, 0, true, 0, 562500},
      {"a very heavy train", 0, 100000, 0, false, 0, 65536},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ComputeEngineSpeed(c.model, c.weight, c.grade, c.slowed, c.age, company, 0), c.speed) << c.name;
  EXPECT_EQ(963379, static_cast<i32>(0.98 * 983040));
}

TEST_F(TrainSpeed, LoadsOnGrades) {
  // Downhill steeper than -0.03 counts as -0.03: the load x 0.7.
  EXPECT_EQ(EffectiveLoad(1000, false, -0.05, 0), EffectiveLoad(1000, false, -0.03, 0));
  EXPECT_EQ(EffectiveLoad(1000, false, -0.03, 0), 700 - 10 - 60);
  EXPECT_EQ(EffectiveLoad(1000, false, -0.01, 0), 900 - 70);
  // A lighter train than the allowance pulls nothing.
  EXPECT_EQ(EffectiveLoad(20, false, 0, 0), 0);
  // Uphill is heavier, slowed heavier still.
  EXPECT_GT(EffectiveLoad(1000, false, 0.02, 0), EffectiveLoad(1000, false, 0, 0));
  EXPECT_EQ(EffectiveLoad(1000, true, 0, 0), 1400 - 70);
}

TEST_F(TrainSpeed, DisplaySpeedsOfAllModels) {
  // Worked from the engine and car tables apart from the code (setting 85,
  // neutral modifiers, the engine with three cars of 40 on grade 0.0002).
  const i32 expected[kEngineModelCount] = {
      14,  23,  25,  244, 34,  25,  46,  52,  70,  75,  93,  73,  59,  99,  68,  127, 142, 50,  72,  91,  68,  136,
      169, 131, 120, 99,  66,  90,  183, 10,  118, 147, 174, 140, 117, 165, 108, 144, 126, 163, 160, 142, 93,  66,
      144, 54,  52,  117, 57,  144, 129, 117, 138, 162, 181, 289, 39,  64,  82,  162, 428, 72,  266, 201, 234, 208};
  for (i32 m = 0; m < kEngineModelCount; ++m) EXPECT_EQ(GetEngineDisplaySpeed(m, company, 85), expected[m]) << m;
  EXPECT_EQ(GetEngineDisplaySpeed(0, company, 0), 0);
}

TEST_F(TrainSpeed, ApproachToTheTarget) {
  for (i32 k = 0; k < 2; ++k) gStationPool->Add(nullptr);  // a purchase needs two stations
  Train* t = GetTrain(BuyTrain(0, 0, company));
  ASSERT_NE(t, nullptr);
  t->halted = 0;
  t->moveState = 0;
  const i32 target = ComputeTrainTopSpeed(t, nullptr);
  ASSERT_EQ(target, 983040);  // off the map: flat, weight 60

  // Model 0: T = 50 days x 1440 - a quarter = 54000 minutes.
  t->speed = 0;
  t->lastSpeedMinute = 1000;
  UpdateTrainSpeed(t, 1000 + 27000);
  EXPECT_EQ(static_cast<i32>(t->speed), target / 2);
  UpdateTrainSpeed(t, 1000 + 27000 + 60000);
  EXPECT_EQ(t->speed, target);

  // An acceleration time of 0 reaches the target in one step.
  const i32 keep = gEngineModels[0].accelDays;
  gEngineModels[0].accelDays = 0;
  t->speed = 0;
  t->lastSpeedMinute = 500;
  UpdateTrainSpeed(t, 501);
  EXPECT_EQ(t->speed, target);
  gEngineModels[0].accelDays = keep;

  // A halted train stands.
  t->halted = 1;
  t->speed = 5000;
  UpdateTrainSpeed(t, 600);
  EXPECT_EQ(t->speed, 0);
  EXPECT_EQ(t->lastSpeedMinute, 600);
}

TEST_F(TrainSpeed, TrainsAskedInTurnGetTheFormulasAnswerForEveryChangedInput) {
  // Each train's last answer is kept for it: trains asked one after another,
  // and every input of the formula changed in turn, must still get what the
  // formula gives for the inputs of the moment.
  for (i32 k = 0; k < 2; ++k) gStationPool->Add(nullptr);  // a purchase needs two stations
  gGameState.Date.year = 1900;
  const i32 ids[2] = {BuyTrain(0, 0, company), BuyTrain(3, 0, company)};
  ASSERT_GT(ids[0], 0);
  ASSERT_GT(ids[1], 0);
  const auto formula = [&](const Train* t) {
    const i32 model = GetTrainEngineModel(t);
    return ComputeEngineSpeed(model, t->totalWeight, 0, false, gGameState.Date.year - t->engineYear, t->company,
                              t->territory);
  };
  ASSERT_NE(formula(GetTrain(ids[0])), formula(GetTrain(ids[1])));  // each train's answer is its own
  Company* owner = GetCompany(company);
  ASSERT_NE(owner, nullptr);
  const struct {
    const char* name;
    void (*change)(Train* t, Company* owner);
  } changes[] = {
      {"as bought", [](Train*, Company*) {}},
      {"heavier", [](Train* t, Company*) { t->totalWeight += 90; }},
      {"older", [](Train* t, Company*) { t->engineYear = static_cast<u16>(t->engineYear - 30); }},
      {"the game's power modifier", [](Train*, Company*) { gGameState.gCostModifiers[42] = -40; }},
      {"the company's speed modifier", [](Train*, Company* c) { c->costModifiers[35] = 25; }},
      {"lighter again", [](Train* t, Company*) { t->totalWeight -= 90; }},
  };
  for (const auto& c : changes) {
    for (i32 id : ids) c.change(GetTrain(id), owner);
    for (i32 round = 0; round < 2; ++round) {
      for (i32 id : ids) {
        const Train* t = GetTrain(id);
        EXPECT_EQ(ComputeTrainTopSpeed(t, nullptr), formula(t)) << c.name << ", train " << id << ", round " << round;
      }
    }
  }
  gGameState.gCostModifiers[42] = 0;
  owner->costModifiers[35] = 0;
}

// A running train keeps its target and approach time while nothing they are
// made of changes. Each input changed in turn (a modifier at each level, the
// records the levels are read from: freed, another chairman, company or
// territory; the weights, the grade moved from the engine to the car behind, the weight of the second graded car alone, the engine's age, the
// setting, the supplies, the chat code, an incident, the model's acceleration
// time, a speed above the target) must move the speed a step gives, and the
// kept answer must give what a fresh one does.
TEST_F(TrainSpeed, AKeptApproachFollowsEveryInputOfTheTargetAndTheApproachTime) {
  for (i32 k = 0; k < 2; ++k) gStationPool->Add(nullptr);  // a purchase needs two stations
  gGameState.Date.year = 1900;
  i32 model = 0;
  while (model < kEngineModelCount && (gEngineModels[model].powerKind != POWER_STEAM || !gEngineModels[model].hasTender))
    ++model;
  ASSERT_LT(model, kEngineModelCount);
  i32 cargoType = 0;
  while (cargoType < kCarTypeCount && gCarTypes[cargoType].carClass != CAR_CARGO) ++cargoType;
  ASSERT_LT(cargoType, kCarTypeCount);
  ASSERT_NE(gCarTypes[cargoType].emptyWeight, gCarTypes[cargoType].loadedWeight);
  const i32 id = BuyTrain(model, 0, company);
  ASSERT_GT(id, 0);
  Train* t = GetTrain(id);
  const i32 cargo = AddTrainCar(t, cargoType, -1, -1, -1);
  ASSERT_GT(cargo, 0);
  t->territory = static_cast<u8>(CreateTerritory());
  ASSERT_NE(GetTerritory(t->territory), nullptr);
  // The engine on a cell rising to the east, the cargo car behind it on the
  // flat, the tender between them off the map: the grade is weighed by both.
  const TrainCarIds cars = GetTrainCarIds(t);
  ASSERT_EQ(cars.size(), 3u);
  const i32 placed[2][2] = {{cars[0], 6}, {cargo, 5}};
  for (const auto& [carId, x] : placed) {
    TrainCar* car = GetTrainCar(carId);
    car->onMap = 1;
    car->cellX = static_cast<i16>(x);
    car->cellY = 5;
    car->entryDir = 6;
    car->exitDir = 2;
    NoteCarPlaced(car);
  }
  for (i32 corner : {1, 2}) SetVertexHeight(6 + 5 * gVertexWidth + gCornerOffset[corner], 1, false);
  ASSERT_NE(GetCarGrade(GetTrainCar(cars[0])), GetCarGrade(GetTrainCar(cargo)));
  RecomputeTrainWeight(t);

  Company* owner = GetCompany(company);
  ASSERT_NE(owner, nullptr);
  Player* chairman = GetPlayer(owner->chairman);
  ASSERT_NE(chairman, nullptr);
  const i32 kind = gEngineModels[model].powerKind, accelDays = gEngineModels[model].accelDays;
  const i32 chairmanId = owner->chairman, firstTerritory = t->territory;
  // The other records the train may be judged by, each with a modifier of its own.
  ASSERT_EQ(world.players.size(), 2u);
  ASSERT_EQ(world.companies.size(), 2u);
  Player* otherPlayer = GetPlayer(world.players[1]);
  ASSERT_NE(otherPlayer, nullptr);
  otherPlayer->modifiers[43 + kind] = 30;
  GetCompany(world.companies[1])->costModifiers[35] = -20;
  const i32 otherTerritory = CreateTerritory();
  ASSERT_NE(GetTerritory(otherTerritory), nullptr);
  GetTerritory(otherTerritory)->modifiers[35] = 20;
  i32 startSpeed = 0;
  const i32 now = 500000;
  // The speed after one step of 20000 minutes from startSpeed; kept or fresh.
  const auto step = [&](bool fresh) {
    Train* train = GetTrain(id);
    train->speed = startSpeed;
    train->lastSpeedMinute = now - 20000;
    train->halted = 0;
    train->waitUntil = 0;
    gCheckTrainsEveryStep = fresh ? 1 : 0;
    UpdateTrainSpeed(train, now);
    return train->speed;
  };
  const struct {
    const char* change;
    std::function<void(Train*)> apply;
  } cases[] = {
      {"the game's power modifier", [](Train*) { gGameState.gCostModifiers[42] = -40; }},
      {"the company's speed modifier of the power kind", [&](Train*) { owner->costModifiers[36 + kind] = 25; }},
      {"the chairman's acceleration modifier", [&](Train*) { chairman->modifiers[46] = 60; }},
      {"the chairman's record freed", [&](Train*) { gPlayerPool->Remove(chairmanId); }},
      {"another player chairs the company", [&](Train*) { owner->chairman = world.players[1]; }},
      {"the train passes to another company",
       [&](Train* train) { train->company = world.companies[1]; }},
      {"the territory's acceleration modifier of the power kind",
       [&](Train* train) { GetTerritory(train->territory)->modifiers[47 + kind] = -50; }},
      {"the territory's record freed", [&](Train* train) { gTerritoryPool->Remove(train->territory); }},
      {"the train enters another territory", [&](Train* train) { train->territory = static_cast<u8>(otherTerritory); }},
      {"the train leaves the territory", [](Train* train) { train->territory = 0; }},
      {"heavier", [](Train* train) { train->totalWeight += 200; }},
      {"the rise moves from under the engine to under the cargo car",
       [](Train*) {
         for (i32 corner : {1, 2}) SetVertexHeight(6 + 5 * gVertexWidth + gCornerOffset[corner], 0, false);
         for (i32 corner : {0, 3}) SetVertexHeight(5 + 5 * gVertexWidth + gCornerOffset[corner], 1, false);
       }},
      {"the cargo car loaded, the total weight kept", [&](Train*) { GetTrainCar(cargo)->load = 1; }},
      {"an older engine", [](Train* train) { train->engineYear = static_cast<u16>(train->engineYear - 30); }},
      {"the speed setting", [](Train* train) { train->speedSetting = 60.0f; }},
      {"no grade supply", [](Train* train) { train->gradeSupply = 0.5f; }},
      {"no water", [](Train* train) { train->waterSupply = 0.5f; }},
      {"the double speed code", [](Train*) { gDoubleEngineSpeed = 1; }},
      {"broken down",
       [&](Train* train) {
         train->brokenDown = 1;
         train->incidentEnd = now + 100000;
       }},
      {"repaired", [](Train* train) { train->brokenDown = 0; }},
      {"the model's acceleration time", [&](Train*) { gEngineModels[model].accelDays += 20; }},
      {"a speed above the target", [&](Train*) { startSpeed = 4000000; }},
  };
  const i32 checks = gCheckTrainsEveryStep;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const i32 before = step(false);
    ASSERT_EQ(step(false), before);
    c.apply(GetTrain(id));
    const i32 kept = step(false);
    gKeptAnswerMisses = 0;
    const i32 fresh = step(true);
    EXPECT_EQ(gKeptAnswerMisses, 0u);
    EXPECT_EQ(kept, fresh);
    EXPECT_NE(fresh, before) << "the change did not move the speed";
  }
  gCheckTrainsEveryStep = checks;
  gKeptAnswerMisses = 0;
  gDoubleEngineSpeed = 0;
  gEngineModels[model].accelDays = static_cast<decltype(gEngineModels[model].accelDays)>(accelDays);
  gGameState.gCostModifiers[42] = 0;
  owner->costModifiers[36 + kind] = 0;
  ASSERT_EQ(gPlayerPool->TakeId(chairmanId, nullptr), chairmanId);
  ASSERT_EQ(gTerritoryPool->TakeId(firstTerritory, nullptr), firstTerritory);
  GetPlayer(chairmanId)->modifiers[46] = 0;
  owner->chairman = chairmanId;
  otherPlayer->modifiers[43 + kind] = 0;
  GetCompany(world.companies[1])->costModifiers[35] = 0;
  GetTrain(id)->company = company;
  GetTrainCar(cargo)->load = 0;
}

}  // namespace
