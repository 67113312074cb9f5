// Chairmen and managers on a small real world: the manager table, hiring and
// its fee, candidates, rating levels and chair changes.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/managers.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "small_world.h"
#include "world/world_pools.h"

namespace {

// Checks the fixed manager table first, then hiring, candidates, ratings and chair changes on a
// small world with two players and no companies. A manager is tied to a company from both sides,
// by the company's manager field and by the owner mark of his row, where 0 means free, and his
// modifiers are added to the company's cost modifiers while he is employed. Tests that need a
// known start therefore reset both sides by hand. Refusals are checked by comparing snapshots of
// the whole world state, so a half-finished change is noticed too.
TEST(ManagerTable, RowsAsTheTableSourceStatesThem) {
  const struct {
    i32 row;
    i32 salary;
    ManagerModifier modifiers[MANAGER_MODIFIERS];
  } rows[] = {
      {0, 8000, {{8, -10}, {26, 12}, {31, 1}, {40, 10}}},
      {1, 3000, {{15, -10}, {0, 0}, {0, 0}, {0, 0}}},
      {2, 85000, {{15, 25}, {62, 10}, {21, 5}, {39, 50}}},
      {24, 52000, {{14, -30}, {68, 30}, {8, -15}, {0, 0}}},
      {39, 4000, {{18, -20}, {17, -5}, {21, 15}, {0, 0}}},
  };
  for (const auto& r : rows) {
    const ManagerRow& m = gManagers[r.row];
    EXPECT_EQ(m.salary, r.salary) << r.row;
    for (i32 k = 0; k < MANAGER_MODIFIERS; ++k) {
      EXPECT_EQ(m.modifiers[k].index, r.modifiers[k].index) << r.row << " pair " << k;
      EXPECT_EQ(m.modifiers[k].percent, r.modifiers[k].percent) << r.row << " pair " << k;
    }
  }
  // Name and description texts alternate, so row 2 has 1460 and 1461.
  for (i32 r = 0; r < MANAGER_ROWS; ++r) {
    EXPECT_EQ(gManagers[r].nameText, 1456 + 2 * r);
    EXPECT_EQ(gManagers[r].descriptionText, 1457 + 2 * r);
    EXPECT_EQ(gManagers[r].picture, r);
  }
}

class Chairmen : public ::testing::Test {
 protected:
  // All managers are made available, so that only the owner marks decide who can be hired.
  void SetUp() override {
    world = BuildSmallWorld({.players = 2, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    memset(gGameState.ManagerAvailable, 1, sizeof gGameState.ManagerAvailable);
    gLocalPlayerId = 0;  // no local company to select (its logo needs the data set)
  }
  void TearDown() override {
    EndSmallWorldGame();
  }
  // Ids: a founding may move the pool's records.
  static i32 Found(i32 chairman = 0) { return FoundCompany(chairman, -1, nullptr, 500000); }
  SmallWorld world;
};

TEST_F(Chairmen, HiringPaysHalfAYearAndReplacesOtherCompaniesCandidates) {
  const i32 ia = Found(), ib = Found();
  Company* a = GetCompany(ia);
  Company* b = GetCompany(ib);
  // A known start: a employs row 7 and nobody else employs anyone.
  memset(gGameState.gManagerOwner, 0, sizeof gGameState.gManagerOwner);
  // Set by hand, so modifiers from the managers hired at the founding remain in the records. That
  // is why later checks compare with a value read beforehand and not with zero.
  a->manager = b->manager = -1;
  // A last argument of 0 hires without a fee.
  ASSERT_EQ(HireManager(a, 7, 0), 1);
  b->managerCandidate1 = 2;
  const i16 before = a->costModifiers[39];
  const i32 old = a->manager;
  const f64 cash = a->accounts[ACCT_CASH];
  // Half of the 85000 salary is 42500, and the fee expected is 42000.
  EXPECT_EQ(GetManagerFee(a, 2), 42000);
  ASSERT_EQ(HireManager(a, 2, 1), 1);
  EXPECT_EQ(static_cast<f64>(a->accounts[ACCT_CASH]), cash - 42000);
  EXPECT_EQ(a->incomeThisYear[INCOME_SALARIES], -42000);
  EXPECT_EQ(a->manager, 2);
  EXPECT_EQ(gGameState.gManagerOwner[2], a->id);
  EXPECT_EQ(gGameState.gManagerOwner[old], 0);  // the old one is free again
  // Row 2 adds 50 at index 39. The sum holds because row 7, which leaves at the same moment, does
  // not touch that index.
  EXPECT_EQ(a->costModifiers[39], before + 50);
  // Once hired, a manager may not stay on offer at another company.
  EXPECT_NE(b->managerCandidate1, 2);
  // An employed row is refused whole.
  const std::vector<u8> snapshot = SnapshotWorldState();
  EXPECT_EQ(HireManager(b, 2, 1), 0);
  EXPECT_TRUE(SnapshotWorldState() == snapshot);
  // Letting row 2 go takes its modifiers back.
  ASSERT_EQ(HireManager(a, old, 0), 1);
  EXPECT_EQ(a->costModifiers[39], before);
  EXPECT_EQ(gGameState.gManagerOwner[2], 0);
}

// With no manager the field is -1, which must not be used as a row when the old modifiers are
// taken back. Index 15 therefore goes from 0 to exactly 25, and index 39 from 100 to 150, held at
// 127.
TEST_F(Chairmen, AFirstManagerUndoesNothingAndModifiersAreClamped) {
  Company* a = GetCompany(Found());
  // Frees the manager hired at the founding, whose mark would otherwise outlive his job.
  if (a->manager >= 0) gGameState.gManagerOwner[a->manager] = 0;
  a->manager = -1;
  memset(a->costModifiers, 0, sizeof a->costModifiers);
  a->costModifiers[39] = 100;
  ASSERT_EQ(HireManager(a, 2, 0), 1);
  EXPECT_EQ(a->costModifiers[15], 25);   // nothing of a row -1 was taken back
  EXPECT_EQ(a->costModifiers[39], 127);  // 150 clamped
}

// With every row marked as owned, the search has to give up and return -1, and hiring that -1 has
// to be refused.
TEST_F(Chairmen, CandidatesEndEvenWhenEveryRowLooksTaken) {
  Company* a = GetCompany(Found());
  ASSERT_GE(a->manager, 0);  // founding hires one, without fee
  EXPECT_EQ(gGameState.gManagerOwner[a->manager], a->id);
  EXPECT_EQ(a->incomeThisYear[INCOME_SALARIES], 0);
  EXPECT_GE(a->managerCandidate1, 0);
  EXPECT_NE(a->managerCandidate1, a->managerCandidate2);
  memset(gGameState.gManagerOwner, 99, sizeof gGameState.gManagerOwner);  // stale marks
  EXPECT_EQ(PickManagerCandidate(a, -1), -1);
  EXPECT_EQ(HireManager(a, -1, 1), 0);
}

// The expected levels fit (rating + 58) / 9 in whole numbers, kept within 0 to 12: a rating of -49
// gives 9 / 9 = 1, 0 gives 58 / 9 = 6, and 100 would give 17 but stays at 12.
TEST_F(Chairmen, RatingLevels) {
  Company* a = GetCompany(Found());
  const struct {
    i32 rating, level;
  } cases[] = {{-60, 0}, {-58, 0}, {-49, 1}, {0, 6}, {50, 12}, {100, 12}};
  for (const auto& k : cases) {
    a->chairmanRating = k.rating;
    EXPECT_EQ(GetChairmanRatingLevel(a), k.level) << k.rating;
  }
}

// Taking the second chair gives up the first, which costs 49 after three years; leaving the new
// one in its first year costs 70. The two figures fit a charge that falls by 7 for each year
// served.
TEST_F(Chairmen, InstallingMovesAChairmanAndChargesHisEarlyResignation) {
  Player* p = GetPlayer(world.players[0]);
  const i32 ia = Found(p->id), ib = Found();
  Company* a = GetCompany(ia);
  Company* b = GetCompany(ib);
  a->chairmanSinceYear = static_cast<i16>(gGameState.Date.year - 3);
  p->rating = 0;
  InstallChairman(b, p->id);
  EXPECT_EQ(a->chairman, 0);
  EXPECT_EQ(b->chairman, p->id);
  EXPECT_EQ(p->chairedCompany, b->id);
  EXPECT_EQ(p->rating, -49);
  // Resigning: only the chairman himself.
  ResignChairman(b, world.players[1]);
  EXPECT_EQ(b->chairman, p->id);
  ResignChairman(b, p->id);
  EXPECT_EQ(b->chairman, 0);
  EXPECT_EQ(p->chairedCompany, 0);
  EXPECT_EQ(p->rating, -99);  // -49 - 70, floored
}

// Each command is well formed but contradicts the records, so the refusal must come from the
// executing side and leave no trace.
TEST_F(Chairmen, HiringAndTradingCommandsThatTheRecordsRefuseChangeNothing) {
  Company* a = GetCompany(Found(world.players[0]));
  i32 notOffered = 0;
  // Finds the lowest row that is neither employed here nor offered. Three rows at most are
  // skipped, so it ends at 3 or below.
  while (notOffered == a->managerCandidate1 || notOffered == a->managerCandidate2 || notOffered == a->manager)
    ++notOffered;
  // Short selling is switched on so that the chairman's sale is refused for being his own company,
  // not because of the rule.
  gGameState.RuleFlags[RULE_SHORT_SELLING] = 1;
  gGameState.ShortOption = 1;
  const struct {
    const char* name;
    i32 type;
    CommandFields fields;
  } hostile[] = {
      {"a manager not on offer", CMD_HIRE_MANAGER, {{"company", static_cast<double>(a->id)}, {"manager", notOffered}}},
      {"a sale of shares not held", CMD_TRADE_STOCK, {{"player", world.players[1]}, {"company", static_cast<double>(a->id)}, {"direction", -1}}},
      {"the chairman selling his own company short",
       CMD_TRADE_STOCK,
       {{"player", world.players[0]}, {"company", static_cast<double>(a->id)}, {"direction", -1}, {"flag", 1}}},
      {"a company id never used", CMD_TRADE_STOCK, {{"player", world.players[0]}, {"company", 120}, {"direction", 1}}},
  };
  for (const auto& k : hostile) {
    const std::vector<u8> command = MakeGameCommand(k.type, k.fields);
    const std::vector<u8> before = SnapshotWorldState();
    ExecuteGameCommand(command.data());
    EXPECT_TRUE(SnapshotWorldState() == before) << k.name;
  }
  // A candidate on offer is hired, for its fee.
  const i32 offered = a->managerCandidate1;
  const std::vector<u8> hire = MakeGameCommand(CMD_HIRE_MANAGER, {{"company", static_cast<double>(a->id)}, {"manager", offered}});
  ExecuteGameCommand(hire.data());
  EXPECT_EQ(a->manager, offered);
  // The founding hired without a fee, so this fee is the only salary entry of the year.
  EXPECT_EQ(a->incomeThisYear[INCOME_SALARIES], -GetManagerFee(a, offered));
}

}  // namespace
