// A computer player's trading loop against a fake market: which trade wins,
// how the personality colours it, when the loop stops (a refused trade, the
// cap of 1000 trades, nothing attractive), the message to the local player,
// and the month's founding gate with a founding that is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "scenario/editor_services.h"
#include "sim/ai_company.h"
#include "sim/company.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/message_history.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/stock_trading.h"
#include "world/world_pools.h"

namespace {

// The fake market: companies at indexes 0.., each with a price that the fake
// trades do not move, and a player whose trades are recorded.
struct Market {
  std::vector<Company> companies;
  std::vector<f32> prices;
  std::vector<i32> buyable, sellable;
  Player player{};
  bool tradesTakeEffect = true;
  bool onMargin = false;  // purchases allowed beyond the cash
  f64 netWorth = -1;  // below 0: cash plus the holdings at the prices
  i32 traits[PERSONALITY_TRAITS] = {100, 100, 100, 100, 100, 100, 100};
  i32 localIndex = -1;
  std::vector<std::string> trades;  // "buy 0" / "sell 1"
  std::vector<CompanyMessage> messages;
  std::vector<i32> fired;
  i32 turns = 0, estimates = 0, foundings = 0;
  i32 estimateAnswer = 1;
  i32 foundAnswer = 0;

  // No companies, no trades, no messages.
  void Clear() {
    companies.clear();
    prices.clear();
    buyable.clear();
    sellable.clear();
    trades.clear();
    messages.clear();
  }
  void Add(f32 price, f32 performance) {
    Company c{};
    c.id = static_cast<i32>(companies.size()) + 1;
    c.active = 1;
    c.shares = 100000;
    c.performance = performance;
    snprintf(c.name, sizeof c.name, "Line %d", c.id);
    companies.push_back(c);
    prices.push_back(price);
    buyable.push_back(1);
    sellable.push_back(1);
  }
  i32 IndexOf(const Company* c) const {
    for (size_t i = 0; i < companies.size(); ++i)
      if (&companies[i] == c) return static_cast<i32>(i);
    return -1;
  }
};
Market* gMarket = nullptr;

class AiTrading : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&gGameState, 0, sizeof gGameState);
    memset(gGameState.RuleFlags, 1, sizeof gGameState.RuleFlags);
    gGameState.OpenMarketOption = 1;
    gGameState.Date = {1850, 6, 1, 0, 0};
    gGameState.StartDate = {1850, 1, 1, 0, 0};
    market.player.id = 1;
    market.player.active = 1;
    snprintf(market.player.name, sizeof market.player.name, "Ada");
    market.player.computerFlag = 1;
    gMarket = &market;
  }
  void TearDown() override { gMarket = nullptr; }
  Market market;
};

// A company whose shares are a bargain: performance 2 at price 1.
TEST_F(AiTrading, ARefusedPurchaseEndsTheLoop) {
  market.Add(1, 2);
  market.player.cash = 50000;
  market.tradesTakeEffect = false;
  TradeAiPlayerStock(1);
  EXPECT_EQ(market.trades, std::vector<std::string>{"buy 0"});
  EXPECT_TRUE(market.messages.empty());
}

TEST_F(AiTrading, NoMoreThanAThousandTradesInOneCall) {
  market.Add(0.001f, 2);  // stays a bargain however much is bought
  market.player.cash = 1e12;
  TradeAiPlayerStock(1);
  EXPECT_EQ(market.trades.size(), 1000u);
}

TEST_F(AiTrading, TheMostAttractiveTradeWinsAndTiesGoToTheFirst) {
  const struct {
    f32 price0, perf0, price1, perf1;
    i32 holding1;
    const char* first;
  } cases[] = {
      {1, 2, 1, 3, 0, "buy 1"},         // a higher value wins
      {1, 2, 1, 2, 0, "buy 0"},         // a tie: the scan order decides
      {1, 1.1f, 10, 1, 5000, "sell 1"},  // overpriced and held: a sale
      {1, 1.1f, 10, 1, 1000, ""},       // a single block held is never sold
  };
  for (const auto& c : cases) {
    market.Clear();
    market.Add(c.price0, c.perf0);
    market.Add(c.price1, c.perf1);
    market.player.holdings[0] = 0;
    market.player.holdings[1] = c.holding1;
    market.player.cash = 50000;
    market.tradesTakeEffect = false;
    TradeAiPlayerStock(1);
    EXPECT_EQ(market.trades.empty() ? "" : market.trades[0], c.first) << c.price1 << " " << c.perf1;
  }
}

// A player who has lost everything (net worth 0) still weighs a sale: the
// share of his worth in stock counts as 0 rather than as no number at all.
TEST_F(AiTrading, ANetWorthOfZeroCountsTheStockShareAsZero) {
  market.Add(3, 1);
  market.player.holdings[0] = 5000;
  market.player.cash = 0;
  market.netWorth = 0;
  market.tradesTakeEffect = false;
  TradeAiPlayerStock(1);
  EXPECT_EQ(market.trades, std::vector<std::string>{"sell 0"});
}

