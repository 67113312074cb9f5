// Train incidents, smoke puffs and car images on a small real world: the
// breakdown chance worked by hand, the draws of the check in their order,
// the incidents and the goodwill they cost, robbers and gangs, timed smoke
// against the sample set's "SMOKE.imb", and the car type image counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/random.h"
#include "mapview/viewport.h"
#include "net/session.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/smoke_puff.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_incidents.h"
#include "sim/train_movement.h"
#include "sim/train_smoke.h"
#include "sim/train_speed.h"
#include "small_world.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

class Incidents : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = 40, .height = 30, .trainsPerCompany = 0, .trackPieces = 0});
    company = world.companies[0];
    for (i32 k = 0; k < 2; ++k) gStationPool->Add(nullptr);  // a purchase needs two stations
    train = BuyTrain(0, 0, company);
    SetYear(1850);
    Train* t = T();
    t->engineYear = 1849;  // one year old
    t->totalWeight = 80;   // model 0: load 10 on the flat
    t->speedSetting = 85;
    t->wearSupply = 100;
    t->flags = 0;
    gSessionRulesVersion = 0;
  }
  void TearDown() override {
    gSessionRulesVersion = 0;
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
  }
  static void SetYear(i32 year) { gGameState.Date.year = static_cast<u16>(year); }
  Train* T() const { return GetTrain(train); }
  // A passenger car with its load at the end of the train.
  void LoadPassengers() {
    i32 type = 0;
    while (type < kCarTypeCount && !(gCarTypes[type].carClass == CAR_CARGO && gCarTypes[type].cargo == 0)) ++type;
    ASSERT_LT(type, kCarTypeCount);
    const i32 car = AddTrainCar(T(), type, -1, -1, 0);
    CargoLoad load = {};
    load.cargo = 0;
    load.car = static_cast<u16>(car);
    GetTrainCar(car)->load = gCargoLoadPool->Add(&load);
  }
  SmallWorld world;
  i32 company = 0, train = 0;
};

TEST_F(Incidents, BreakdownChanceWorkedByHand) {
  // Model 0 (reliability 4, 1/1400), 10 cells, setting 85, neutral modifiers,
  // load 10 (x 0.8), one year old (31/30 x 0.6), full wear, x 0.7, 1850.
  const f64 base = BreakdownChance(T(), 10, 1);
  EXPECT_NEAR(base, 0.00248, 0.000005);
  EXPECT_EQ(GetBreakdownBase(4), 1.0f / 1400);
  EXPECT_EQ(GetBreakdownBase(11), 0.0f);

  T()->engineYear = 1850;  // new this year: safe in the check, 30/30 x 0.3 without
  EXPECT_EQ(BreakdownChance(T(), 10, 1), 0.0);
  EXPECT_NEAR(BreakdownChance(T(), 10, 0), 0.0012, 0.000002);
  T()->engineYear = 1849;

  const struct {
    const char* name;
    i32 rules, year;
    f32 setting, wear;
    u8 flags;
    f64 ratio;
  } cases[] = {
      {"setting 95, newer rules", 0, 1850, 95, 100, 0, 3.0},
      {"setting 95 at rules 9004", 9004, 1850, 95, 100, 0, 8.0 / 3},
      {"setting 42.5", 0, 1850, 42.5f, 100, 0, 0.5},
      {"1920, newer rules", 0, 1920, 85, 100, 0, 0.85},
      {"1920 at rules 9011", 9011, 1920, 85, 100, 0, 1.0},
      {"1970, newer rules", 0, 1970, 85, 100, 0, 0.7},
      {"1970 at rules 9011", 9011, 1970, 85, 100, 0, 1.0},
      {"a caboose", 0, 1850, 85, 100, TRAIN_FLAG_CABOOSE, 0.75},
      {"wear below 1", 0, 1850, 85, 0.5f, 0, 3.0},
      {"wear 50", 0, 1850, 85, 50, 0, 1.5},
  };
  for (const auto& c : cases) {
    gSessionRulesVersion = c.rules;
    SetYear(c.year);
    T()->engineYear = static_cast<u16>(c.year - 1);
    T()->speedSetting = c.setting;
    T()->wearSupply = c.wear;
    T()->flags = c.flags;
    EXPECT_NEAR(BreakdownChance(T(), 10, 1) / base, c.ratio, 1e-6) << c.name;
  }
}

