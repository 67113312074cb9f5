// The players' side of the stock market: holdings and their value, the
// block of a trade, the rules that allow it, the trades, and margin calls.
#include "sim/stock_trading.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/language.h"
#include "gui/window_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_value.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/notification_queue.h"
#include "sim/player.h"
#include "sim/sim_services.h"
#include "truncate.h"
#include "world/world_pools.h"

// Nonzero while RunMarginCalls is at work; a nested call then returns instead of recursing.
i32 gMarginCallsRunning = 0;
// Set on entry, also by a nested call, to ask for another round.
i32 gMarginCallsAgain = 0;

namespace {

enum : i32 {
  MAX_HOLDINGS = 36,
  TEXT_MARGIN_WARNING = 2270,
  TEXT_MARGIN_SOLD = 2271,
  TEXT_MARGIN_COVERED = 2272,
  TEXT_SHORT_COVERED = 2273,
  TEXT_FIRST_MONTH = 1441,
  MARGIN_SPEED = 4,
};

constexpr i32 LOT = 1000;
constexpr i32 MARGIN_GRACE_MINUTES = 40319;  // from 23:59 on day 28 to 23:58 on day 28 of the next month

constexpr f32 kMinShortPrice = 5.0f;

Company* CompanyAt(i32 i) { return i >= 0 && i < MAX_HOLDINGS ? GetActiveCompany(i) : nullptr; }

bool Flag(i32 rule) { return gGameState.RuleFlags[rule] != 0; }

// The fee factors, in the block's own precision.
f32 BuyFactor() { return 1.0f + gGameState.StockFee; }
f32 SellFactor() { return 1.0f - gGameState.StockFee; }

bool HoldsAnything(const Player* player) {
  for (i32 i = 0; i < MAX_HOLDINGS; ++i)
    if (player->holdings[i] != 0) return true;
  return false;
}

f64 Position(const Player* player) { return player->cash + GetMarginValue(player); }

// A notification of the company's name and a number of shares, for the local player.
void ReportShares(const Player* player, i32 messageText, const Company* company, i32 shares) {
  if (player->id != gLocalPlayerId || !company) return;
  // One byte more than the field, so a name that fills it still ends in a zero.
  char name[sizeof company->name + 1] = {};
  memcpy(name, company->name, sizeof company->name);
  char number[16];
  snprintf(number, sizeof number, "%d", shares);
  char message[256];
  FormatText(message, sizeof message, GetText(messageText), name, number);
  QueueNotification(message, 0, -1, -1, -1, -1);
}

// Sells while the position is negative and the holding positive, then covers
// while the holding is negative; stops when a trade changed nothing.
void Liquidate(Player* player) {
  // The first pass spares the company the player chairs; the second trades in it only if the
  // position is still negative.
  for (i32 pass = 0; pass < 2; ++pass)
    for (i32 i = 0; i < MAX_HOLDINGS; ++i) {
      const Company* company = CompanyAt(i);
      if (!company || (pass == 0 && company->id == player->chairedCompany)) continue;
      i32 sold = 0, covered = 0;
      // The position is taken again after every lot, so selling stops once it is no longer
      // negative. At a steady price of 40 a lot brings 40,000 cash and takes 20,000 off the margin
      // value, a gain of 20,000 before the fee.
      while (player->holdings[i] > 0 && Position(player) < 0) {
        const i32 before = player->holdings[i];
        SellShares(player, i, LOT, 0);
        // SellShares refuses a holding below one lot, and without this test the loop would never
        // end.
        if (player->holdings[i] == before) break;
        sold += LOT;
      }
      while (player->holdings[i] < 0 && Position(player) < 0) {
        const i32 before = player->holdings[i];
        BuyShares(player, i, LOT, 0, 1);
        if (player->holdings[i] == before) break;
        covered += LOT;
      }
      if (sold) ReportShares(player, TEXT_MARGIN_SOLD, company, sold);
      if (covered) ReportShares(player, TEXT_MARGIN_COVERED, company, covered);
    }
}

void WarnOfMarginCall() {
  char message[256];
  // Names the month the deadline falls in: month 12 wraps to text 1441, month 3 gives 1444.
  FormatText(message, sizeof message, GetText(TEXT_MARGIN_WARNING),
             GetText(TEXT_FIRST_MONTH + gGameState.Date.month % 12));
  QueueNotification(message, 0, -1, -1, -1, -1);
  if (gGameState.Speed > MARGIN_SPEED) PostGameSpeedCommand(MARGIN_SPEED);
}

void CheckMarginCall(Player* player) {
  if (Position(player) < 0 && HoldsAnything(player)) {
    const i32 deadline = player->marginDeadline;
    // Players who are not human get no grace. A human is first given a deadline, and is sold out
    // only when a later check finds the position still negative at or past it.
    if (!player->human || (deadline != 0 && gGameState.Minute >= deadline)) {
      Liquidate(player);
      player->marginDeadline = 0;
    } else if (deadline == 0) {
      if (player->id == gLocalPlayerId) WarnOfMarginCall();
      const GameDate today = gGameState.Date;
      player->marginDeadline =
          TruncateToI32(static_cast<f64>(DateToMinutes(today.year, today.month, 28, 23, 59)) + MARGIN_GRACE_MINUTES);
    }
  } else {
    // A position back at zero or more cancels the call, so the next one starts with a new
    // deadline.
    player->marginDeadline = 0;
  }
  // Shorts past what the market can lend are covered.
  for (i32 i = 0; i < MAX_HOLDINGS; ++i) {
    const Company* company = CompanyAt(i);
    if (!company) continue;
    i32 covered = 0;
    while (player->holdings[i] < 0 && GetTradableShares(company, 0) < 0) {
      const i32 before = player->holdings[i];
      BuyShares(player, i, LOT, 0, 1);
      if (player->holdings[i] == before) break;
      covered += LOT;
    }
    if (covered) ReportShares(player, TEXT_SHORT_COVERED, company, covered);
  }
}

// After a trade: margin calls, and the market page when it is shown.
void AfterTrade() {
  RunMarginCalls();
  if (gScreenMode == SCREEN_STOCK_DETAIL) RefreshStockMarketPage();
}

}  // namespace

