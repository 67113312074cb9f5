// The game clock and the day, week, month and year ends over recording fakes.
#include <gtest/gtest.h>

#include <cstring>

#include "clock_fixture.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "net/game_setup.h"
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/rolling_stock.h"
#include "world/world_pools.h"

namespace {

using simfakes::CallsMatching;

// Drives the clock through days, weeks, months and years and checks which steps run, in what order
// and how often. A typical test builds records, places the clock with SetClock, then calls
// AdvanceGameClock or goes straight to RunDayEnd, RunMonthEnd or RunYearEnd, and reads back the
// calls the fakes logged as text. The calendar is regular: 1440 minutes a day, 28 days a month, 12
// months a year, so day 28 ends a week and a month at once. StepMinutes pulls the minute count
// from each logged StepTrain call, in order.
std::vector<i32> StepMinutes() {
  std::vector<i32> minutes;
  for (const std::string& call : CallsMatching({"StepTrain("})) {
    // A call reads like StepTrain(1,719,1); the text after the first comma starts with the
    // minutes, and stoi stops at the next comma.
    size_t comma = call.find(',');
    minutes.push_back(std::stoi(call.substr(comma + 1)));
  }
  return minutes;
}

TEST_F(ClockTest, FiveThousandMinutesFromNoonOnDaySixRunThreeDayEndsAndOneWeekEnd) {
  AddStation(1);
  AddTrain(1);
  SetClock(1850, 3, 6, 12, 0);
  i32 start = gGameState.Minute;
  simfakes::ExpectScreenLockBalanced([] { AdvanceGameClock(5000); }, "advance");
  // 720 minutes lead to midnight, two whole days take 2880, and the remaining 1400 end at 23:20 on
  // day 9. The train steps below add up to 4997: the other 3 minutes are the ones that cross
  // midnight.
  EXPECT_EQ(gGameState.Minute, start + 5000);
  GameDate d = Today();
  EXPECT_EQ(d.year, 1850);
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 9);
  EXPECT_EQ(d.hour, 23);
  EXPECT_EQ(d.minute, 20);
  EXPECT_EQ(Count("SubmitSynchSnapshot"), 3);
  EXPECT_EQ(Count("UpdateStationSupplyDemand(0)"), 1);  // the week end of day 7 only
  // Single play: the trains move with every piece of the advance, not at day ends.
  EXPECT_EQ(StepMinutes(), (std::vector<i32>{719, 1439, 1439, 1400}));
  EXPECT_EQ(gGameState.Date.day, MinutesToGameDate(gGameState.Minute).day);
}

TEST_F(ClockTest, TheLastDayOfTheYearRunsWeekMonthAndYearEndInOrder) {
  gGameState.StartDate = MinutesToGameDate(DateToMinutes(1830, 1, 1, 0, 0));
  AddCompany(1);
  AddPlayer(1, 0);
  AddTrain(1);
  AddStation(1);
  simfakes::buildings.push_back(Building{});
  simfakes::buildings[0].id = 1;
  simfakes::buildings[0].kind = 5;
  simfakes::territories.push_back(Territory{});
  // One minute before midnight on day 28 of month 12, so a single minute runs the day, week, month
  // and year ends. The year end is nested in the month end: trigger 2 fires only after it has
  // returned.
  SetClock(1850, 12, 28, 23, 59);
  simfakes::ExpectScreenLockBalanced([] { AdvanceGameClock(1); }, "year end");
  GameDate d = Today();
  EXPECT_EQ(d.year, 1851);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(d.hour, 0);
  EXPECT_EQ(d.minute, 0);
  EXPECT_EQ(gGameState.Minute, DateToMinutes(1851, 1, 1, 0, 0));
  std::vector<std::string> expected = {
      // day end and week end
      "SubmitSynchSnapshot", "CountWaitingLoads(0)", "ProduceCargo(0)", "UpdateStationSupplyDemand(0)",
      // month end
      "FireEvents(4)", "FireEvents(3)", "RunAiMonth", "CompanyMonthly(0)", "RunPlayerMonth(0)", "RunTrainMonth(0)",
      "UpdateStationSupplyDemand(0)", "RunMarginCalls",
      // year end
      "ChooseAiEngineModel(1)", "UpdateBuildingProfitability(0)", "CompanyYearEnd(0)", "FireEvents(1)",
      "CompanyYearRollover(0)", "RunPlayerYearEnd(0)", "ShiftTrainYearStats(0)", "ClearTerritoryField(0)",
      "UpdateCities(0)", "CountWaitingLoads(0)", "ProduceCargo(0)", "UpdateStationSupplyDemand(0)",
      "ResetBuildingYear(0)", "CountWaitingLoads(0)", "ClearTrackYearTraffic", "RefreshBuildingRecipes",
      "FireEvents(0)",
      // back in the month end
      "FireEvents(2)"};
  EXPECT_EQ(CallsMatching({"SubmitSynchSnapshot", "CountWaitingLoads", "ProduceCargo", "UpdateStation",
                           "FireEvents", "Run", "Company", "ChooseAi", "UpdateBuilding", "ShiftTrain",
                           "ClearTerritory", "UpdateCities", "ResetBuilding", "ClearTrack", "RefreshBuilding"}),
            expected);
  EXPECT_EQ(simfakes::yearEndReports, 1);
}

