// Computer players as private investors: once a month each may found a
// railway when the map has room for one more, and trades shares in blocks of
// 1000 by weighing a company's performance against its share price,
// coloured by the player's personality.
//
// Everything here runs on every machine inside the lockstep and draws only
// from the seeded generator (the player's computer state is the seed) and,
// through the company turn it starts, the game generator.
#include <cstdio>
#include <cstring>

#include "engine/language.h"
#include "engine/random.h"
#include "scenario/editor_services.h"
#include "sim/ai_company.h"
#include "sim/company.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/message_history.h"
#include "sim/player.h"
#include "sim/stock_trading.h"
#include "truncate.h"
#include "world/world_pools.h"

namespace {

constexpr i32 LOT = 1000;
constexpr f64 kFoundingMinCash = 80000;
constexpr f64 kStakeMargin = 8000;

enum : i32 {
  TRAIT_COMPETITION = 0,
  TRAIT_MARGIN = 1,
  TRAIT_SHORT = 2,
  TRAIT_LOYALTY = 3,
  MAX_TRADES = 1000,  // per call: a guard, the prices settle long before
  CAPITAL_FULL_UP_TO = 3000000,
  CAPITAL_TARGET = 1500000,
  RETRY_NO_LINE_MINUTES = 2419200,  // five years
  RETRY_MINUTES = 483840,           // one year
  TEXT_VERB_BOUGHT = 2321,
  TEXT_VERB_SOLD_SHORT = 2322,
  TEXT_VERB_SOLD = 2323,
  TEXT_AI_TRADE = 2324,
};

constexpr f64 kMinAttraction = 1.15;

bool Rule(i32 rule) { return gGameState.RuleFlags[rule] != 0; }

// The action minute moved on, wrapping as the clock's own arithmetic does.
void Postpone(Player* player, i32 minutes) {
  player->actionMinute = static_cast<i32>(static_cast<u32>(player->actionMinute) + static_cast<u32>(minutes));
}

// How crowded the map is for one more company: above 1 it is full.
f32 Crowding(const Player* player) {
  f32 a = static_cast<f32>(gGameState.LandCellCount / 30000.0 + 2);
  i32 years = gGameState.Date.year - gGameState.StartDate.year;
  if (years > 30) years = 30;
  a = static_cast<f32>(a * static_cast<f64>(60 - years) / 60);
  const f64 x = CountActiveCompanies() / static_cast<f64>(a) * (200 - GetPlayerTrait(player, TRAIT_COMPETITION)) / 100;
  return static_cast<f32>(x * SeededRandomRange(player->computerState, 80, 120) / 100);
}

// Founds the player's company with its cash as the measure of the capital,
// runs the company's first turn and buys the founder's stake.
void FoundAiCompany(Player* player) {
  i64 c = TruncateToI32(player->cash);
  if (c > CAPITAL_FULL_UP_TO) c = CAPITAL_FULL_UP_TO + ((c - CAPITAL_FULL_UP_TO) >> 1);
  c = c / 1000 * 1000;
  i64 e = c <= CAPITAL_TARGET - 1 ? CAPITAL_TARGET - c : 0;
  if (e > 9 * c) e = 9 * c;
  e = e / 1000 * 1000;
  const i32 playerId = player->id;
  const i32 id = FoundCompany(playerId, -1, nullptr, static_cast<f64>(c + e));
  if (!id) {
    // Refused (no record free, or a capital too small): nothing is spent, try next year.
    player->computerFlag = 1;
    Postpone(player, RETRY_MINUTES);
    return;
  }
  player->computerFlag = 0;
  FireEvents(TRIGGER_COMPANY_FOUNDED);
  AiCompanyTurn(id);
  Company* company = GetCompany(id);
  player = GetPlayer(playerId);
  if (!company || !player) return;
  const i32 column = GetCompanyIndex(company);
  if (column < 0) return;
  const f64 price = company->issuePrice;
  i32 n = TruncateToI32((player->cash + kStakeMargin) / price / 1000) * 1000;
  if (n > company->shares) n = company->shares;
  player->holdings[column] = n;
  AddPlayerCashF64(player, -(n * price));
}

struct Candidate {
  f64 value = 0;
  i32 index = -1;
  bool buy = false;
};

// The most attractive trade of the moment; index -1 when none is allowed.
Candidate BestTrade(Player* player) {
  const f64 m = player->cash > 100000 ? player->cash / 100000 : 1;
  const f64 worth = GetPlayerNetWorth(player);
  const f32 s = worth == 0 ? 0.0f : static_cast<f32>(GetStockHoldingsValue(player, 0) / worth);
  const i32 loyalty = GetPlayerTrait(player, TRAIT_LOYALTY);
  Candidate best;
  const i32 count = CountActiveCompanies();
  for (i32 i = 0; i < count; ++i) {
    Company* company = GetActiveCompany(i);
    if (!company) continue;
    const i32 k = GetCompanyIndex(company);
    if (k < 0) continue;
    const bool b = CanBuyShares(player, k, 1, LOT) != 0;
    const bool sell = CanSellShares(player, k, 1, 1, LOT) != 0;
    if (!b && !sell) continue;
    const bool chairman = company->chairman == player->id;
    const bool other = !chairman && player->chairedCompany != 0;
    f32 g = company->performance;
    if (chairman) g = static_cast<f32>(g * 1.1);
    if (b) {
      const f32 price = GetSharePrice(company, LOT, 0);
      f64 l = static_cast<f64>(g) / price;
      if (other) l = static_cast<f32>(1 + (l - 1) * loyalty / 100);
      if (LOT * static_cast<f64>(price) > player->cash) {
        l = static_cast<f32>(1 + (l - 1) * GetPlayerTrait(player, TRAIT_MARGIN) / 200);
        if (s > 1.25f) l = static_cast<f32>(1 + (l - 1) / s);
      }
      if (l > 0.95) l = l * m;
      if (l > best.value) best = {l, k, true};
    }
    if (sell) {
      f64 h = GetSharePrice(company, -LOT, 0) / static_cast<f64>(g);
      if (other) h = static_cast<f32>(1 + (h - 1) * loyalty / 200);
      const i32 holding = player->holdings[k];
      if (holding <= 0) {
        h = static_cast<f32>(1 + (h - 1) * GetPlayerTrait(player, TRAIT_SHORT) / 200);
      } else if (h > 0.92) {
        f64 x = s;
        if (x > 1.1) x = static_cast<f32>(1.1 + 3 * (x - 1.1));
        if (x < 0.5) x = 0.5;
        h = static_cast<f32>(0.9 + x * (h - 0.9));
      }
      if (!other) h = holding > LOT ? static_cast<f32>(1 + (h - 1) * 0.6) : 0;
      if (h > best.value) best = {h, k, false};
    }
  }
  return best;
}

// Tells the local player how many of the local company's shares the player
// bought or sold in this month's trading.
void ReportLocalTrades(const Player* player, const Company* local, i32 net) {
  const i32 column = GetCompanyIndex(local);
  const i32 verb = net > 0                                      ? TEXT_VERB_BOUGHT
                   : column >= 0 && player->holdings[column] < 0 ? TEXT_VERB_SOLD_SHORT
                                                                 : TEXT_VERB_SOLD;
  char name[sizeof player->name + 1] = {};
  memcpy(name, player->name, sizeof player->name);
  char companyName[sizeof local->name + 1] = {};
  memcpy(companyName, local->name, sizeof local->name);
  char count[32];
  FormatNumber(count, sizeof count, net < 0 ? -static_cast<f64>(net) : net, NUMBER_PLAIN, 0, 0);
  char verbText[64];
  snprintf(verbText, sizeof verbText, "%s", GetText(verb));
  char text[COMPANY_MESSAGE_TEXT_BYTES];
  FormatText(text, sizeof text, GetText(TEXT_AI_TRADE), name, verbText, count, companyName);
  ShowCompanyMessage(text, COMPANY_MESSAGE_ABOUT_PLAYER, player->id, 0, 0);
}

}  // namespace

