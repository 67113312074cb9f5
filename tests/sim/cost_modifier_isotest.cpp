// Cost modifiers, the interest rate, the economic-state factors and setting
// the economic state, on the real company, player and territory pools.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>

#include "sim/economy_fakes.h"
#include "sim/company.h"
#include "sim/cost_modifier.h"
#include "sim/economy.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_fakes.h"

namespace {

using namespace econworld;

u32 Bits(f32 f) { return std::bit_cast<u32>(f); }

class CostModifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTestWorld(8, 8);
    econfakes::Reset();
    chairman_ = AddPlayer();
    company_ = AddCompany(chairman_);
    territory_ = AddTerritory();
  }
  void TearDown() override { DestroyTestWorld(); }

  // Sets index i of the four tables (the player is the chairman).
  void Set(i32 i, i16 game, i16 company, i16 player = 0, i16 territory = 0) {
    gGameState.gCostModifiers[i] = game;
    GetCompany(company_)->costModifiers[i] = company;
    GetPlayer(chairman_)->modifiers[i] = player;
    GetTerritory(territory_)->modifiers[i] = territory;
  }

  i32 chairman_ = 0, company_ = 0, territory_ = 0;
};

TEST_F(CostModifierTest, WithoutModifiersEveryIndexIsOne) {
  for (i32 i = 0; i < COST_MODIFIER_COUNT; ++i) {
    ASSERT_EQ(GetCostModifier(i, company_, chairman_, territory_), 1.0f) << i;
    ASSERT_EQ(GetCostModifier(i, 0, 0, 0), 1.0f) << i;
    ASSERT_EQ(GetModifierSum(i, company_, chairman_, territory_), 0) << i;
  }
}

TEST_F(CostModifierTest, KnownFactorsBitForBit) {
  const struct {
    i16 game, company, player, territory;
    u32 bits;
  } cases[] = {
      {-99, 50, 0, 0, 0x3C75C28F},   // the floor factor x 1.5
      {-50, -60, 0, 0, 0x3E4CCCCD},  // 0.5 - 0.3 = 0.2f
      {-90, -95, 0, 0, Bits(0.01f)}, // 0.005 is raised to the least factor
      {-98, 0, 0, 0, Bits(0.02f)},   // -98 is not yet the floor
      {-20, -95, 0, 0, 0x3D23D70A},  // in float arithmetic this would be 0x3D23D710
      {0, 0, -99, 0, Bits(0.01f)},   // the floor at the player's level
      {0, 0, -50, 100, Bits(1.0f)},  // 0.5, then doubled by the territory
      {100, 100, 100, 100, Bits(16.0f)},
  };
  for (const auto& c : cases) {
    Set(17, c.game, c.company, c.player, c.territory);
    EXPECT_EQ(Bits(GetCostModifier(17, company_, chairman_, territory_)), c.bits)
        << c.game << " " << c.company << " " << c.player << " " << c.territory;
  }
}

TEST_F(CostModifierTest, TheChairmanStandsInForAMissingPlayer) {
  const i32 other = AddPlayer();
  Set(26, 0, 0, -50);
  EXPECT_EQ(GetCostModifier(26, company_, 0, 0), 0.5f);
  EXPECT_EQ(GetModifierSum(26, company_, 0, 0), -50);
  // A named player replaces the chairman.
  EXPECT_EQ(GetCostModifier(26, company_, other, 0), 1.0f);
  EXPECT_EQ(GetModifierSum(26, company_, other, 0), 0);
  // Without a company no chairman is brought in.
  EXPECT_EQ(GetCostModifier(26, 0, 0, 0), 1.0f);
}

TEST_F(CostModifierTest, MissingRecordsAreLeftOut) {
  Set(9, -50, 40, 40, 40);
  const i32 gone = AddCompany(chairman_);
  DeleteCompany(gone);
  // Absent company (never made, or freed), player and territory: only the game level counts.
  EXPECT_EQ(GetCostModifier(9, 77, 0, 0), 0.5f);
  EXPECT_EQ(GetCostModifier(9, gone, 0, 0), 0.5f);
  EXPECT_EQ(GetCostModifier(9, 0, 99, 0), 0.5f);
  EXPECT_EQ(GetCostModifier(9, 0, 0, 31), 0.5f);
  EXPECT_EQ(GetModifierSum(9, 77, 99, 31), -50);
  // A company whose chairman's record is missing counts without a player.
  GetCompany(company_)->chairman = 55;
  EXPECT_EQ(GetModifierSum(9, company_, 0, 0), -10);
}