TEST_F(ClockTest, AnAdvanceOfZeroOnlyRunsDueCommands) {
  AddTrain(1);
  SetClock(1850, 3, 6, 12, 0);
  i32 start = gGameState.Minute;
  // A command due at the current minute runs even though no time passes. The hook sets the next
  // command minute to 0, meaning none is waiting, and returns 1 for a command removed, so the
  // queue is not run a second time.
  simfakes::nextCommandMinute = start;
  simfakes::onProcessCommandQueue = [] {
    simfakes::nextCommandMinute = 0;
    return 1;
  };
  AdvanceGameClock(0);
  EXPECT_EQ(gGameState.Minute, start);
  EXPECT_EQ(CallsMatching({"ProcessCommandQueue", "StepTrain", "SubmitSynchSnapshot"}),
            (std::vector<std::string>{"ProcessCommandQueue@" + std::to_string(start)}));
}

TEST_F(ClockTest, ACommandRunsAtItsMinuteBetweenTheDayEnds) {
  SetClock(1850, 3, 5, 10, 0);
  i32 due = gGameState.Minute + 1000;  // 02:40 on day 6
  simfakes::nextCommandMinute = due;
  simfakes::onProcessCommandQueue = [] {
    simfakes::nextCommandMinute = 0;
    return 1;
  };
  // The first midnight is 840 minutes away, the command 1000 and the second midnight 2280, so the
  // command has to land between the two snapshots.
  AdvanceGameClock(3000);
  EXPECT_EQ(CallsMatching({"ProcessCommandQueue", "SubmitSynchSnapshot"}),
            (std::vector<std::string>{"SubmitSynchSnapshot", "ProcessCommandQueue@" + std::to_string(due),
                                      "SubmitSynchSnapshot"}));
}

TEST_F(ClockTest, ACommandDueAtTheEndOfAnAdvanceWaitsForTheNextCall) {
  SetClock(1850, 3, 5, 10, 0);
  i32 start = gGameState.Minute;
  simfakes::nextCommandMinute = start + 30;
  // The command falls exactly on the last minute of the advance, so the clock reaches it without
  // running the queue; a following call, even of 0 minutes, would find it due.
  AdvanceGameClock(30);
  EXPECT_EQ(Count("ProcessCommandQueue@" + std::to_string(start + 30)), 0);
  EXPECT_EQ(gGameState.Minute, start + 30);
}

TEST_F(ClockTest, APassThatRemovesNoCommandEndsTheLoop) {
  SetClock(1850, 3, 5, 10, 0);
  i32 start = gGameState.Minute;
  simfakes::nextCommandMinute = start;  // stays due: the lobby removes nothing
  AdvanceGameClock(10);
  // Without the check for a pass that removes nothing, a command that stays due would keep the
  // loop running at the same minute.
  EXPECT_EQ(Count("ProcessCommandQueue@" + std::to_string(start)), 1);
  EXPECT_EQ(gGameState.Minute, start + 10);
}

TEST_F(ClockTest, NothingMovesWhileTheCommandQueueRuns) {
  SetClock(1850, 3, 5, 10, 0);
  i32 start = gGameState.Minute;
  gCommandQueueBusy = 1;
  AdvanceGameClock(5000);
  EXPECT_EQ(gGameState.Minute, start);
  EXPECT_TRUE(simfakes::calls.empty());
}