// Value 1.3 without adjustments; the traits move it across the 1.15 line.
TEST_F(AiTrading, PersonalityTraitsColourThePurchase) {
  const struct {
    i32 loyalty, margin;
    bool chairsAnother, shortOfCash, buys;
  } cases[] = {
      {100, 100, false, false, true},
      {40, 100, true, false, false},   // loyal to his own company: 1 + 0.3 x 0.4
      {100, 100, true, false, true},   // neutral loyalty changes nothing
      {100, 80, false, true, false},   // on margin: 1 + 0.3 x 80 / 200
      {100, 200, false, true, true},   // a bold margin buyer
  };
  for (const auto& c : cases) {
    market.Clear();
    market.Add(1, 1.3f);
    market.sellable[0] = 0;
    market.traits[3] = c.loyalty;
    market.traits[1] = c.margin;
    market.player.chairedCompany = c.chairsAnother ? 99 : 0;
    market.player.cash = c.shortOfCash ? 500 : 50000;
    market.onMargin = true;
    market.tradesTakeEffect = false;
    TradeAiPlayerStock(1);
    EXPECT_EQ(!market.trades.empty(), c.buys) << c.loyalty << " " << c.margin << " " << c.chairsAnother;
  }
}

TEST_F(AiTrading, TheLocalPlayerHearsOfTradesInTheLocalCompany) {
  const struct {
    f32 price, performance;
    i32 holding;
    const char* text;
  } cases[] = {
      {1, 2, 0, "Ada has bought 2000 shares of Line 1."},
      {4, 1, 3000, "Ada has sold 2000 shares of Line 1."},
  };
  for (const auto& c : cases) {
    market.Clear();
    market.Add(c.price, c.performance);
    market.player.holdings[0] = c.holding;
    market.player.cash = 2000 * c.price;  // two blocks' worth
    market.localIndex = 0;
    TradeAiPlayerStock(1);
    ASSERT_EQ(market.messages.size(), 1u) << c.text;
    EXPECT_STREQ(market.messages[0].text, c.text);
    EXPECT_EQ(static_cast<i32>(market.messages[0].kind), 5);
  }
  // Trades in another company say nothing.
  market.localIndex = -1;
  market.messages.clear();
  market.player.holdings[0] = 0;
  market.player.cash = 2000;
  market.prices[0] = 1;
  market.companies[0].performance = 2;
  TradeAiPlayerStock(1);
  EXPECT_FALSE(market.trades.empty());
  EXPECT_TRUE(market.messages.empty());
}

TEST_F(AiTrading, ARefusedFoundingCostsNothingAndWaitsAYear) {
  market.player.computerFlag = 0;
  market.player.cash = 5000000;
  market.player.actionMinute = 100;
  gGameState.Minute = 1000;
  market.foundAnswer = 0;
  RunAiPlayerMonth(1);
  EXPECT_EQ(market.foundings, 1);
  EXPECT_EQ(market.player.cash, 5000000);
  EXPECT_EQ(market.player.computerFlag, 1);
  EXPECT_EQ(market.player.actionMinute, 100 + 483840);
  EXPECT_EQ(market.turns, 0);
  EXPECT_TRUE(market.fired.empty());
}

TEST_F(AiTrading, AFoundingFiresTheEventsRunsTheTurnAndBuysTheStake) {
  market.Add(1, 1);
  market.companies[0].issuePrice = 50;
  market.companies[0].shares = 80000;
  market.companies[0].chairman = 1;
  market.foundAnswer = market.companies[0].id;
  market.player.computerFlag = 1;
  market.player.cash = 5000000;
  gGameState.Minute = 1000;
  RunAiPlayerMonth(1);
  EXPECT_EQ(market.foundings, 1);
  EXPECT_EQ(market.fired, std::vector<i32>{TRIGGER_COMPANY_FOUNDED});
  EXPECT_EQ(market.turns, 1);
  EXPECT_EQ(market.player.computerFlag, 0);
  EXPECT_EQ(market.player.holdings[0], 80000);
  EXPECT_EQ(market.player.cash, 1000000);
}