void RunAiPlayerMonth(i32 playerId) {
  Player* player = GetPlayer(playerId);
  if (!player || !player->active) return;
  if (Rule(RULE_FOUND_COMPANY) && (Rule(RULE_FOUND_MORE_COMPANIES) || player->companiesFounded == 0)) {
    if (player->chairedCompany != 0) {
      TradeAiPlayerStock(playerId);
      return;
    }
    const u32 waited = static_cast<u32>(gGameState.Minute) - static_cast<u32>(GameDateToMinutes(gGameState.StartDate));
    if (waited > static_cast<u32>(player->actionMinute) && player->cash > kFoundingMinCash) {
      if (Crowding(player) <= 1 || !(Rule(RULE_BUY_SHARES) && gGameState.OpenMarketOption)) {
        if (!AiEstimateFirstLine()) {
          player->computerFlag = 1;
          Postpone(player, RETRY_NO_LINE_MINUTES);
        } else {
          FoundAiCompany(player);
          player = GetPlayer(playerId);
          if (!player) return;
        }
      } else {
        player->computerFlag = 1;
        Postpone(player, RETRY_MINUTES);
      }
    }
  }
  if (player->chairedCompany != 0 || player->computerFlag) TradeAiPlayerStock(playerId);
}

void TradeAiPlayerStock(i32 playerId) {
  Player* player = GetPlayer(playerId);
  if (!player) return;
  const Company* local = GetLocalCompany();
  const i32 localColumn = local ? GetCompanyIndex(local) : -1;
  i32 net = 0;
  for (i32 trades = 0; trades < MAX_TRADES; ++trades) {
    const Candidate best = BestTrade(player);
    if (best.index < 0 || best.value < kMinAttraction) break;
    const i32 holding = player->holdings[best.index];
    const f64 cash = player->cash;
    if (best.buy)
      BuyShares(player, best.index, LOT, 1, 0);
    else
      SellShares(player, best.index, LOT, 1);
    // A refused trade would be chosen again at once: stop instead.
    if (player->holdings[best.index] == holding && player->cash == cash) break;
    if (best.index == localColumn) net += best.buy ? LOT : -LOT;
  }
  if (net != 0 && local) ReportLocalTrades(player, local, net);
}