TEST_F(ClockTest, ATrainThatDeletesItselfEndsNoWalk) {
  AddTrain(1);
  AddTrain(2);
  AddTrain(3);
  // Train 2 erases its own record while it is being stepped, which moves train 3 down into its
  // slot; the walk must neither skip train 3 nor stop early.
  simfakes::onStepTrain = [](Train* t) {
    if (t->id == 2) simfakes::trains.erase(simfakes::trains.begin() + 1);
  };
  StepAllTrains(5);
  EXPECT_EQ(CallsMatching({"StepTrain"}),
            (std::vector<std::string>{"StepTrain(1,5,1)", "StepTrain(2,5,1)", "StepTrain(3,5,1)"}));
}

TEST_F(ClockTest, InASessionTheGrantClampsAndTrainsMoveADayAtATime) {
  simfakes::SetNetRole(simfakes::NetRole::Host, 2);
  AddTrain(1);
  SetClock(1850, 3, 5, 10, 0);
  i32 start = gGameState.Minute;
  // A grant behind the clock advances nothing (an unsigned compare would jump).
  simfakes::scriptedGrant = start - 100;
  AdvanceGameClock(500);
  EXPECT_EQ(gGameState.Minute, start);
  // The grant allows 3000 of the 5000 minutes asked for, so the clock stops at 12:00 on day 7.
  // That crosses two midnights; each moves the train a full 1440 minutes, though the first day
  // began at 10:00, and the half day left over moves nothing yet.
  simfakes::scriptedGrant = start + 3000;
  AdvanceGameClock(5000);
  EXPECT_EQ(gGameState.Minute, start + 3000);
  EXPECT_EQ(Count("SubmitSynchSnapshot"), 2);
  EXPECT_EQ(StepMinutes(), (std::vector<i32>{1440, 1440}));
  EXPECT_EQ(CallsMatching({"SuspendToolPreview", "StepTrain", "ResumeToolPreview"}),
            (std::vector<std::string>{"SuspendToolPreview", "StepTrain(1,1440,1)", "ResumeToolPreview",
                                      "SuspendToolPreview", "StepTrain(1,1440,1)", "ResumeToolPreview"}));
}

TEST_F(ClockTest, TheSessionReseedTruncatesMinutePlusSeedPlusCash) {
  simfakes::SetNetRole(simfakes::NetRole::Client, 2);
  // The sum is cut to 32 bits: 885427200 + 3500000000 = 4385427200, less 4294967296 leaves
  // 90459904, the case without a player. Cash of -2000000.5 gives 4383427199.5, whose fraction is
  // dropped after adding; cutting the cash first would end in 88459904.
  struct Case {
    bool player;
    f64 cash;
    u32 seed;
  } cases[] = {{true, 100000.0, 90559904u}, {true, -2000000.5, 88459903u}, {false, 0, 90459904u}};
  for (const Case& c : cases) {
    simfakes::players.clear();
    gGameState.gActivePlayers.count = 0;
    if (c.player) AddPlayer(1, c.cash);
    gGameState.Minute = 885427200;  // day 1 of a month: no week end draws after the reseed
    gGameState.Date = MinutesToGameDate(gGameState.Minute);
    gGameSetup.seed = static_cast<i32>(3500000000u);
    RunDayEnd();
    EXPECT_EQ(GetRandomSeed(), c.seed) << c.cash;
  }
}

// ---- Month end

TEST_F(ClockTest, MonthsOneToTenDrawOnceForTheCityReward) {
  // Two seeds are compared: 4242 after one RandomRange call and the one RunMonthEnd leaves behind.
  // Months 11 and 12 must leave 4242 untouched, since an extra draw would shift the random results
  // that follow.
  for (i32 month = 1; month <= 12; ++month) {
    SetUp();
    SetClock(1850, month, 28, 23, 59);
    SetRandomSeed(4242);
    RandomRange(0, 10000);
    u32 afterOneDraw = GetRandomSeed();
    SetRandomSeed(4242);
    RunMonthEnd();
    if (month <= 10) {
      EXPECT_EQ(GetRandomSeed(), afterOneDraw) << month;
    } else {
      EXPECT_EQ(GetRandomSeed(), 4242u) << month;
    }
  }
  EXPECT_EQ(CityRewardChance(1830, 64), 242);
  EXPECT_EQ(CityRewardChance(1850, 64), 484);
  EXPECT_EQ(CityRewardChance(1860, 64), 605);
  EXPECT_EQ(CityRewardChance(1910, 64), 0);
  EXPECT_LT(CityRewardChance(1950, 64), 0);
}

TEST_F(ClockTest, AMonthEndOnALikelyDrawOffersTheReward) {
  gScenarioSettings.mapWidth = 1;  // a chance far above 10000
  SetClock(1860, 3, 28, 23, 59);
  RunMonthEnd();
  EXPECT_EQ(Count("OfferCityStationReward"), 1);
}