// Counted calls of RandomRange: a draw from 0..1000000 calls itself twice more.
constexpr i32 kWide = 3, kNarrow = 1;

TEST_F(Incidents, TheCheckDrawsInThePartsOrder) {
  const auto draws = [&](i32 cells) {
    T()->incidentCells = static_cast<i16>(cells);
    const u32 before = gRandomDrawCount;
    CheckTrainIncidents(T());
    return static_cast<i32>(gRandomDrawCount - before);
  };
  EXPECT_EQ(draws(9), 0);  // below ten cells
  EXPECT_EQ(static_cast<i16>(T()->incidentCells), 9);
  T()->brokenDown = 1;
  EXPECT_EQ(draws(50), 0);  // during an incident
  T()->brokenDown = 0;

  // A new engine cannot break down; without robbers the check draws once.
  T()->engineYear = 1850;
  gGameState.RobberyLevel = 0;
  EXPECT_EQ(draws(10), kWide);
  EXPECT_EQ(T()->incidentCells, 0);
  // With robbers about but no passengers or mail: the robbery draw, nothing else.
  gGameState.RobberyLevel = 30000;
  EXPECT_EQ(draws(1000), 2 * kWide);
  EXPECT_FALSE(T()->robbed);
  // With passengers: the catch draw, then the robbery's length (no gang in play).
  LoadPassengers();
  bool robbed = false, caught = false;
  for (u32 seed = 1; seed < 200 && !(robbed && caught); ++seed) {
    SetRandomSeed(seed);
    T()->robbed = 0;
    gGameState.RobberyLevel = 30000;
    if (CountLoadedCars(T()) == 0) LoadPassengers();
    const i32 n = draws(1000);
    if (T()->robbed) {
      robbed = true;
      EXPECT_EQ(n, 2 * kWide + 2 * kNarrow);
      EXPECT_EQ(CountLoadedCars(T()), 0);
    } else {
      caught = true;
      EXPECT_EQ(n, 2 * kWide + kNarrow);
      EXPECT_EQ(gGameState.RobberyLevel, 10000);
    }
  }
  EXPECT_TRUE(robbed);
  EXPECT_TRUE(caught);
}

TEST_F(Incidents, CrashShareByEraAndRules) {
  // The check's first draw decides the incident, the second crash or breakdown.
  const struct {
    i32 rules, year, share;
  } cases[] = {{0, 1850, 20}, {0, 1920, 17}, {0, 1970, 14}, {9011, 1970, 20}};
  for (const auto& c : cases) {
    gSessionRulesVersion = c.rules;
    SetYear(c.year);
    for (u32 seed = 1; seed <= 40; ++seed) {
      Train* t = T();
      t->engineYear = static_cast<u16>(c.year - 1);
      t->brokenDown = t->wrecked = t->robbed = 0;
      t->incidentCells = 30000;  // the chance is above 1
      SetRandomSeed(seed);
      RandomRange(0, 1000000);
      const bool crash = RandomRange(0, 100) < c.share;
      SetRandomSeed(seed);
      CheckTrainIncidents(t);
      EXPECT_EQ(t->wrecked != 0, crash) << c.year << " seed " << seed;
      EXPECT_EQ(t->brokenDown != 0, !crash) << c.year << " seed " << seed;
    }
  }
}