f64 GetStockHoldingsValue(const Player* player, i32 lastPrices) {
  f64 sum = 0;
  for (i32 i = 0; i < MAX_HOLDINGS; ++i) {
    Company* company = CompanyAt(i);
    if (!company || !player->holdings[i]) continue;
    const f64 price = lastPrices ? GetLastSharePrice(company) : GetSharePrice(company, 0, 0);
    sum += price * player->holdings[i];
  }
  return sum;
}

f64 GetMarginValue(const Player* player) {
  f64 sum = 0;
  for (i32 i = 0; i < MAX_HOLDINGS; ++i) {
    const Company* company = CompanyAt(i);
    if (!company || !player->holdings[i]) continue;
    const f64 v = static_cast<f64>(GetLastSharePrice(company)) * player->holdings[i];
    // Long shares count half and shorts one and a half times: 1000 shares at 40 add 20,000, 1000
    // short at 40 take off 60,000.
    sum += v > 0 ? v / 2 : 1.5 * v;
  }
  return sum;
}

// The usual lot is about 4% of the holding in whole thousands, lowered until the trade is allowed,
// and never below 1000. Only bigger lots are tested in the search, so a result of 1000 does not
// mean the trade may go ahead.
i32 GetShareLotSize(Player* player, i32 i, i32 buying) {
  if (!player->human || !CompanyAt(i)) return LOT;
  const i32 h = player->holdings[i];
  const i32 m = buying ? !CanBuyShares(player, i, 0, LOT) : 0;
  const i32 s = buying ? 0 : h < LOT;
  const f64 x = buying ? h : std::fabs(static_cast<f64>(h));
  // A holding of 100,000 gives 4000 + 1000, so k is 5; the loop takes one lot off before its first
  // test and so starts at 4000. Below 25,000 there is no search.
  const i32 k = TruncateToI32(x * 0.04 + LOT) / LOT;
  i32 n = k * LOT;
  if (k > 1) {
    do {
      n -= LOT;
    } while (n > LOT && !(buying ? CanBuyShares(player, i, m, n) : CanSellShares(player, i, s, 0, n)));
  }
  n = (n + LOT / 2) / LOT * LOT;
  // A buyer who is short has a negative x, which makes k zero or less; the lot is then 1000.
  return n < LOT ? LOT : n;
}

i32 CanBuyShares(Player* player, i32 i, i32 allowMargin, i32 n) {
  Company* company = CompanyAt(i);
  if (!company) return 0;
  const bool margin = allowMargin && gGameState.MarginOption && Flag(RULE_MARGIN_BUYING);
  if (!gGameState.OpenMarketOption && company->chairman != player->id) return 0;
  // GetShareLotSize calls back with a nonzero n, so the two do not recurse without end.
  if (n == 0) n = GetShareLotSize(player, i, 1);
  // Tested before the rule, supply and cash checks, so a short can be covered even when those
  // would refuse.
  if (player->holdings[i] <= -n) return 1;  // covering a short
  if (!Flag(RULE_BUY_SHARES) || GetUnheldShares(company) < n) return 0;
  const f64 cost = static_cast<f64>(GetSharePrice(company, 0, 0)) * n;
  const f64 reach = Position(player);
  // With 10,000 cash and long shares worth 100,000 the reach is 60,000: a cost of 40,000 passes
  // only on margin.
  if (player->cash >= cost && reach >= cost) return 1;
  return margin && reach >= cost;
}