// Builds loads and buildings for the expiry that runs in the month end. Ages are counted back from
// the current minute, so the clock must be set before AddLoad.
class LoadExpiry : public ClockTest {
 protected:
  // Station 0 means the load still waits at its building; a nonzero station marks it as picked up.
  // Returns what the pool's Add gives, which the tests compare with the deleted ids.
  i32 AddLoad(i32 age, i32 building, i32 station = 0) {
    CargoLoad load{};
    load.cargo = 3;
    load.sourceBuilding = static_cast<u16>(building);
    load.sourceStation = static_cast<u16>(station);
    load.created = gGameState.Minute - age;
    return gCargoLoadPool->Add(&load);
  }
  // The reference points into a vector and may dangle after the next AddBuilding. linkCount
  // decides between the two age limits, and waiting[0] starts at 7 so that a removed load shows as
  // 6.
  Building& AddBuilding(i32 id, i32 links) {
    Building b{};
    b.id = static_cast<u16>(id);
    b.kind = 5;
    b.linkCount = static_cast<u8>(links);
    b.waiting[0] = 7;
    simfakes::buildings.push_back(b);
    return simfakes::buildings.back();
  }
  std::vector<i32> Deleted() {
    std::vector<i32> ids;
    for (const std::string& call : CallsMatching({"DeleteCargoLoad("})) ids.push_back(std::stoi(call.substr(16)));
    return ids;
  }
};

TEST_F(LoadExpiry, OldUnpickedLoadsExpireByAgeAndCargoLife) {
  simfakes::MakeCargoLoadPool(16);
  SetClock(1850, 3, 28, 23, 59);
  // The age must reach 216000 minutes, which is 150 days, before anything expires. After that a
  // load goes at once if its building is gone, at 600000 / 2 beside a station and at 600000 / 4
  // elsewhere, so the unlinked one at 216000 is already past its 150000.
  gCargoTypes[3].lifeMinutes = 600000;  // limit 300000 beside a station, 150000 elsewhere
  AddBuilding(5, 1);
  AddBuilding(6, 0);
  i32 young = AddLoad(215999, 0);            // not yet old, building gone
  i32 orphan = AddLoad(216000, 0);           // old, building gone
  i32 linkedYoung = AddLoad(250000, 5);      // under the linked limit
  i32 linkedOld = AddLoad(300000, 5);        // at the limit: not younger
  i32 unlinkedOld = AddLoad(216000, 6);      // over the quartered limit
  i32 pickedUp = AddLoad(900000, 0, 2);      // once picked up: never expires here
  RunMonthEnd();
  EXPECT_EQ(Deleted(), (std::vector<i32>{unlinkedOld, linkedOld, orphan}));  // last slot first
  EXPECT_EQ(simfakes::buildings[0].waiting[0], 6);
  EXPECT_EQ(simfakes::buildings[1].waiting[0], 6);
  (void)young;
  (void)linkedYoung;
  (void)pickedUp;
}

TEST_F(LoadExpiry, TheScenarioFlagKeepsEveryLoad) {
  simfakes::MakeCargoLoadPool(8);
  SetClock(1850, 3, 28, 23, 59);
  gScenarioSettings.keepWaitingLoads = 1;
  AddLoad(900000, 0);
  RunMonthEnd();
  EXPECT_TRUE(Deleted().empty());
}

TEST_F(ClockTest, ReceivedAmountsDecayAsF32) {
  Station& s = AddStation(1);
  s.received[0] = 100.0f;
  f32 expected = 100.0f;
  for (i32 month = 1; month <= 12; ++month) {
    SetClock(1850, 3, 28, 23, 59);
    RunMonthEnd();
    // The product is taken in f64 and rounded to f32 each month, and that rounding carries into
    // the next; multiplying once by the twelfth power could end on other bits.
    expected = static_cast<f32>(expected * 0.94);
    f32 got = simfakes::stations[0].received[0];
    EXPECT_EQ(got, expected) << month;
    if (month == 1) {
      EXPECT_EQ(got, 94.0f);
    }
    if (month == 2) {
      EXPECT_EQ(got, 88.36f);
    }
  }
  f32 last = simfakes::stations[0].received[0];
  EXPECT_NEAR(last, 47.59203, 1e-5);
}