// A window of modifiers stays up to date until a percentage it holds changes
// at any level, or a record it was read from is replaced or freed; changes
// beside it leave it be. A fresh ticket has seen nothing.
TEST_F(CostModifierTest, AWindowFollowsEveryLevelItHolds) {
  constexpr i32 kFirst = 35, kLast = kFirst + COST_MODIFIER_WINDOW - 1;
  const i32 other = AddPlayer(), otherCompany = AddCompany(other);
  GetPlayer(other)->modifiers[kFirst + 3] = 7;
  i32 company = company_;
  CostModifierWindow window = {};
  const auto refresh = [&] { return RefreshCostModifierWindow(kFirst, company, 0, territory_, &window); };
  ASSERT_FALSE(refresh()) << "a fresh ticket";
  ASSERT_TRUE(refresh()) << "asked again";
  const struct {
    const char* change;
    bool moves;
    std::function<void()> apply;
  } cases[] = {
      {"the game's first index", true, [] { gGameState.gCostModifiers[kFirst] = 5; }},
      {"the company's last index", true, [&] { GetCompany(company_)->costModifiers[kLast] = -5; }},
      {"the chairman's", true, [&] { GetPlayer(chairman_)->modifiers[kFirst + 5] = 9; }},
      {"the territory's", true, [&] { GetTerritory(territory_)->modifiers[kFirst + 9] = 3; }},
      {"an index before the window", false, [&] { GetCompany(company_)->costModifiers[kFirst - 1] = 4; }},
      {"an index after the window", false, [&] { GetTerritory(territory_)->modifiers[kLast + 1] = 4; }},
      {"another chairman", true, [&] { GetCompany(company_)->chairman = other; }},
      {"the territory freed", true, [&] { DeleteTerritory(territory_); }},
      {"another company", true, [&] { company = otherCompany; }},
      {"that company freed", true, [&] { DeleteCompany(otherCompany); }},
  };
  for (const auto& c : cases) {
    c.apply();
    EXPECT_EQ(refresh(), !c.moves) << c.change;
    EXPECT_TRUE(refresh()) << c.change << ", asked again";
  }
  // Tickets for the same records share one window; one for others is apart.
  company = company_;
  CostModifierWindow second = {}, apart = {};
  const auto refreshSecond = [&] { return RefreshCostModifierWindow(kFirst, company_, 0, territory_, &second); };
  const auto refreshApart = [&] { return RefreshCostModifierWindow(kFirst, company_, 0, 0, &apart); };
  refresh();
  ASSERT_TRUE(refresh());
  ASSERT_FALSE(refreshSecond()) << "a fresh ticket";
  ASSERT_FALSE(refreshApart()) << "a fresh ticket";
  GetTerritory(territory_ = AddTerritory())->modifiers[kFirst] = 1;
  EXPECT_FALSE(refreshSecond()) << "other records: a ticket taken anew";
  EXPECT_FALSE(refresh()) << "other records";
  GetTerritory(territory_)->modifiers[kFirst] = 2;
  EXPECT_FALSE(refreshSecond()) << "the shared window changed";
  EXPECT_FALSE(refresh()) << "changed since this ticket saw it, though the other ticket brought it up to date";
  EXPECT_TRUE(refresh());
  EXPECT_TRUE(refreshSecond());
  EXPECT_TRUE(refreshApart()) << "a change to records it does not hold";
  // A window reaching outside the indexes is never up to date.
  for (i32 first : {-1, COST_MODIFIER_COUNT - COST_MODIFIER_WINDOW + 1}) {
    CostModifierWindow outside = {};
    EXPECT_FALSE(RefreshCostModifierWindow(first, 0, 0, 0, &outside)) << first;
    EXPECT_FALSE(RefreshCostModifierWindow(first, 0, 0, 0, &outside)) << first;
  }
}

