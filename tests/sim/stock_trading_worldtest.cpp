// Stock trading on a small real world: the block of a trade, the fee, the
// price a trade moves, short sales, rankings and margin calls.
#include <gtest/gtest.h>

#include <cstring>

#include "sim/company.h"
#include "sim/company_value.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/sim_services.h"
#include "sim/stock_trading.h"
#include "small_world.h"
#include "world/world_pools.h"

namespace {

class StockTrading : public ::testing::Test {
 protected:
  void SetUp() override {
    world = BuildSmallWorld({.players = 2, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    human = GetPlayer(world.players[0]);
    computer = GetPlayer(world.players[1]);
    memset(gGameState.gManagerOwner, 255, sizeof gGameState.gManagerOwner);  // no manager's modifiers
    gGameState.OpenMarketOption = 1;
    memset(gGameState.RuleFlags, 1, sizeof gGameState.RuleFlags);
  }
  void TearDown() override {
    gScenarioPrepared = 0;
    EndSmallWorldGame();
  }
  // A company founded without chairman (or with one); its holdings column.
  static i32 Found(f64 capital, i32 chairman = 0) {
    return GetCompanyIndex(GetCompany(FoundCompany(chairman, -1, nullptr, capital)));
  }
  static void SetCash(Player* p, f64 cash) { AddPlayerCashF64(p, cash - p->cash); }
  SmallWorld world;
  Player* human = nullptr;
  Player* computer = nullptr;
};

TEST_F(StockTrading, TheBlockIsFourPercentOfThePositionInThousandsThatTheRulesAllow) {
  const i32 big = Found(500000);
  const struct {
    const char* name;
    bool isHuman;
    i32 holdings;
    i32 buying;
    i32 block;
  } cases[] = {
      {"no holdings", true, 0, 1, 1000},
      {"100000 held, selling", true, 100000, 0, 4000},
      {"120000 held: 4800 rounded down", true, 120000, 0, 4000},
      {"a computer always trades 1000", false, 100000, 0, 1000},
      {"buying against a short position", true, -100000, 1, 1000},
      {"more than the unheld shares: down to 1000", true, 100000, 1, 1000},
  };
  SetCash(human, 1e9);
  SetCash(computer, 1e9);
  for (const auto& k : cases) {
    Player* p = k.isHuman ? human : computer;
    p->holdings[big] = k.holdings;
    EXPECT_EQ(GetShareLotSize(p, big, k.buying), k.block) << k.name;
    p->holdings[big] = 0;
  }
}

TEST_F(StockTrading, TheFeeIsTheBlocksFloatAndTheProductIsTruncated) {
  gGameState.MarketLevel = 1e30f;  // trades leave the price alone
  const i32 i = Found(200000);
  ASSERT_EQ(GetSharePrice(GetActiveCompany(i), 0, 0), 20.0f);
  SetCash(human, 1000000);
  BuyShares(human, i, 1000, 0, 0);
  EXPECT_EQ(human->cash, 1000000 - 20599);  // 1.03f lies just below 1.03
  EXPECT_EQ(static_cast<i32>(human->holdings[i]), 1000);
  SellShares(human, i, 1000, 0);
  EXPECT_EQ(human->cash, 1000000 - 20599 + 19400);
  EXPECT_EQ(human->holdings[i], 0);
}

TEST_F(StockTrading, ATradeMovesThePriceItIsMadeAt) {
  const i32 i = Found(500000);
  Company* c = GetActiveCompany(i);
  SetCash(human, 1000000);
  // Pressure 1000 on 10000 shares: h = (1000 x 0.5^0.33 x 1.4 + 10000) / 10000 = 1.1114,
  // 50 x h rounds to 56 (with (10000 / 20000) as an integer quotient the size factor,
  // and so the move, would be 0).
  BuyShares(human, i, 1000, 0, 0);
  EXPECT_EQ(c->sharePrice, 56.0f);
  EXPECT_EQ(human->cash, 1000000 - 57679);  // trunc(56000 x 1.03f)
  // Selling at once: pressure -1000 + 1.1 x 1000 = 100, price 51.
  SellShares(human, i, 1000, 0);
  EXPECT_EQ(c->sharePrice, 51.0f);
  EXPECT_EQ(human->cash, 1000000 - 57679 + 49470);
  // Nothing to sell, or nothing to buy: no trade.
  SellShares(human, i, 1000, 0);
  BuyShares(human, i, 0, 0, 1);
  EXPECT_EQ(human->holdings[i], 0);
  EXPECT_EQ(human->cash, 1000000 - 57679 + 49470);
  // Buying when the scenario forbids it: no trade.
  gGameState.RuleFlags[RULE_BUY_SHARES] = 0;
  BuyShares(human, i, 1000, 0, 0);
  EXPECT_EQ(human->holdings[i], 0);
}

TEST_F(StockTrading, ShortSales) {
  gGameState.ShortOption = 1;
  const i32 open = Found(500000);
  const i32 own = Found(500000);
  GetActiveCompany(own)->chairman = human->id;
  const i32 cheap = Found(40000);  // price 4
  SetCash(human, 1000000);
  const struct {
    const char* name;
    i32 i;
    i32 allowShort;
    bool scenarioAllows;
    i32 expected;
  } cases[] = {
      {"a short sale", open, 1, true, 1},
      {"without the flag", open, 0, true, 0},
      {"the scenario forbids it", open, 1, false, 0},
      {"the chairman's own company", own, 1, true, 0},
      {"a price below 5.0", cheap, 1, true, 0},
  };
  for (const auto& k : cases) {
    gGameState.RuleFlags[RULE_SHORT_SELLING] = k.scenarioAllows;
    EXPECT_EQ(CanSellShares(human, k.i, k.allowShort, 0, 1000), k.expected) << k.name;
  }
  // Past the tradable shares (half the unheld less the shorted).
  gGameState.RuleFlags[RULE_SHORT_SELLING] = 1;
  EXPECT_EQ(CanSellShares(human, open, 1, 0, 5000), 0);
  SellShares(human, open, 1000, 1);
  EXPECT_EQ(human->holdings[open], -1000);
  EXPECT_EQ(CountHoldings(human, 0), 0);
  EXPECT_EQ(CountHoldings(human, 1), 1);
}

TEST_F(StockTrading, RankingsAndOwnership) {
  const i32 a = Found(500000), b = Found(500000), c = Found(500000);
  GetActiveCompany(a)->lastMonthSharePrice = 10;
  GetActiveCompany(b)->lastMonthSharePrice = 30;
  GetActiveCompany(c)->lastMonthSharePrice = 20;
  EXPECT_EQ(GetNthLargestHolding(human, 1, 1), -1);  // none
  human->holdings[a] = 3000;   // 30000
  human->holdings[b] = 1000;   // 30000: a ties, the lower index wins
  human->holdings[c] = -4000;  // short
  EXPECT_EQ(GetNthLargestHolding(human, 1, 0), a);
  EXPECT_EQ(GetNthLargestHolding(human, 2, 0), b);
  EXPECT_EQ(GetNthLargestHolding(human, 3, 0), b);  // past the count: the index taken last
  EXPECT_EQ(GetNthLargestHolding(human, 3, 1), c);
  EXPECT_EQ(CountHoldings(human, 0), 2);
  EXPECT_DOUBLE_EQ(GetOwnershipFraction(human, GetActiveCompany(a)), 0.3);
  EXPECT_EQ(HoldsAllShares(human, 0), 0);
  EXPECT_EQ(HoldsAllShares(human, GetActiveCompany(a)->id), 0);
  human->holdings[a] = GetActiveCompany(a)->shares;
  EXPECT_EQ(HoldsAllShares(human, GetActiveCompany(a)->id), 1);
  // Values: last stored prices or computed ones; margin counts shorts one and a half times.
  human->holdings[c] = 0;
  human->holdings[b] = -1000;
  EXPECT_DOUBLE_EQ(GetStockHoldingsValue(human, 1), 50.0 * 10000 - 50.0 * 1000);
  EXPECT_DOUBLE_EQ(GetMarginValue(human), 50.0 * 10000 / 2 - 1.5 * 50 * 1000);
}

class MarginCalls : public StockTrading {
 protected:
  void SetUp() override {
    StockTrading::SetUp();
    gGameState.MarginOption = 1;
    i = Found(500000);
  }
  // 5000 shares at 50 (margin value 125000) against the cash: three sales
  // at falling prices bring -140000 back above 0.
  void Owe(Player* p, f64 cash) {
    p->holdings[i] = 5000;
    SetCash(p, cash);
  }
  static f64 Position(const Player* p) { return p->cash + GetMarginValue(p); }
  i32 i = -1;
};

TEST_F(MarginCalls, AHumanIsWarnedOnceThenSoldAtTheDeadline) {
  gScenarioPrepared = 1;  // a speed change runs at once
  gGameState.Speed = 6;
  Owe(human, -140000);
  RunMarginCalls();
  EXPECT_EQ(human->holdings[i], 5000);
  EXPECT_EQ(gGameState.Speed, 4);
  const i32 deadline = human->marginDeadline;
  const GameDate due = MinutesToGameDate(deadline);
  const i32 nextMonth = gGameState.Date.month % 12 + 1;
  EXPECT_EQ(due.month, nextMonth);
  EXPECT_EQ(due.day, 28);
  EXPECT_EQ(due.hour, 23);
  EXPECT_EQ(due.minute, 58);
  // Once only.
  gGameState.Speed = 6;
  RunMarginCalls();
  EXPECT_EQ(gGameState.Speed, 6);
  EXPECT_EQ(human->marginDeadline, deadline);
  // At the deadline: sold 1000 at a time until the position is not negative.
  gGameState.Minute = deadline;
  RunMarginCalls();
  EXPECT_EQ(human->holdings[i], 2000);  // sold at 44, 38 and 32: position -9320, -3460, then 2580
  EXPECT_GE(Position(human), 0);
  EXPECT_EQ(human->marginDeadline, 0);
  EXPECT_EQ(gMarginCallsRunning, 0);
}

TEST_F(MarginCalls, AComputerIsSoldAtOnceAndOddHoldingsEndTheLoop) {
  Owe(computer, -140000);
  RunMarginCalls();
  EXPECT_LT(computer->holdings[i], 5000);
  EXPECT_GE(Position(computer), 0);
  EXPECT_EQ(computer->marginDeadline, 0);
  // 500 shares can never be sold 1000 at a time.
  computer->holdings[i] = 500;
  SetCash(computer, -1000000);
  RunMarginCalls();
  EXPECT_EQ(computer->holdings[i], 500);
  // Without the option nothing happens.
  gGameState.MarginOption = 0;
  Owe(computer, -200000);
  RunMarginCalls();
  EXPECT_EQ(computer->holdings[i], 5000);
}

}  // namespace