TEST_F(ClockTest, AutomaticSaveMarksBySetting) {
  for (i32 setting = 1; setting <= 4; ++setting) {
    std::vector<std::pair<i32, i32>> marks;
    for (i32 year = 1830; year <= 1840; ++year) {
      for (i32 month = 1; month <= 12; ++month) {
        if (IsAutosaveMonth(setting, month, year)) marks.push_back({year, month});
      }
    }
    // Eleven years are tried: setting 1 marks every third month, 4 * 11 = 44; the others mark
    // December only, in the 5 odd years, the 6 even years, or 1830, 1835 and 1840.
    size_t expected = setting == 1 ? 44 : setting == 4 ? 3 : setting == 2 ? 5 : 6;
    EXPECT_EQ(marks.size(), expected) << setting;
    for (auto [year, month] : marks) {
      if (setting == 1) {
        EXPECT_EQ(month % 3, 0);
      } else {
        EXPECT_EQ(month, 12);
      }
      if (setting == 2) {
        EXPECT_EQ(year % 2, 1);
      }
      if (setting == 3) {
        EXPECT_EQ(year % 2, 0);
      }
      if (setting == 4) {
        EXPECT_EQ(year % 5, 0);
      }
    }
  }
  EXPECT_FALSE(IsAutosaveMonth(0, 12, 1830));
  // Through the month end, with the preference record.
  Preferences prefs{};
  prefs.autosave = 1;
  gPreferences = &prefs;
  SetClock(1850, 5, 28, 23, 59);
  RunMonthEnd();
  EXPECT_EQ(gAutosaveDue, 0);
  SetClock(1850, 6, 28, 23, 59);
  RunMonthEnd();
  EXPECT_EQ(gAutosaveDue, 1);
  // prefs lives on this test's stack, so the global pointer must be cleared before it goes out of
  // scope.
  gPreferences = nullptr;
}

TEST_F(ClockTest, MonthEndTriggersAndTheNetworkRebuildInOrder) {
  gNetworksDirty = 1;
  SetClock(1850, 2, 28, 23, 59);
  RunMonthEnd();
  EXPECT_EQ(gNetworksDirty, 0);
  EXPECT_EQ(CallsMatching({"UpdateStationNetworks", "FireEvents", "StepEconomicCycle"}),
            (std::vector<std::string>{"UpdateStationNetworks", "FireEvents(4)", "FireEvents(3)", "StepEconomicCycle",
                                      "FireEvents(2)"}));
  // Older rules fire no trigger 4; month 3 runs no cycle step.
  simfakes::Reset();
  simfakes::SetNetRole(simfakes::NetRole::Host, 2, 9004);
  SetClock(1850, 3, 28, 23, 59);
  RunMonthEnd();
  EXPECT_EQ(CallsMatching({"UpdateStationNetworks", "FireEvents", "StepEconomicCycle"}),
            (std::vector<std::string>{"FireEvents(3)", "FireEvents(2)"}));
}

TEST_F(ClockTest, MonthEndWalksSkipInactiveRecordsAndKeepGoing) {
  AddCompany(1);
  AddCompany(2).active = 0;
  AddCompany(3);
  SetClock(1850, 3, 28, 23, 59);
  RunMonthEnd();
  // The argument is the position in the list, not the id: companies 1 and 3 sit at 0 and 2.
  EXPECT_EQ(CallsMatching({"CompanyMonthly"}),
            (std::vector<std::string>{"CompanyMonthly(0)", "CompanyMonthly(2)"}));
}

// ---- Year end