TEST_F(Incidents, LengthsRightOfWayAndTheirEnds) {
  const i32 now = gGameState.Minute = 100000;
  for (u32 seed = 1; seed <= 60; ++seed) {
    SetRandomSeed(seed);
    struct {
      void (*start)(Train*, i32);
      i32 lo, hi;
    } kinds[] = {{BreakDownTrain, 60, 120}, {CrashTrain, 30, 45}, {RobTrain, 30, 60}};
    for (const auto& k : kinds) {
      Train* t = T();
      t->brokenDown = t->wrecked = t->robbed = 0;
      k.start(t, 1);
      const i32 days = (t->incidentEnd - now) / 1440;
      EXPECT_EQ((t->incidentEnd - now) % 1440, 0);
      EXPECT_GE(days, k.lo);
      EXPECT_LE(days, k.hi);
      EXPECT_EQ(t->priority, 20);
    }
  }
  // Without force nothing happens during an incident.
  Train* t = T();
  t->brokenDown = 1;
  t->wrecked = t->robbed = 0;
  CrashTrain(t, 0);
  EXPECT_FALSE(t->wrecked);
  // A breakdown over ends in the speed update with the running order re-applied.
  t->incidentEnd = now;
  t->runMode = 2;
  t->speedSetting = 85;
  UpdateTrainSpeed(t, now);
  EXPECT_FALSE(t->brokenDown);
  EXPECT_NE(t->priority, 20);
  // A wreck is deleted when its time comes.
  t->brokenDown = 0;
  t->wrecked = 1;
  t->incidentEnd = now;
  StepTrain(t, 1, 0);
  EXPECT_EQ(GetTrain(train), nullptr);
}

TEST_F(Incidents, GoodwillLoss) {
  Company* c = GetCompany(company);
  const struct {
    const char* name;
    i32 trains, goodwill, block;
    f64 amount;
    i32 goodwillAfter, blockAfter;
  } cases[] = {
      {"no trains: A / 4", 0, 1000, 1000, 2000, 500, 500},
      {"eight trains", 8, 1000, 1000, 2000, 748, 748},  // trunc(1000 - 2000 / (8^0.66 + 4))
      {"never below 0, blocks not below -10000", 0, 100, -9000, 8000, 0, -10000},
  };
  for (const auto& k : cases) {
    c->trainCount = k.trains;
    c->goodwill = k.goodwill;
    c->territories[1].goodwill = static_cast<i16>(k.block);  // off the map: territory 1
    ApplyIncidentGoodwillLoss(T(), k.amount);
    EXPECT_EQ(c->goodwill, k.goodwillAfter) << k.name;
    EXPECT_EQ(c->territories[1].goodwill, k.blockAfter) << k.name;
  }
}

TEST_F(Incidents, NoRobberyInsideATown) {
  LoadPassengers();
  City city = {};
  city.placeKind = PLACE_KIND_CITY;
  city.centreX = 10;
  city.centreY = 10;
  city.sizeClass = 2;  // reach 3 + 2 x 2 = 7
  const i32 id = gCityPool->Add(&city);
  GetCity(id)->id = id;
  TrainCar* head = GetTrainHead(T());
  for (i32 x : {10, 17}) {  // at the centre, and at distance 7
    head->cellX = static_cast<i16>(x);
    head->cellY = 10;
    NoteCarPlaced(head);
    T()->engineYear = 1850;
    T()->robbed = 0;
    gGameState.RobberyLevel = 30000;
    T()->incidentCells = 1000;
    const u32 before = gRandomDrawCount;
    CheckTrainIncidents(T());
    EXPECT_EQ(static_cast<i32>(gRandomDrawCount - before), kWide) << x;  // only the breakdown draw
  }
}

TEST_F(Incidents, GangsAndCatchingRobbers) {
  RobberGang* gangs = gGameState.RobberGangs;
  memset(gangs, 0, sizeof gGameState.RobberGangs);
  memset(gangs[0].name, 'A', sizeof gangs[0].name);  // 21 bytes, no terminator
  gangs[0].flags = GANG_FLAG_IN_PLAY;
  strcpy(gangs[1].name, "Later Gang");
  gangs[1].flags = GANG_FLAG_IN_PLAY;
  gangs[1].firstYear = 1900;
  strcpy(gangs[2].name, "Caught Gang");
  gangs[2].flags = GANG_FLAG_IN_PLAY | GANG_FLAG_CAUGHT;
  strcpy(gangs[3].name, "%s%n Gang");
  gangs[3].flags = GANG_FLAG_IN_PLAY;
  EXPECT_EQ(CountActiveGangs(), 2);
  char name[64];
  ASSERT_TRUE(GetActiveGang(1, name, sizeof name));
  EXPECT_EQ(std::string(name), std::string(21, 'A'));
  ASSERT_TRUE(GetActiveGang(2, name, sizeof name));
  EXPECT_STREQ(name, "%s%n Gang");
  EXPECT_FALSE(GetActiveGang(3, name, sizeof name));
  EXPECT_STREQ(name, "");

  gGameState.RobberyLevel = 91;
  CatchRobbers();
  EXPECT_EQ(gGameState.RobberyLevel, 30);
  EXPECT_EQ(CountActiveGangs(), 1);
  CatchRobbers();
  EXPECT_EQ(CountActiveGangs(), 0);
  // With no gang active no gang is drawn.
  const u32 before = gRandomDrawCount;
  CatchRobbers();
  EXPECT_EQ(gRandomDrawCount, before);
  EXPECT_EQ(gGameState.RobberyLevel, 3);
}

