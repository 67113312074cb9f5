// Computer players on a generated map: the capital a founding raises from
// the player's cash and the founder's stake, the cash below which nobody
// founds, and a chairman who trades every month and never founds again.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/ai_company.h"
#include "sim/company.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "small_world.h"
#include "world/generated_map.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

class AiInvestors : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { DeriveWorldTables(); }
  void SetUp() override {
    ASSERT_TRUE(GenerateMap(11, 96, 96, 6, &map));
    memset(gGameState.ManagerAvailable, 1, sizeof gGameState.ManagerAvailable);
    memset(gGameState.RuleFlags, 1, sizeof gGameState.RuleFlags);
    gGameState.OpenMarketOption = 1;
    SetMonth(1831, 3);
  }
  void TearDown() override {
    gAiCompanyId = 0;
    gAiCompany = nullptr;
    EndSmallWorldGame();
    memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
  }
  static void SetMonth(i32 year, i32 month) {
    gGameState.Minute = GameDateToMinutes(PackGameDate(year, month, 1, 0, 0)) + 1;
    gGameState.Date = MinutesToGameDate(gGameState.Minute);
  }
  // A computer player with the cash who has waited long enough to found.
  static Player* Investor(f64 cash) {
    Player* p = GetPlayer(CreatePlayer(0, "Investor", "", 1));
    p->human = 0;
    AddPlayerCashF64(p, cash - p->cash);
    p->actionMinute = 0;
    return p;
  }
  GeneratedMap map;
};

TEST_F(AiInvestors, TheCashSetsTheCapitalAndTheFoundersStake) {
  const struct {
    f64 cash;
    i32 shares;
    f32 price;
    i32 stake;
    f64 cashLeft;
  } cases[] = {
      {5000000, 80000, 50, 80000, 1000000},  // 3000000 + half the rest: 4000000, no top-up
      {200000, 20000, 75, 2000, 50000},      // topped up to 1500000
  };
  for (const auto& c : cases) {
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    // The market closed, so the stake stays as founded.
    gGameState.RuleFlags[RULE_BUY_SHARES] = gGameState.RuleFlags[RULE_SELL_SHARES] = 0;
    Player* p = Investor(c.cash);
    RunAiPlayerMonth(p->id);
    const Company* company = GetCompany(p->chairedCompany);
    ASSERT_NE(company, nullptr) << c.cash;
    EXPECT_EQ(static_cast<i32>(company->chairman), p->id);
    EXPECT_EQ(company->shares, c.shares) << c.cash;
    EXPECT_EQ(company->issuePrice, c.price) << c.cash;
    EXPECT_EQ(p->holdings[GetCompanyIndex(company)], c.stake) << c.cash;
    EXPECT_EQ(p->cash, c.cashLeft) << c.cash;
    EXPECT_EQ(p->computerFlag, 0);
    EXPECT_GT(company->nextAiMinute, gGameState.Minute) << "its first turn ran at once";
    EXPECT_EQ(gAiCompanyId, 0);
  }
}

TEST_F(AiInvestors, EightyThousandNeverFounds) {
  Player* p = Investor(80000);
  for (i32 month = 0; month < 36; ++month) {
    SetMonth(1831 + month / 12, 1 + month % 12);
    RunAiPlayerMonth(p->id);
  }
  EXPECT_EQ(CountActiveCompanies(), 0);
  EXPECT_EQ(p->cash, 80000);
  EXPECT_EQ(p->computerFlag, 0);
}

TEST_F(AiInvestors, AChairmanTradesEveryMonthAndNeverFoundsAgain) {
  // A listed company founded by nobody, whose shares the chairman may buy,
  // priced about at its performance: a chairman with no loyalty to his own
  // company finds every block worth its price times his riches.
  const i32 listed = FoundCompany(0, -1, "Listed", 4000000);
  Player* p = Investor(5000000);
  PersonalityProfile& row = gPersonalities[p->personality];
  const PersonalityProfile saved = row;
  row.traits[3] = 0;
  RunAiPlayerMonth(p->id);
  const i32 own = p->chairedCompany;
  ASSERT_NE(own, 0);
  ASSERT_EQ(CountActiveCompanies(), 2);
  const i32 column = GetCompanyIndex(GetCompany(listed));
  for (i32 month = 0; month < 6; ++month) {
    SetMonth(1831, 4 + month);
    AddPlayerCashF64(p, 200000);  // the month's income, spent on a few blocks
    const i32 before = p->holdings[column];
    RunAiPlayerMonth(p->id);
    EXPECT_GT(p->holdings[column], before) << "month " << month;
    EXPECT_EQ(p->chairedCompany, own);
    EXPECT_EQ(CountActiveCompanies(), 2) << "month " << month;
  }
  row = saved;
}

}  // namespace