i32 CanSellShares(Player* player, i32 i, i32 allowShort, i32 limit, i32 n) {
  Company* company = CompanyAt(i);
  if (!company) return 0;
  const bool shortSale = allowShort && gGameState.ShortOption && Flag(RULE_SHORT_SELLING);
  if (!Flag(RULE_SELL_SHARES)) return 0;
  if (n == 0) n = GetShareLotSize(player, i, 0);
  if (player->holdings[i] >= n) return 1;
  if (!shortSale || company->chairman == player->id) return 0;
  if (!(n < GetTradableShares(company, limit))) return 0;
  const f32 price = GetSharePrice(company, 0, 0);
  if (price < kMinShortPrice) return 0;
  // 1000 shares at 40 need a position of 40,000; the sale adds 40,000 cash and takes 60,000 off
  // the margin value, leaving about 20,000.
  return Position(player) >= static_cast<f64>(price) * n;
}

void BuyShares(Player* player, i32 i, i32 n, i32 allowMargin, i32 forced) {
  Company* company = CompanyAt(i);
  if (!player || !company || n <= 0) return;
  if (!forced && !CanBuyShares(player, i, allowMargin, 0)) return;
  // The price is asked for before the holding changes, with the signed size of the trade: n here,
  // -n for a sale.
  const f32 p = GetSharePrice(company, n, 1);
  player->holdings[i] = TruncateToI32(static_cast<f64>(player->holdings[i]) + n);
  const f64 cost = std::trunc(std::trunc(static_cast<f64>(p) * n) * BuyFactor());
  AddPlayerCashF64(player, -cost);
  AfterTrade();
}

void SellShares(Player* player, i32 i, i32 n, i32 allowShort) {
  Company* company = CompanyAt(i);
  if (!player || !company || n <= 0) return;
  if (!allowShort && player->holdings[i] < n) return;
  // A sale cuts the price itself to a whole number, a purchase only the product: at 40.5, 1000
  // shares bring 40,000 but cost 40,500, before the fee.
  const f64 p = std::trunc(GetSharePrice(company, -n, 1));
  player->holdings[i] = TruncateToI32(static_cast<f64>(player->holdings[i]) - n);
  AddPlayerCashF64(player, std::trunc(SellFactor() * (p * n)));
  AfterTrade();
}

i32 CountHoldings(const Player* player, i32 countShorts) {
  i32 count = 0;
  for (i32 i = 0; i < MAX_HOLDINGS; ++i) count += player->holdings[i] > 0 || (countShorts && player->holdings[i] != 0);
  return count;
}

// Picks the best remaining holding n times over. With fewer than n holdings it returns the last
// one picked, and -1 when there is none or n is below 1. Shorts have negative values and so rank
// behind holdings of positive value.
i32 GetNthLargestHolding(const Player* player, i32 n, i32 includeShorts) {
  bool taken[MAX_HOLDINGS] = {};
  i32 last = -1;
  for (i32 pass = 0; pass < n; ++pass) {
    i32 best = -1;
    i32 bestValue = -1999999999;
    for (i32 i = 0; i < MAX_HOLDINGS; ++i) {
      const Company* company = CompanyAt(i);
      const i32 h = player->holdings[i];
      if (!company || taken[i] || !(h > 0 || (includeShorts && h != 0))) continue;
      const i32 value = TruncateToI32(static_cast<f64>(GetLastMonthSharePrice(company)) * h);
      if (value > bestValue) {
        best = i;
        bestValue = value;
      }
    }
    if (best < 0) break;  // nothing more to take
    taken[best] = true;
    last = best;
  }
  return last;
}

f64 GetOwnershipFraction(const Player* player, const Company* company) {
  const i32 i = GetCompanyIndex(company);
  if (i < 0 || company->shares <= 0) return 0;
  // A short holding gives a negative fraction; 250,000 of 1,000,000 shares gives 0.25.
  return static_cast<f64>(player->holdings[i]) / company->shares;
}

i32 HoldsAllShares(const Player* player, i32 companyId) {
  const Company* company = companyId > 0 ? GetCompany(companyId) : nullptr;
  const i32 i = GetCompanyIndex(company);
  return i >= 0 && company->active && player->holdings[i] == company->shares;
}

void RunMarginCalls() {
  if (!gGameState.MarginOption) return;
  gMarginCallsAgain = 1;
  if (gMarginCallsRunning) return;  // the running pass repeats
  ++gScreenUpdateLock;
  gMarginCallsRunning = 1;
  // A forced trade comes back here through AfterTrade and sets the flag, so the active players are
  // checked again until a round trades nothing.
  while (gMarginCallsAgain) {
    gMarginCallsAgain = 0;
    for (i32 n = 0; n < CountActivePlayers(); ++n)
      if (Player* p = GetActivePlayer(n)) CheckMarginCall(p);
  }
  gMarginCallsRunning = 0;
  --gScreenUpdateLock;
}