// Timed smoke against the sample set's "SMOKE.imb", so that puffs stay.
class Smoke : public Incidents {
 protected:
  void SetUp() override {
    Incidents::SetUp();
    const std::string pack = std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2";
    ASSERT_EQ(OpenDataPackFile(pack.c_str()), 1) << pack;
    ASSERT_NE(AcquireSharedImageBank(1), nullptr);
    gGameState.Minute = 1000000;
    head = GetTrainHead(T());
    head->cellX = 20;
    head->cellY = 15;
    head->entryDir = 6;  // west to east
    head->exitDir = 2;
    NoteCarPlaced(head);
    head->progress = 32 << 16;
    head->lastSmokeMinute = gGameState.Minute;
  }
  void TearDown() override {
    ReleaseAllSharedImageBanks();
    CloseDataPacks();
    Incidents::TearDown();
  }
  std::vector<const SmokePuff*> Puffs() const {
    std::vector<const SmokePuff*> puffs;
    for (int id = gSmokePuffPool->GetFirstId(); id; id = gSmokePuffPool->GetNextId(id))
      puffs.push_back(GetSmokePuff(id));
    return puffs;
  }
  TrainCar* head = nullptr;
};

TEST_F(Smoke, AStandingEngineCatchesUpAtMostThreeThousandMinutes) {
  const i32 start = gGameState.Minute;
  gGameState.Minute = start + 3 * 382 + 1;
  EmitTimedSmoke(head);
  ASSERT_EQ(Puffs().size(), 3u);
  EXPECT_EQ(head->lastSmokeMinute, start + 3 * 382);
  EXPECT_EQ(Puffs().back()->birthMinute, start + 3 * 382);
  EXPECT_EQ(Puffs().back()->picture, gEngineModels[0].smokeColour);
  EXPECT_EQ(head->smokeDistance, 6 << 16);
  // After a pause of 10000 minutes: the last 3000 minutes only, seven puffs.
  const size_t before = Puffs().size();
  gGameState.Minute = head->lastSmokeMinute + 10000;
  EmitTimedSmoke(head);
  EXPECT_EQ(Puffs().size() - before, 7u);
  EXPECT_GE(head->lastSmokeMinute, gGameState.Minute - 3000);
  // The tender (no steam engine) never puffs.
  TrainCar* tender = GetTrainCar(GetTrainCarIds(T())[1]);
  tender->cellX = 20, tender->cellY = 15;
  NoteCarPlaced(tender);
  const size_t withEngine = Puffs().size();
  gGameState.Minute += 5000;
  EmitTimedSmoke(tender);
  EXPECT_EQ(Puffs().size(), withEngine);
}

TEST_F(Smoke, TroubleSmokeFromTheHeadOnly) {
  ASSERT_EQ(gCarTypes[head->carType].length, 22);  // sroc_
  const struct {
    u8 brokenDown, wrecked;
    i32 interval;
  } cases[] = {{1, 0, 227}, {0, 1, 158}};
  for (const auto& c : cases) {
    T()->brokenDown = c.brokenDown;
    T()->wrecked = c.wrecked;
    head->lastSmokeMinute = gGameState.Minute;
    const size_t before = Puffs().size();
    gGameState.Minute += 4 * c.interval + 1;
    EmitTimedSmoke(head);
    EXPECT_EQ(Puffs().size() - before, 4u) << c.interval;
    for (size_t k = before; k < Puffs().size(); ++k) {
      const SmokePuff* puff = Puffs()[k];
      if (c.brokenDown) {
        EXPECT_EQ(puff->picture, SMOKE_BREAKDOWN_PICTURE);
        EXPECT_EQ(puff->startHeight, 0);
      } else {
        EXPECT_TRUE(puff->picture == SMOKE_BREAKDOWN_PICTURE || (puff->picture == SMOKE_WRECK_PICTURE && puff->style == 2));
      }
    }
    TrainCar* tender = GetTrainCar(GetTrainCarIds(T())[1]);
    tender->cellX = 20, tender->cellY = 15;
    NoteCarPlaced(tender);
    const size_t withHead = Puffs().size();
    EmitTimedSmoke(tender);
    EXPECT_EQ(Puffs().size(), withHead);
  }
}

