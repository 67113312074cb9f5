// The computer opponents on real worlds: the manager valuation and hire rule,
// the pair scores and station caps, the reserved station ground, the dry run
// before founding, and company turns on a generated map.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/random.h"
#include "sim/ai_company.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/message_history.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/station.h"
#include "small_world.h"
#include "world/city.h"
#include "world/generated_map.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Fixture for tests that play on a real world. The tables are derived once per suite, while each
// test builds its own world and may point gAiCompanyId and gAiCompany at a company by hand.
// TearDown drops those two, ends the game and zeroes the scenario settings, so an expansion level
// set by one test can't reach the next.
class AiWorld : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { DeriveWorldTables(); }
  void TearDown() override {
    gAiCompanyId = 0;
    gAiCompany = nullptr;
    EndSmallWorldGame();
    memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
  }
  // A computer player chairing a new company with the cash; the company's id.
  static i32 ComputerCompany(f64 cash) {
    const int player = CreatePlayer(0, "Computer", "", 1);
    GetPlayer(player)->human = 0;
    const int id = FoundCompany(player, -1, "Computer Railway", cash);
    Company* c = GetCompany(id);
    // Posts only the difference between the wanted cash and what founding left in the account. The
    // balance ends at the requested amount whatever FoundCompany itself booked.
    PostLedger(c, ACCT_CASH, cash - c->accounts[ACCT_CASH]);
    return id;
  }
  // The clock at the first minute of the month's first day plus one.
  static void SetDate(i32 year, i32 month) {
    // Minute is set first and Date is worked out from it, so the two clocks agree.
    gGameState.Minute = GameDateToMinutes(PackGameDate(year, month, 1, 0, 0)) + 1;
    gGameState.Date = MinutesToGameDate(gGameState.Minute);
  }
  // An empty world in January of the year with the turn of a computer-run
  // company founded in 1835 that earned the revenue from its trains last year.
  static void StartTurn(i32 year, f64 revenue) {
    // The order matters: the company needs a world to live in and the date must stand before it is
    // founded. The founding year is then overwritten with 1835, because RateManager gives 0 for a
    // company founded in the current year.
    BuildSmallWorld({.players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    SetDate(year, 1);
    gAiCompanyId = ComputerCompany(1000000);
    gAiCompany = GetCompany(gAiCompanyId);
    gAiCompany->foundingYear = 1835;
    gAiCompany->incomeHistory[0][INCOME_TRAIN_REVENUE] = revenue;
  }
  // Copies the raw bytes of all cells, so a comparison notices a change in any field of any cell.
  static std::vector<u8> MapBytes() {
    const u8* cells = reinterpret_cast<const u8*>(gMapCells);
    return std::vector<u8>(cells, cells + sizeof(MapCell) * gMapWidth * gMapHeight);
  }
};

// The limit itself counts as worth hiring: half of 200000 is 100000, which the gain just meets,
// while half of 200001 is 100000.5 and the same gain falls short.
TEST(AiRules, HireOnlyForAGainOfHalfTheSalary) {
  const struct {
    i32 salary;
    f64 gain;
    bool hired;
  } cases[] = {{250000, 100000, false}, {150000, 100000, true}, {200000, 100000, true}, {200001, 100000, false}};
  for (const auto& c : cases) EXPECT_EQ(IsManagerWorthHiring(c.salary, c.gain), c.hired) << c.salary;
}

// The score is the product of the two values divided by a squared distance. Near 20 the distance
// is pulled towards 20: 13 counts as 18 and 24 as 21, while 25 and 30 count as they are. Both ends
// are cut off: at 75 the division 10000 / 5625 would still give 1, yet the score is 0, as it is at
// 12.
TEST(AiRules, PairScoresByDistance) {
  const struct {
    i32 distance, score;
  } cases[] = {{12, 0}, {13, 10000 / (18 * 18)}, {20, 25}, {24, 10000 / (21 * 21)}, {25, 16}, {30, 11}, {74, 1}, {75, 0}};
  for (const auto& c : cases) EXPECT_EQ(AiPairScore(100, 100, c.distance), c.score) << c.distance;
  EXPECT_EQ(AiPairScore(0, 100, 30), 0);
  // The product is 2 to the 48th, and divided by 900 it is still about 312 billion, far above what
  // an i32 holds.
  EXPECT_EQ(AiPairScore(1 << 24, 1 << 24, 30), 2147483647) << "saturates, never wraps";
}

TEST_F(AiWorld, RateManagerCountsLossesAtOneAndAQuarterAndGainsAtThreeQuarters) {
  StartTurn(1840, 500000);
  gAiCompany->incomeHistory[0][INCOME_TRAIN_REVENUE_OTHER] = 500000;  // revenue 1000000 last year
  gAiCompany->accounts[ACCT_BONDS] = -1000000;
  // The notes on the rows give the raw effect; the count column is that effect after weighting. A
  // loss of 1000 becomes -1000 x 1.25 = -1250, and a gain of 50000 becomes 50000 x 0.75 = 37500.
  // Row 61 works on the full revenue of 1000000: 10 percent is 100000, weighted 75000.
  const struct {
    i32 index, percent, count;
  } cases[] = {
      {15, -10, -1250},  // 1000000 x 0.01 x -0.1 = -1000
      {62, 10, 37500},   // 500000 x 0.1 = 50000
      {61, 10, 75000},
      {3, 50, 0},        // not a listed modifier
      {63, -20, -50000},
      {31, 10, 30000},   // -1000000 x 0.01 x 0.4 x -10 = 40000
  };
  for (const auto& c : cases) EXPECT_EQ(RateManagerModifier(c.index, c.percent), c.count) << c.index;
  EXPECT_NE(RateManager(2), 0);
  gAiCompany->foundingYear = 1840;
  EXPECT_EQ(RateManager(2), 0) << "founded this year";
}

TEST_F(AiWorld, NobodyIsHiredWhenNoManagerIsAvailable) {
  StartTurn(1841, 5000000);
  const i32 before = gAiCompany->manager;
  std::vector<u8> owners(gGameState.gManagerOwner, gGameState.gManagerOwner + 40);
  memset(gGameState.ManagerAvailable, 0, sizeof gGameState.ManagerAvailable);
  AiChooseManager();
  EXPECT_EQ(static_cast<i32>(gAiCompany->manager), before);
  EXPECT_EQ(std::vector<u8>(gGameState.gManagerOwner, gGameState.gManagerOwner + 40), owners);
  // The year is stamped even though nobody was hired.
  EXPECT_EQ(gAiCompany->aiYear, 1841);
}

TEST_F(AiWorld, StationCapsStopExpansionByLevel) {
  BuildSmallWorld({.width = 40, .height = 40, .players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
  gAiCompanyId = ComputerCompany(5000000);
  gAiCompany = GetCompany(gAiCompanyId);
  // Without cities an attempt settles the turn's expansion (aiAccumulator 1);
  // a company over its cap does not try at all.
  const struct {
    i32 level, stations;
    bool tries;
  } cases[] = {{0, 15, true}, {0, 16, false}, {1, 20, true}, {1, 21, false}, {2, 24, true}, {2, 25, false}};
  // The caps are inclusive: 15, 20 and 24 stations still allow an attempt, one more does not.
  // AiExpandNetwork returns 0 either way here, so aiAccumulator is the only sign of an attempt and
  // has to be reset for each case. The station count is simply written in; no stations exist.
  for (const auto& c : cases) {
    gScenarioSettings.expansionLevel = static_cast<u8>(c.level);
    gAiCompany->stationCount = c.stations;
    gAiCompany->aiAccumulator = 0;
    EXPECT_EQ(AiExpandNetwork(), 0);
    EXPECT_EQ(gAiCompany->aiAccumulator, c.tries ? 1 : 0) << "level " << c.level << " stations " << c.stations;
  }
}

TEST_F(AiWorld, ReservedGroundAtTheMapEdgeIsRestoredByteForByte) {
  BuildSmallWorld({.width = 20, .height = 20, .players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
  // Must come before the snapshot, so that the flag is part of the state Restore has to bring
  // back.
  GetMapCell(1, 1)->terrain |= TERRAIN_RESERVED;  // reserved before: stays reserved
  const std::vector<u8> before = MapBytes();
  // The 24 types cover each pairing of 0 to 2 with 0 to 7 for the first two arguments. Stations
  // are placed at two opposite corners of the 20 x 20 map, and the single cells at x -1 and x 20
  // lie just outside it, so reserving has to cope with ground that isn't there.
  for (i32 type = 0; type < 24; ++type) {
    AiGroundReservation reserved;
    reserved.Station(type / 8, type % 8, 2, 0, 0);
    reserved.Station(type / 8, type % 8, 2, 19, 19);
    reserved.Cell(-1, 0);
    reserved.Cell(20, 5);
    reserved.Cell(1, 1);
    EXPECT_GT(reserved.Count(), 0u);
    EXPECT_TRUE(GetMapCell(1, 1)->terrain & TERRAIN_RESERVED);
    reserved.Restore();
    EXPECT_EQ(MapBytes(), before) << "type " << type;
  }
}

class GeneratedWorld : public AiWorld {
 protected:
  // Switches on every manager and every rule after the map is made. A test that wants a rule off
  // must therefore clear it after calling this. ASSERT_TRUE requires the function to return void.
  void Generate(u32 seed, i32 size = 96, i32 cities = 6) {
    ASSERT_TRUE(GenerateMap(seed, size, size, cities, &map));
    memset(gGameState.ManagerAvailable, 1, sizeof gGameState.ManagerAvailable);
    memset(gGameState.RuleFlags, 1, sizeof gGameState.RuleFlags);
  }
  GeneratedMap map;
};

TEST_F(GeneratedWorld, TheMapComesFromItsSeed) {
  Generate(7);
  const std::vector<u8> first = MapBytes();
  ASSERT_EQ(map.cities.size(), 6u);
  for (i32 id : map.cities) {
    const City* c = GetCity(id);
    EXPECT_GT(c->houses, 0) << c->name;
    EXPECT_GT(EstimateCityRevenue(id, 0), 0) << c->name;
  }
  // The world is torn down first, so the second map is built from nothing and equality can only
  // come from the seed.
  DestroySmallWorld();
  Generate(7);
  EXPECT_EQ(MapBytes(), first);
  DestroySmallWorld();
  Generate(8);
  EXPECT_NE(MapBytes(), first);
  EXPECT_FALSE(GenerateMap(1, 16, 16, 3, &map)) << "too small";
  EXPECT_FALSE(GenerateMap(1, 64, 64, 0, &map)) << "no cities";
}

TEST_F(GeneratedWorld, TheDryRunBeforeFoundingChangesNothing) {
  Generate(11);
  const std::vector<u8> cells = MapBytes();
  const std::vector<u8> state = SnapshotWorldState();
  const i32 messages = gHistoryCount;
  // The dry run draws random numbers, so the seed is the one thing it may move. Seed and draw
  // count are noted here to show below that a repeat from the same seed takes the same number of
  // draws and ends on the same seed.
  const u32 seed = GetRandomSeed();
  const u32 drawsBefore = gRandomDrawCount;
  const i32 result = AiEstimateFirstLine();
  const u32 draws = gRandomDrawCount - drawsBefore;
  const u32 seedAfter = GetRandomSeed();
  EXPECT_EQ(result, 1) << "six cities on a free map give a first line";
  EXPECT_GT(draws, 0u);
  EXPECT_EQ(gAiCompanyId, 0);
  EXPECT_EQ(MapBytes(), cells);
  EXPECT_EQ(gHistoryCount, messages);
  // Puts the seed back before the second snapshot, so the draws don't show up as a difference, and
  // so that the repeated run starts where the first one did.
  SetRandomSeed(seed);
  std::vector<u8> again = SnapshotWorldState();
  EXPECT_EQ(again, state);
  const u32 drawsAgain = gRandomDrawCount;
  EXPECT_EQ(AiEstimateFirstLine(), result);
  EXPECT_EQ(gRandomDrawCount - drawsAgain, draws);
  EXPECT_EQ(GetRandomSeed(), seedAfter);
}

TEST_F(GeneratedWorld, ATurnBuildsAFirstLineAndClearsTheTurnsCompany) {
  Generate(11);
  SetDate(1831, 9);  // an odd year: the manager choice runs
  gScenarioSettings.expansionLevel = 2;
  std::vector<CompanyMessage> posted;
  // The observer lambda captures nothing, so it reaches the local vector through this static
  // pointer.
  static std::vector<CompanyMessage>* sink = nullptr;
  sink = &posted;
  gCompanyMessageObserver = [](const CompanyMessage& m) { sink->push_back(m); };
  const i32 id = ComputerCompany(4000000);
  Company* c = GetCompany(id);
  char oldName[31] = {};
  memcpy(oldName, c->name, 30);
  AiCompanyTurn(id);
  // Detached before the checks, since an ASSERT that fails leaves the test at once and the vector
  // goes with it.
  gCompanyMessageObserver = nullptr;
  EXPECT_EQ(gAiCompanyId, 0);
  EXPECT_EQ(gAiCompany, nullptr);
  EXPECT_EQ(c->stationCount, 2);
  EXPECT_EQ(c->aiState2, 2) << "both stations on the home network";
  EXPECT_GT(c->trackCells, 0);
  EXPECT_EQ(c->notAiFounded, 1);
  EXPECT_NE(strncmp(oldName, c->name, 30), 0) << "named after its cities: " << c->name << " messages " << posted.size() << " kind " << posted.back().kind;
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back().kind, 3);
  EXPECT_EQ(c->aiYear, 1831);
  EXPECT_EQ(c->aiState3, gGameState.Minute) << "the industry purchase was tried";
  for (i32 n = 1; n <= c->stationCount; ++n) {
    const Station* s = GetStation(GetNthCompanyStation(c, n));
    ASSERT_NE(s, nullptr);
    // The extra buildings are expected only where the size class is above 0; a station of class 0
    // is not checked for them.
    if (s->sizeClass > 0) {
      EXPECT_TRUE(s->improvements & (1 << 8)) << "post office";
      EXPECT_TRUE(s->improvements & (1 << 10)) << "sand";
      EXPECT_TRUE(s->improvements & (1 << 11)) << "water tower before 1930";
    }
  }
  // An inactive company exits at once and still clears the turn's company.
  c->active = 0;
  AiCompanyTurn(id);
  EXPECT_EQ(gAiCompanyId, 0);
  AiCompanyTurn(9999);
  EXPECT_EQ(gAiCompanyId, 0);
}

TEST_F(GeneratedWorld, WithoutTheBuildingRulesNothingIsBuiltButTheRestRuns) {
  // Switching off any one of the three rules is enough to stop construction, so each gets its own
  // fresh world with the other two left on.
  for (i32 rule : {RULE_TRAINS, RULE_TRACK, RULE_STATIONS}) {
    Generate(11);
    gGameState.RuleFlags[rule] = 0;
    SetDate(1831, 9);
    const i32 id = ComputerCompany(4000000);
    Company* c = GetCompany(id);
    // Kept to show that construction was skipped before it could schedule its next decision, not
    // tried and failed.
    const i32 next = c->nextAiMinute;
    AiCompanyTurn(id);
    EXPECT_EQ(c->stationCount, 0) << rule;
    EXPECT_EQ(c->trackCells, 0) << rule;
    EXPECT_EQ(c->nextAiMinute, next) << "no construction decision";
    EXPECT_EQ(c->aiYear, 1831) << "the manager choice ran";
    EXPECT_EQ(c->aiState3, gGameState.Minute) << "the industry purchase ran";
    EXPECT_EQ(c->aiState1, gGameState.Minute) << "train planning ran";
    EXPECT_EQ(gAiCompanyId, 0);
    DestroySmallWorld();
    // The taken marks sit in a global table, so they are cleared by hand and each pass begins with
    // all personalities free.
    for (PersonalityProfile& row : gPersonalities) row.taken = 0;
  }
}

// Counterpart to the test above: with the rules off, construction is skipped and the later steps
// run, but a construction that is tried and fails ends the turn there.
TEST_F(GeneratedWorld, AFirstLineThatCannotBeBuiltEndsTheTurnAfterConstruction) {
  Generate(11);
  for (i32 id : map.cities) GetCity(id)->placeKind = PLACE_KIND_FIXED;  // nothing to join
  SetDate(1831, 9);
  const i32 id = ComputerCompany(4000000);
  Company* c = GetCompany(id);
  AiCompanyTurn(id);
  EXPECT_EQ(c->stationCount, 0);
  // Both fields take the current minute when their step runs, as the previous test shows, so 0
  // means the step was never reached.
  EXPECT_EQ(c->aiState1, 0) << "no train planning";
  EXPECT_EQ(c->aiState3, 0) << "no industry purchase";
  EXPECT_EQ(c->notAiFounded, 1);
  EXPECT_EQ(gAiCompanyId, 0);
}

}  // namespace