TEST_F(AiTrading, TheFoundingGate) {
  const struct {
    f64 cash;
    i32 minute, estimate, foundingRule;
    i32 foundings, flag, postponed;
  } cases[] = {
      {5000000, 1000, 1, 1, 1, 1, 483840},  // founding tried (and refused by the fake)
      {80000, 1000, 1, 1, 0, 0, 0},         // too poor
      {5000000, 50, 1, 1, 0, 0, 0},         // not waited long enough
      {5000000, 1000, 0, 1, 0, 1, 2419200}, // no first line: five years
      {5000000, 1000, 1, 0, 0, 0, 0},       // founding not allowed
  };
  for (const auto& c : cases) {
    market.player.computerFlag = 0;
    market.player.cash = c.cash;
    market.player.actionMinute = 100;
    market.foundings = 0;
    market.estimateAnswer = c.estimate;
    gGameState.Minute = c.minute;
    gGameState.RuleFlags[RULE_FOUND_COMPANY] = static_cast<u8>(c.foundingRule);
    RunAiPlayerMonth(1);
    EXPECT_EQ(market.foundings, c.foundings) << c.cash << " " << c.minute;
    EXPECT_EQ(market.player.computerFlag, c.flag) << c.cash << " " << c.minute;
    EXPECT_EQ(market.player.actionMinute, 100 + c.postponed) << c.cash << " " << c.minute;
  }
  // A crowded map and an open market: the player only trades, and asks again a year later.
  market.Add(1, 1);
  market.player.computerFlag = 0;
  market.player.cash = 5000000;
  market.player.actionMinute = 100;
  market.estimates = market.foundings = 0;
  gGameState.RuleFlags[RULE_FOUND_COMPANY] = 1;
  for (i32 k = 0; k < 5; ++k) market.Add(1, 1);  // six companies on a map with no land
  RunAiPlayerMonth(1);
  EXPECT_EQ(market.estimates, 0);
  EXPECT_EQ(market.player.computerFlag, 1);
  EXPECT_EQ(market.player.actionMinute, 100 + 483840);
}

}  // namespace

// --- The fakes.
i32 GetPlayerTrait(const Player*, i32 trait) { return gMarket->traits[trait]; }
Player* GetPlayer(i32 id) { return gMarket && id == gMarket->player.id ? &gMarket->player : nullptr; }
Company* GetCompany(i32 id) {
  for (Company& c : gMarket->companies)
    if (c.id == id) return &c;
  return nullptr;
}
int CountActiveCompanies() { return static_cast<int>(gMarket->companies.size()); }
Company* GetActiveCompany(int n) {
  return n >= 0 && n < CountActiveCompanies() ? &gMarket->companies[static_cast<size_t>(n)] : nullptr;
}
i32 GetCompanyIndex(const Company* company) { return company ? gMarket->IndexOf(company) : -1; }
Company* GetLocalCompany() {
  return gMarket->localIndex >= 0 ? &gMarket->companies[static_cast<size_t>(gMarket->localIndex)] : nullptr;
}
f32 GetSharePrice(Company* company, i32, i32) { return gMarket->prices[static_cast<size_t>(gMarket->IndexOf(company))]; }
f64 GetStockHoldingsValue(const Player* player, i32) {
  f64 sum = 0;
  for (size_t i = 0; i < gMarket->prices.size(); ++i) sum += static_cast<f64>(gMarket->prices[i]) * player->holdings[i];
  return sum;
}
f64 GetPlayerNetWorth(const Player* player) {
  return gMarket->netWorth >= 0 ? gMarket->netWorth : player->cash + GetStockHoldingsValue(player, 0);
}
i32 CanBuyShares(Player* player, i32 i, i32, i32 n) {
  const size_t k = static_cast<size_t>(i);
  return gMarket->buyable[k] && n == 1000 &&
         (gMarket->onMargin || player->cash >= static_cast<f64>(gMarket->prices[k]) * n);
}
i32 CanSellShares(Player* player, i32 i, i32, i32, i32 n) {
  return gMarket->sellable[static_cast<size_t>(i)] && player->holdings[i] >= n;
}
void BuyShares(Player* player, i32 i, i32 n, i32, i32) {
  gMarket->trades.push_back("buy " + std::to_string(i));
  if (!gMarket->tradesTakeEffect) return;
  player->holdings[i] += n;
  player->cash -= static_cast<f64>(gMarket->prices[static_cast<size_t>(i)]) * n;
}
void SellShares(Player* player, i32 i, i32 n, i32) {
  gMarket->trades.push_back("sell " + std::to_string(i));
  if (!gMarket->tradesTakeEffect) return;
  player->holdings[i] -= n;
  player->cash += static_cast<f64>(gMarket->prices[static_cast<size_t>(i)]) * n;
}
void AddPlayerCashF64(Player* player, f64 amount) { player->cash += amount; }
int FoundCompany(i32, i32, const char*, f64) {
  ++gMarket->foundings;
  return gMarket->foundAnswer;
}
void AiCompanyTurn(i32) { ++gMarket->turns; }
i32 AiEstimateFirstLine() {
  ++gMarket->estimates;
  return gMarket->estimateAnswer;
}
void FireEvents(i32 trigger) { gMarket->fired.push_back(trigger); }
i32 GameDateToMinutes(GameDate) { return 0; }
void ShowCompanyMessage(const char* text, i32 kind, i32 value1, i32 value2, i32 company) {
  CompanyMessage m{};
  snprintf(m.text, sizeof m.text, "%s", text);
  m.kind = kind;
  m.value1 = value1;
  m.value2 = value2;
  m.company = company;
  gMarket->messages.push_back(m);
}
const char* GetText(i32 number) {
  switch (number) {
    case 2321: return "bought";
    case 2322: return "sold short";
    case 2323: return "sold";
    case 2324: return "%1 has %2 %3 shares of %4.";
    default: return "";
  }
}
char* FormatNumber(char* dest, int capacity, f64 value, i32, i32, i32) {
  snprintf(dest, static_cast<size_t>(capacity), "%.0f", value);
  return dest;
}