TEST_F(Smoke, APuffPastTheCellSpillsIntoTheNeighbourOnTheMap) {
  head->progress = 63 << 16;  // plus the smoke offset of 7: beyond the east edge
  EmitSmoke(head, gGameState.Minute);
  ASSERT_EQ(Puffs().size(), 1u);
  EXPECT_EQ(Puffs()[0]->cellX, 21);
  EXPECT_EQ(Puffs()[0]->cellY, 15);
  EXPECT_GE(Puffs()[0]->startSubX, 0);
  EXPECT_LE(Puffs()[0]->startSubX, 63);
  EXPECT_TRUE(HasCellObject(GetMapCell(21, 15), CELL_OBJECT_SMOKE, static_cast<u32>(gSmokePuffPool->GetFirstId())));
  // At the map's east edge the puff stays in its cell.
  head->cellX = 39;
  NoteCarPlaced(head);
  EmitSmoke(head, gGameState.Minute);
  ASSERT_EQ(Puffs().size(), 2u);
  EXPECT_EQ(Puffs()[1]->cellX, 39);
  EXPECT_GT(Puffs()[1]->startSubX, 63);
}

// Car images with registered views of the sample set's banks.
class CarImages : public Incidents {
 protected:
  void SetUp() override {
    Incidents::SetUp();
    const std::string pack = std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2";
    ASSERT_EQ(OpenDataPackFile(pack.c_str()), 1) << pack;
  }
  void TearDown() override {
    for (Viewport* v : {&views[0], &views[1]})
      if (v->registered) UnregisterViewport(v);
    ReleaseAllSharedImageBanks();
    CloseDataPacks();
    Incidents::TearDown();
  }
  Viewport views[2] = {};
};

TEST_F(CarImages, BanksOfTheRotationsShownLoadOnceWhileCarsExist) {
  const CarType& engine = gCarTypes[GetTrainHead(T())->carType];
  EXPECT_EQ(engine.imageRefs, 1);  // no view: counted, nothing loaded
  for (ImageBank* bank : engine.images) EXPECT_EQ(bank, nullptr);
  RemoveTrain(train);
  EXPECT_EQ(engine.imageRefs, 0);

  views[0].rotation = 0;
  views[0].zoom = 4;
  views[1].rotation = 2;
  views[1].zoom = 4;
  RegisterViewport(&views[0]);
  RegisterViewport(&views[1]);
  const i32 trains[3] = {BuyTrain(0, 0, company), BuyTrain(0, 0, company), BuyTrain(0, 0, company)};
  EXPECT_EQ(engine.imageRefs, 3);
  ASSERT_NE(engine.images[0], nullptr);
  EXPECT_EQ(engine.images[1], nullptr);
  ASSERT_NE(engine.images[2], nullptr);
  EXPECT_EQ(engine.images[3], nullptr);
  EXPECT_GE(engine.images[0]->entryCount, 8);
  RemoveTrain(trains[0]);
  RemoveTrain(trains[1]);
  EXPECT_NE(engine.images[0], nullptr);
  RemoveTrain(trains[2]);
  for (ImageBank* bank : engine.images) EXPECT_EQ(bank, nullptr);
  for (i32 t = 0; t < kCarTypeCount; ++t) EXPECT_EQ(gCarTypes[t].imageRefs, 0) << t;
  // A release past the last reference leaves the count at 0.
  TrainCar stray = {};
  stray.carType = 0;
  ReleaseCarTypeImages(&stray);
  EXPECT_EQ(gCarTypes[0].imageRefs, 0);
}

}  // namespace
