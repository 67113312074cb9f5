// Territory rights and industries on a small real world: the bits a
// purchase posts, what it books, repeated purchases, and industries bought
// and sold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/personalities.h"
#include "sim/sim_services.h"
#include "sim/territory_rights.h"
#include "small_world.h"
#include "world/building.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

class Rights : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSmallWorld({.players = 1, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    separate = CreateTerritory();
    together = CreateTerritory();
    Territory* s = GetTerritory(separate);
    s->rightSettings = 1;  // sold one by one
    memset(s->defaultGrant, 0, sizeof s->defaultGrant);
    s->defaultGrant[0] = s->defaultGrant[3] = 1;  // free trains and stations
    Territory* t = GetTerritory(together);
    t->rightSettings = 0;
    memset(t->defaultGrant, 0, sizeof t->defaultGrant);  // no free train access
    memset(gGameState.gManagerOwner, 255, sizeof gGameState.gManagerOwner);  // no manager's modifiers
    company = GetCompany(FoundCompany(0, -1, nullptr, 500000));
  }
  void TearDown() override {
    EndSmallWorldGame();
  }
  static void Run(const std::vector<u8>& command) { ExecuteGameCommand(command.data()); }
  i32 separate = 0, together = 0;
  Company* company = nullptr;
};

TEST_F(Rights, APurchasePostsTheRightOrAllFourAndIsBookedOnce) {
  EXPECT_EQ(company->territories[separate].rights, 1 | 8);
  EXPECT_EQ(company->territories[together].rights, 0);
  // Right 1 alone where rights are sold one by one, all four at once elsewhere.
  Run(MakeGameCommand(CMD_BUY_TERRITORY_RIGHTS, {{"company", static_cast<double>(company->id)}, {"territory", separate}, {"bits", 2}}));
  EXPECT_EQ(company->territories[separate].rights, 1 | 2 | 8);
  Run(MakeGameCommand(CMD_BUY_TERRITORY_RIGHTS, {{"company", static_cast<double>(company->id)}, {"territory", together}, {"bits", 15}}));
  EXPECT_EQ(company->territories[together].rights, 15);
  // Booked to the rights account, once: a second purchase in the batch does nothing.
  const i32 third = CreateTerritory();
  GetTerritory(third)->rightSettings = 1;
  const std::vector<u8> buy = MakeGameCommand(
      CMD_BUY_TERRITORY_RIGHTS, {{"company", static_cast<double>(company->id)}, {"territory", third}, {"bits", 4}, {"price", 30000}});
  const f64 cash = company->accounts[ACCT_CASH];
  Run(buy);
  EXPECT_EQ(company->territories[third].rights & 4, 4);
  EXPECT_EQ(static_cast<f64>(company->accounts[ACCT_RIGHTS]), 30000);
  EXPECT_EQ(company->accounts[ACCT_CASH], cash - 30000);
  const std::vector<u8> before = SnapshotWorldState();
  Run(buy);
  EXPECT_TRUE(SnapshotWorldState() == before);
}

TEST_F(Rights, AnIndustryBoughtAndSoldLosesHalfItsPrice) {
  i32 type = -1;
  for (i32 t = 0; t < kBuildingTypeCount && type < 0; ++t)
    if (gBuildingTypes[t].kind && gBuildingKinds[gBuildingTypes[t].kind].purchasable && gBuildingTypes[t].cost > 0)
      type = t;
  ASSERT_GE(type, 0);
  Building b = {};
  b.type = static_cast<u8>(type);
  b.kind = gBuildingTypes[type].kind;
  b.territory = static_cast<u8>(separate);
  const i32 id = gBuildingPool->Add(&b);
  GetBuilding(id)->id = id;
  const f64 price = GetBuildingPrice(GetBuilding(id), company->id);
  const std::vector<u8> buy = MakeGameCommand(CMD_TRADE_BUILDING, {{"company", static_cast<double>(company->id)}, {"building", id}, {"buy", 1}});
  const std::vector<u8> sell = MakeGameCommand(CMD_TRADE_BUILDING, {{"company", static_cast<double>(company->id)}, {"building", id}, {"buy", 0}});
  // Without the purchase right: refused on both sides.
  EXPECT_EQ(PostBuyBuilding(company, id), 0);
  std::vector<u8> before = SnapshotWorldState();
  Run(buy);
  EXPECT_TRUE(SnapshotWorldState() == before);
  BuyTerritoryRights(company, separate, 4, 0);
  const f64 cash = company->accounts[ACCT_CASH];
  const f64 industries = company->accounts[ACCT_INDUSTRIES];
  ASSERT_EQ(PostBuyBuilding(company, id), 1);
  Run(buy);
  EXPECT_EQ(GetBuilding(id)->owner, company->id);
  EXPECT_EQ(company->accounts[ACCT_CASH], cash - price);
  // A second purchase of an owned industry does nothing.
  before = SnapshotWorldState();
  Run(buy);
  EXPECT_TRUE(SnapshotWorldState() == before);
  Run(sell);
  EXPECT_EQ(GetBuilding(id)->owner, 0);
  EXPECT_EQ(company->accounts[ACCT_CASH], cash - std::trunc(price / 2));  // half the price lost
  EXPECT_EQ(company->incomeThisYear[INCOME_INDUSTRY], -std::trunc(price / 2));
  EXPECT_EQ(company->accounts[ACCT_INDUSTRIES], industries);
  // Selling what the company does not own does nothing.
  before = SnapshotWorldState();
  Run(sell);
  EXPECT_TRUE(SnapshotWorldState() == before);
}

TEST_F(Rights, GoodwillWeighsTheTerritoriesTheCompanyServes) {
  EXPECT_EQ(GetCompanyGoodwill(company, 0), 5000);
  company->territories[separate].goodwill = 9000;
  company->territories[separate].loadsToThisYear = 10;
  EXPECT_EQ(GetCompanyGoodwill(company, 0), 7000);  // (9000 + 5000) / 2
  EXPECT_EQ(GetCompanyGoodwill(company, separate), 8000);
  company->goodwill = -3000;
  company->territories[separate].goodwill = -9000;
  EXPECT_EQ(GetCompanyGoodwill(company, 0), 0);
}

}  // namespace
