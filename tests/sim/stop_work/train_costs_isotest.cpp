// Train costs, statistics, descriptions, sounds and the sale and order
// checks, on the real pools and rolling-stock tables, with recording fakes of
// the ledger, the message box, sounds and texts ("text N").
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "sim/availability.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "sim/train_schedule.h"
#include "screens/screen_services.h"
#include "train_world.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

using trainfakes::calls;
using trainfakes::CallsStartingWith;

namespace {

using Calls = std::vector<std::string>;

// Buys a fresh train per test and lets the costs, statistics, texts and sounds run on it. Results
// are read back from three places: the fields of the train, the income list in stopfakes, and the
// calls recorded in trainfakes.
class TrainCosts : public TrainWorld {
 protected:
  void SetUp() override {
    TrainWorld::SetUp();
    gScenarioSettings.runningCostLevel[POWER_STEAM] = 1;  // cost level 1: neutral factors
    // With this flag at 0 both the sale and the order check stop at message text 23, so it has to
    // be on before the incident cases can be told apart.
    gGameState.RuleFlags[RULE_COMPANY_MANAGEMENT] = 1;
    // Two stations, so that the description test can fetch them by index 0 and 1 and use them as
    // stops.
    for (i32 x : {2, 9}) AddTestStation(x, 0);
    // A new model-0 train (engine and tender) with two passenger cars.
    train = GetTrain(BuyTrain(0, 0, company));
    for (i32 k = 0; k < 2; ++k) AddTrainCar(train, FindCarTypeForCargo(0), -1, -1, -1);
    // A high supply keeps the upkeep at its base amount; the "worn out" case shows that a supply
    // of 1 triples the engine's share.
    train->wearSupply = 100;
    // Drops what the purchase recorded, so a test that compares the whole list sees just its own
    // calls.
    calls.clear();
  }
  // Reduces the postings to category and amount, in the order they were booked, so comparisons
  // check the order too. The company is left out.
  std::vector<std::tuple<i32, f64>> Income() const {
    std::vector<std::tuple<i32, f64>> out;
    for (const auto& e : stopfakes::income) out.emplace_back(e.category, e.amount);
    return out;
  }
  Train* train = nullptr;
};

// One month books three postings in a fixed order: fuel (category 8), engine upkeep (6), car
// upkeep (7). Fractions are cut off, not rounded: fuel of 4718.7 is booked as -4718, and at cost
// level 0 the 500 of upkeep times 1.04999995 gives 524, not 525. Car upkeep stays at 400 in all
// the rows.
TEST_F(TrainCosts, AMonthCostsUpkeepAndTheFuelOfTheCellsRun) {
  const struct {
    const char* name;
    i32 age;
    f32 wearSupply;
    i32 cells, weight;
    u8 level;
    i32 fuel, engine, cars;
  } cases[] = {
      {"standing", 0, 100, 0, 0, 1, 0, -500, -400},       // 6000 / 12; 2 x 200
      {"worn out", 0, 1, 0, 0, 1, 0, -1500, -400},        // x 3
      {"five years old", 5, 100, 0, 0, 1, 0, -720, -400}, // x (120 / 100)^2
      // wear 30 x 80 + 30 x 200 = 8400; x 0.35 x 321 / 200 = 4718.7
      {"30 cells at weight 80", 0, 100, 30, 80, 1, -4718, -500, -400},
      {"cost level 0", 0, 100, 0, 0, 0, 0, -524, -400},  // 1.05 as f32 is 1.04999995
  };
  for (const auto& c : cases) {
    stopfakes::income.clear();
    // The statistics add up across postings and the train is reused by the rows, so without this a
    // row would also hold the amounts of the rows before it.
    memset(train->statsThisYear, 0, sizeof train->statsThisYear);
    train->legCosts = 0;
    train->engineYear = static_cast<u16>(kYear - c.age);
    train->wearSupply = c.wearSupply;
    train->cellsThisMonth = c.cells;
    // Weight summed over the cells run: 30 cells at weight 80 make 2400. The month's fuel adds 200
    // per cell to that, another 6000, hence the 8400 in the table.
    train->wearUnits = c.cells * c.weight;
    gScenarioSettings.runningCostLevel[POWER_STEAM] = c.level;
    RunTrainMonth(train);
    using E = std::tuple<i32, f64>;
    EXPECT_EQ(Income(), (std::vector<E>{{8, c.fuel}, {6, c.engine}, {7, c.cars}})) << c.name;
    EXPECT_EQ(train->statsThisYear[3], c.fuel) << c.name;
    EXPECT_EQ(train->statsThisYear[1], c.engine) << c.name;
    EXPECT_EQ(train->statsThisYear[2], c.cars) << c.name;
    EXPECT_EQ(train->legCosts, c.fuel + c.engine + c.cars) << c.name;
    // The month uses up both counters; if they stayed, the next month would charge the same cells
    // again.
    EXPECT_EQ(train->wearUnits, 0) << c.name;
    EXPECT_EQ(train->cellsThisMonth, 0) << c.name;
  }
}

// Codes 101 to 103 all add to statistic 0 (1000 + 500 + 250 = 1750) but book to category 0 or 1.
// Codes 1 to 3 go to the statistic of the same number and to categories 6 to 8.
TEST_F(TrainCosts, PostingsKeepTheStatisticsAndBookTheCategories) {
  const struct {
    i32 code, amount, stat, category;
  } posts[] = {
      {101, 1000, 0, 0}, {102, 500, 0, 1}, {103, 250, 0, 1}, {1, -100, 1, 6}, {2, -50, 2, 7}, {3, -25, 3, 8},
  };
  for (const auto& p : posts) PostTrainIncome(train, p.code, p.amount);
  PostTrainIncome(train, 7, 99);  // no such statistic or category
  std::vector<std::tuple<i32, f64>> booked;
  for (const auto& p : posts) booked.emplace_back(p.category, p.amount);
  EXPECT_EQ(Income(), booked);
  const i32 thisYear[4] = {1750, -100, -50, -25};
  for (i32 s = 0; s < 4; ++s) {
    EXPECT_EQ(train->statsThisYear[s], thisYear[s]);
    EXPECT_EQ(train->statsLifetime[s], thisYear[s]);
  }
  // Only the costs count towards the leg: -100 - 50 - 25 = -175. The 1750 of revenue is not in it.
  EXPECT_EQ(train->legCosts, -175);
}

TEST_F(TrainCosts, YearEndsShiftTheYearsAndTheLifetimeStays) {
  // Revenue 100 in the first year, 200 in the second, 300 in the third, 400 now.
  for (i32 y = 1; y <= 4; ++y) {
    PostTrainIncome(train, 101, 100 * y);
    PostTrainIncome(train, 1, -y);
    // No shift after the fourth round, so its 400 and -4 are still the current year's figures when
    // the table is read.
    if (y < 4) ShiftTrainYearStats(train);
  }
  const struct {
    i32 year, revenue, total;
  } cases[] = {
      {kYear, 400, 396}, {kYear - 1, 300, 297}, {kYear - 2, 200, 198}, {kYear - 3, 100, 99},
      {kYear - 4, 0, 0},  // beyond the three years kept
      {kYear + 1, 0, 0},  {9001, 1000, 990},
  };
  // Year 9001 returns the lifetime figures: revenue 100 + 200 + 300 + 400 = 1000, less costs of 1
  // + 2 + 3 + 4, gives 990.
  for (const auto& c : cases) {
    EXPECT_EQ(GetTrainStatInYear(train, c.year, 0), c.revenue) << c.year;
    EXPECT_EQ(GetTrainYearTotal(train, c.year), c.total) << c.year;
  }
  EXPECT_EQ(GetTrainLifetimeTotal(train), 990);
  // The statistics are numbered 0 to 3; an index past them reads as 0.
  EXPECT_EQ(GetTrainStatInYear(train, kYear, 4), 0);
  ShiftTrainYearStats(train);  // the first year drops out
  // Years are looked up relative to the game's year, which has not moved here. The shift alone
  // therefore puts the 200 that stood under kYear - 2 under kYear - 3.
  EXPECT_EQ(GetTrainStatInYear(train, kYear - 3, 0), 200);
  EXPECT_EQ(GetTrainStatInYear(train, kYear, 0), 0);
}

TEST_F(TrainCosts, SaleAndOrdersAreRefusedByRuleAndDuringIncidents) {
  const struct {
    const char* name;
    u8 rule, wrecked, brokenDown, robbed;
    const char* sellBox;
    const char* orderBox;
    bool order;
  } cases[] = {
      {"not allowed", 0, 0, 0, 0, "MessageBox(text 23,1)", "MessageBox(text 23,1)", false},
      {"wrecked", 1, 1, 0, 0, "MessageBox(text 2237,1)", "MessageBox(text 2240,1)", false},
      {"broken down", 1, 0, 1, 0, "MessageBox(text 2238,1)", "MessageBox(text 2241,1)", false},
      {"robbed", 1, 0, 0, 1, "MessageBox(text 2239,1)", "MessageBox(text 2242,1)", false},
      {"fine", 1, 0, 0, 0, "MessageBox(text 356,3)", nullptr, true},
  };
  for (const auto& c : cases) {
    gGameState.RuleFlags[RULE_COMPANY_MANAGEMENT] = c.rule;
    train->wrecked = c.wrecked;
    train->brokenDown = c.brokenDown;
    train->robbed = c.robbed;
    calls.clear();
    // The result is false in all the rows, even the "fine" one, so the message text is what tells
    // a refusal from the question whether to sell.
    EXPECT_FALSE(ConfirmSellTrain(train->id)) << c.name;  // the fake box answers 0: not the first button
    EXPECT_EQ(CallsStartingWith("MessageBox"), Calls{c.sellBox}) << c.name;
    // Cleared again so that the box of the sale does not count as one of the order check.
    calls.clear();
    EXPECT_EQ(CheckTrainCanTakeOrders(train->id), c.order) << c.name;
    EXPECT_EQ(CallsStartingWith("MessageBox"), c.orderBox ? Calls{c.orderBox} : Calls{}) << c.name;
  }
}

TEST_F(TrainCosts, DescriptionsNameTheTrainAndAreBounded) {
  // Texts are "text N" and the numbered name "Train %1"; the bought train
  // stands in move state 3 without stops.
  char text[512];
  const struct {
    const char* name;
    const char* first;
  } names[] = {{"", "Train 1"}, {"X", "Train 1"}, {"Rocket", "Rocket"}, {"%1%s", "%1%s"}};
  // An empty or one-letter name falls back to the numbered one. The name "%1%s" must come out
  // unchanged, which shows that a name is not itself used as a format.
  for (const auto& n : names) {
    snprintf(train->name, sizeof train->name, "%s", n.name);
    DescribeTrain(train, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(n.first) +
                                     " (text 1172)text 1text 236text 1text 205text 1text 2701text 1text 237\ntext 2702");
  }
  // With stops: standing at the last station, or heading for the next.
  const i32 a = GetStationByIndex(0)->id, b = GetStationByIndex(1)->id;
  InsertStop(train, 0, nullptr, a, 0, 0, 0);
  InsertStop(train, 1, nullptr, b, 0, 0, 0);
  train->lastStation = static_cast<u16>(a);
  DescribeTrain(train, text, sizeof text);
  EXPECT_NE(std::string(text).find("text 1text 2688text 1"), std::string::npos) << text;
  train->halted = 0;
  DescribeTrain(train, text, sizeof text);
  EXPECT_NE(std::string(text).find("text 1text 235text 203text 1"), std::string::npos) << text;
  // Last stop first, so that removing one does not shift the index of the other.
  DeleteStop(train, 1);
  DeleteStop(train, 0);
  train->halted = 1;

  char small[10];
  memset(small, 'z', sizeof small);
  // Six bytes hold the five characters of "%1%s " and the terminator. The name is still the last
  // one set by the loop above.
  DescribeTrain(train, small, 6);
  EXPECT_STREQ(small, "%1%s ");  // cut inside the status
  EXPECT_EQ(small[9], 'z');
  train->engineYear = kYear - 3;
  gScenarioSettings.listMode = 1;
  gScenarioSettings.staticWorld = 0;
  // The three settings above change together: text 238 comes in and text 205 drops out. The test
  // does not show which setting causes which.
  DescribeTrain(train, text, sizeof text);
  EXPECT_NE(std::string(text).find("text 238"), std::string::npos);
  EXPECT_EQ(std::string(text).find("text 205"), std::string::npos);
}

// The first two rows set two incidents at once to fix the order: wrecked before robbed, robbed
// before broken down. The rows for route and supplies clear halted first, since a halted train
// reports its stop instead.
TEST_F(TrainCosts, TheStatusIsTheFirstThatApplies) {
  const struct {
    const char* name;
    void (*set)(Train*);
    const char* status;
  } cases[] = {
      {"wrecked", [](Train* t) { t->wrecked = 1; t->robbed = 1; }, " (text 2229)"},
      {"robbed", [](Train* t) { t->robbed = 1; t->brokenDown = 1; }, " (text 2230)"},
      {"broken down", [](Train* t) { t->brokenDown = 1; }, " (text 2231)"},
      {"no power", [](Train* t) { t->flags |= TRAIN_FLAG_NO_POWER; }, " (text 2232)"},
      {"stopped by the player", [](Train* t) { t->runMode = 0; }, " (text 1174)"},
      {"unloading", [](Train* t) { t->moveState = 9; }, " (text 1178)"},
      {"no route", [](Train* t) { t->halted = 0; t->noRoute = 1; }, " (text 2233)"},
      {"no water", [](Train* t) { t->halted = 0; t->waterSupply = 1; }, " (text 2234)"},
      {"worn", [](Train* t) { t->halted = 0; t->wearSupply = 0.5f; }, " (text 2235)"},
      {"no sand", [](Train* t) { t->halted = 0; t->gradeSupply = 1; }, " (text 2236)"},
      {"running well", [](Train* t) { t->halted = 0; }, ""},
  };
  for (const auto& c : cases) {
    // The train is shared by the rows, so the state is put back to a halted train with full
    // supplies before one thing is changed.
    train->wrecked = train->robbed = train->brokenDown = train->noRoute = 0;
    train->flags = 0;
    train->runMode = 2;
    train->halted = 1;
    train->moveState = 3;
    train->waterSupply = train->wearSupply = train->gradeSupply = 100;
    c.set(train);
    // Starts with a letter to show that the status is appended and the text before it kept.
    char text[64] = "T";
    AppendTrainStatus(train, text, sizeof text);
    EXPECT_EQ(std::string(text), std::string("T") + c.status) << c.name;
  }
}

TEST_F(TrainCosts, TheEngineSoundFollowsIncidents) {
  train->onMap = 1;
  gInfoPanelMode = 2;
  gInfoPanelObject = train->id;
  UpdateTrainSound(train, 40, 9000);
  ASSERT_EQ(CallsStartingWith("PlaySound").size(), 1u);
  EXPECT_EQ(train->voice, 7);
  calls.clear();
  UpdateTrainSound(train, 30, 8000);  // a playing voice only changes
  EXPECT_EQ(calls, (Calls{"SetVoiceVolume(7,30)", "SetVoiceRate(7,8000)"}));

  // A broken-down steam engine shown in the info panel: the run sound stops
  // once and the breakdown sound plays at 78.
  train->brokenDown = 1;
  calls.clear();
  UpdateTrainSound(train, 30, 8000);
  EXPECT_EQ(calls, (Calls{"StopVoice(7)", "PlaySound(ENBR261m.raw,1,78,11025)"}));
  // The flag marks the playing voice as the incident's, so the next update adjusts it instead of
  // starting it again.
  EXPECT_TRUE(train->flags & TRAIN_FLAG_INCIDENT_SOUND);
  calls.clear();
  UpdateTrainSound(train, 30, 8000);
  // The volume 30 and rate 8000 passed in are ignored while the incident sound plays; it keeps its
  // own 78 and 11025.
  EXPECT_EQ(calls, (Calls{"SetVoiceVolume(7,78)", "SetVoiceRate(7,11025)"}));

  // Over: the incident sound stops and the engine runs again.
  train->brokenDown = 0;
  calls.clear();
  UpdateTrainSound(train, 30, 8000);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "StopVoice(7)");
  EXPECT_FALSE(train->flags & TRAIN_FLAG_INCIDENT_SOUND);

  // Off the map nothing happens.
  train->onMap = 0;
  calls.clear();
  UpdateTrainSound(train, 30, 8000);
  EXPECT_TRUE(calls.empty());
  // Off the map the update makes no sound calls at all, so releasing the voice takes this separate
  // call.
  StopTrainSound(train);
  EXPECT_EQ(train->voice, 0);
}

}  // namespace