TEST_F(CostModifierTest, TheSumAddsThePlainPercentages) {
  Set(31, -99, 5, 10, -3);
  EXPECT_EQ(GetModifierSum(31, company_, 0, territory_), -87);
  EXPECT_EQ(GetModifierSum(31, 0, 0, territory_), -102);
  EXPECT_EQ(GetModifierSum(400, company_, 0, territory_), 0);
  EXPECT_EQ(GetCostModifier(-1, company_, 0, territory_), 1.0f);
}

TEST_F(CostModifierTest, InterestRateIsCutToWholePercent) {
  const struct {
    f32 prime;
    i16 gameSum;  // points of modifier 32
    f32 rate;
  } cases[] = {
      {0.0799f, 0, 0.08f}, {0.0789f, 0, 0.07f}, {0.08f, -1, 0.07f}, {0.08f, 3, 0.11f}, {0.05f, 0, 0.05f},
  };
  for (const auto& c : cases) {
    gGameState.PrimeRate = c.prime;
    gGameState.gCostModifiers[COST_MODIFIER_INTEREST] = c.gameSum;
    EXPECT_EQ(GetInterestRate(0), c.rate) << c.prime << " " << c.gameSum;
  }
  // A company's rate adds its own and its chairman's points.
  gGameState.PrimeRate = 0.08f;
  gGameState.gCostModifiers[COST_MODIFIER_INTEREST] = 0;
  GetCompany(company_)->costModifiers[COST_MODIFIER_INTEREST] = 2;
  GetPlayer(chairman_)->modifiers[COST_MODIFIER_INTEREST] = -1;
  EXPECT_EQ(GetInterestRate(company_), 0.09f);
  EXPECT_EQ(GetInterestRate(0), 0.08f);
}

TEST_F(CostModifierTest, EconomicFactorsByState) {
  const f32 expected[ECONOMIC_FACTOR_ROWS][ECONOMIC_STATE_COUNT] = {
      {0.84f, 0.92f, 1.0f, 1.08f, 1.16f}, {0.8f, 0.9f, 1.0f, 1.1f, 1.2f},   {0.8f, 0.9f, 1.0f, 1.1f, 1.2f},
      {0.8f, 0.9f, 1.0f, 1.1f, 1.2f},     {0.9f, 0.95f, 1.0f, 1.05f, 1.1f}, {0.96f, 0.98f, 1.0f, 1.02f, 1.04f},
  };
  for (i32 state = 0; state < ECONOMIC_STATE_COUNT; ++state) {
    gGameState.EconomicState = state;
    for (i32 row = 0; row < ECONOMIC_FACTOR_ROWS; ++row)
      EXPECT_EQ(GetEconomicFactor(static_cast<EconomicFactorRow>(row)), expected[row][state]) << row << " " << state;
  }
  // A state read from a file outside 0..4 is taken as the nearest end.
  gGameState.EconomicState = 9;
  EXPECT_EQ(GetEconomicFactor(ECONOMIC_REVENUE), 1.2f);
  gGameState.EconomicState = -3;
  EXPECT_EQ(GetEconomicFactor(ECONOMIC_PRODUCTION), 0.84f);
}

TEST_F(CostModifierTest, SettingTheStateSetsThePrimeRateAndRepricesEveryActiveCompany) {
  const i32 second = AddCompany();
  const i32 dissolved = AddCompany();
  GetCompany(dissolved)->active = 0;
  const f32 prime[] = {0.09f, 0.08f, 0.07f, 0.06f, 0.05f};
  gGameState.EconomicState = 2;
  for (i32 state : {0, 1, 3, 4}) {
    econfakes::repricedCompanies.clear();
    SetEconomicState(state);
    EXPECT_EQ(gGameState.EconomicState, state);
    EXPECT_EQ(gGameState.PrimeRate, prime[state]);
    EXPECT_EQ(econfakes::repricedCompanies, (std::vector<i32>{company_, second}));
  }
  // The same state again changes nothing and reprices nobody.
  econfakes::repricedCompanies.clear();
  gGameState.PrimeRate = 0.5f;
  SetEconomicState(4);
  EXPECT_EQ(gGameState.PrimeRate, 0.5f);
  EXPECT_TRUE(econfakes::repricedCompanies.empty());
  SetEconomicState(2);
  EXPECT_EQ(gGameState.PrimeRate, 0.07f);
}

}  // namespace