u32 Bits(f32 value) {
  u32 bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST_F(ClockTest, PriceLevelFollowsInflationFromTheStartYear) {
  gGameState.StartDate = MinutesToGameDate(DateToMinutes(1830, 1, 1, 0, 0));
  i32 ends[] = {1, 2, 10};
  i32 done = 0;
  for (i32 target : ends) {
    while (done < target) {
      SetClock(1830 + done, 12, 28, 23, 59);
      RunYearEnd();
      ++done;
    }
    f64 product = 1.0;
    // 0.005f is widened, not written as 0.005, because the f32 is slightly off and the product
    // keeps that error. Two years give about 1.010025.
    for (i32 i = 0; i < target; ++i) product *= 1.0 + static_cast<f64>(0.005f);
    f32 expected = static_cast<f32>(product * 100 / 100.0);
    EXPECT_EQ(Bits(gGameState.PriceLevel), Bits(expected)) << target;
  }
  // Inflation of -1 makes the yearly factor 0, so five years bring the level to 0.
  EXPECT_EQ(ComputePriceLevel(1835, 1830, -1.0f, 100), 0.0f);
}

TEST_F(ClockTest, AverageSpeedTargetFromStatisticsAndTopSpeed) {
  AddCompany(1);
  AddCompany(2);
  simfakes::companyStatistic[1] = 37.9;
  simfakes::companyStatistic[2] = 40.2;
  simfakes::aiEngineModel = 7;
  struct Case {
    i32 topSpeed;
    i32 target;
  } cases[] = {{60, 34}, {1000, 200}};
  for (const Case& c : cases) {
    gEngineModels[7].topSpeed = c.topSpeed;
    SetClock(1850, 12, 28, 23, 59);
    RunYearEnd();
    EXPECT_EQ(gGameState.AverageSpeedTarget, c.target) << c.topSpeed;
  }
  // The records and the active count are kept apart, so both are emptied. With no company and a
  // top speed of 0 the target still comes out as 4, not 0.
  simfakes::companies.clear();
  gGameState.gActiveCompanies.count = 0;
  gEngineModels[7].topSpeed = 0;
  SetClock(1850, 12, 28, 23, 59);
  RunYearEnd();
  EXPECT_EQ(gGameState.AverageSpeedTarget, 4);
}

TEST_F(ClockTest, RobberyLevelGrowsTowardItsTarget) {
  // The gap of 20 adds 1 and the gap of 95 adds 4. A level at or above its target stays put: 40
  // toward 20 is not lowered.
  struct Case {
    i16 level;
    i32 target;
    i16 after;
  } cases[] = {{0, 20, 1}, {5, 100, 9}, {30, 30, 30}, {40, 20, 40}};
  for (const Case& c : cases) {
    gGameState.RobberyLevel = c.level;
    gGameState.RobberyLevelTarget = c.target;
    SetClock(1850, 12, 28, 23, 59);
    RunYearEnd();
    EXPECT_EQ(gGameState.RobberyLevel, c.after) << c.level << " toward " << c.target;
  }
}

TEST_F(ClockTest, EraNoticesByTheNewYear) {
  simfakes::texts = {{417, "era 417"}, {419, "era 419"}, {420, "era 420"}, {2630, "era 2630"}, {2851, "era 2851"}};
  // A notice needs its year and, except in 1910, an available building kind; 1879 accepts kind 10
  // or 29. A static world shows none even in 1910.
  struct Case {
    i32 newYear;
    i32 kind;  // made available, -1 none
    u8 staticWorld;
    const char* notice;
  } cases[] = {{1910, -1, 0, "era 417"}, {1900, 12, 0, "era 419"}, {1900, -1, 0, nullptr},
               {1960, 14, 0, "era 420"}, {1877, 36, 0, "era 2630"}, {1879, 10, 0, "era 2851"},
               {1879, 29, 0, "era 2851"}, {1910, -1, 1, nullptr},    {1911, -1, 0, nullptr}};
  for (const Case& c : cases) {
    simfakes::notifications.clear();
    memset(gGameState.BuildingKindAvailable, 0, sizeof gGameState.BuildingKindAvailable);
    if (c.kind >= 0) gGameState.BuildingKindAvailable[c.kind] = 1;
    gScenarioSettings.staticWorld = c.staticWorld;
    SetClock(c.newYear - 1, 12, 28, 23, 59);
    RunYearEnd();
    if (c.notice) {
      EXPECT_EQ(simfakes::notifications, (std::vector<std::string>{c.notice})) << c.newYear;
    } else {
      EXPECT_TRUE(simfakes::notifications.empty()) << c.newYear;
    }
  }
}

TEST_F(ClockTest, YearEndClearsTheYearlyCountersAndSkipsCitiesInAStaticWorld) {
  gGameState.LoadsHauledThisYear = 5;
  gGameState.LoadDistanceThisYear = 6;
  gGameState.LoadSpeedSumThisYear = 7;
  gGameState.LoadsHauledLifetime = 8;
  gScenarioSettings.staticWorld = 1;
  SetClock(1850, 12, 28, 23, 59);
  RunYearEnd();
  EXPECT_EQ(gGameState.LoadsHauledThisYear, 0);
  EXPECT_EQ(gGameState.LoadDistanceThisYear, 0);
  EXPECT_EQ(gGameState.LoadSpeedSumThisYear, 0);
  EXPECT_EQ(gGameState.LoadsHauledLifetime, 8);
  EXPECT_EQ(Count("ClearTrackYearTraffic"), 1);
  EXPECT_EQ(Count("UpdateCities(0)"), 0);
}

}  // namespace
