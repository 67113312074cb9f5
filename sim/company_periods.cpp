// A company's month end, year end and yearly roll-over.
#include "sim/company_periods.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/cost_modifier.h"
#include "sim/economy.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/managers.h"
#include "sim/message_history.h"
#include "sim/notification_queue.h"
#include "sim/player.h"
#include "sim/station.h"
#include "truncate.h"
#include "world/world_pools.h"

namespace {

// Carries a company through the calendar: monthly bookings, the judgement at year end and the turn
// of the year. CompanyMonthly books costs and interest, and in every third month bond interest and
// the dividend. CompanyYearEnd rates the chairman and derives salary, bonus, goodwill and
// efficiency, then may depose him or dissolve the company. CompanyYearRollover moves the year's
// figures into history, repays due bonds and may split the shares. The year end must run before
// the roll-over, since it reads running-year figures that the roll-over clears. All three do
// nothing for a null or inactive company or in editor mode.
enum : i32 {
  TEXT_SHARE_SPLIT = 169,
  TEXT_SHARE_SPLIT_HEADLINE = 524,
  TEXT_DIVIDEND_CUT = 2274,
  TEXT_CHAIRMAN_DEPOSED = 2275,
  TEXT_CHAIRMAN_DEPOSED_HEADLINE = 2276,
  TEXT_REVOLT_WARNING = 2277,
  TEXT_FAILURE_WARNING = 2278,
  TEXT_COMPANY_FAILED = 2279,
  TEXT_COMPANY_FAILED_HEADLINE = 2280,
  TEXT_DIVIDEND_LOWERED = 2713,
  MODIFIER_TRACK_MAINTENANCE = 12,
  MODIFIER_OVERHEAD = 15,
  MODIFIER_MANAGER_SALARY = 16,
  COMPANY_MESSAGE_SPLIT = 4,
  RULES_REMOVE_BANKRUPT_TRACK = 9004,
  PER_SHARE_STATISTICS = 6,
};

const i32 kPerShareStatistics[PER_SHARE_STATISTICS] = {STAT_SHARE_PRICE,       STAT_BOOK_VALUE_PER_SHARE,
                                                       STAT_REVENUE_PER_SHARE, STAT_EARNINGS_PER_SHARE,
                                                       STAT_DIVIDEND,          STAT_DIVIDENDS_PAID};

i32 CurrentYear() { return gGameState.Date.year; }
bool Rule(i32 entry) { return gGameState.RuleFlags[entry] != 0; }
bool IsLocal(const Company* company) { return gLocalCompanyId != 0 && company->id == gLocalCompanyId; }

// The record's name, terminated.
struct NameText {
  char text[32];
};
NameText CompanyName(const Company* company) {
  NameText name = {};
  memcpy(name.text, company->name, sizeof company->name);
  return name;
}
NameText PlayerName(const Player* player) {
  NameText name = {};
  memcpy(name.text, player->name, sizeof player->name);
  return name;
}

Player* ActivePlayer(i32 id) {
  Player* player = id > 0 ? GetPlayer(id) : nullptr;
  return player && player->active ? player : nullptr;
}

// A payment of the company to a player, received as whole money.
void PayPlayer(const Company* company, Player* player, f64 paid, i32 kind) {
  // The event carries the exact amount while the player gets whole money: 333 shares at 0.125 are
  // 41.625, received as 41. The company's side must already be booked by the caller, since nothing
  // is taken from it here.
  NotifyLedger(LEDGER_PAYOUT, company->id, player->id, paid, kind);
  AddPlayerCash(player, TruncateToI32(paid));
}

void Notify(const char* text) { QueueNotification(text, 0, -1, -1, -1, -1); }

// A company text with one argument as a news story under the headline.
void TellStory(i32 headline, i32 body, const char* a1, const char* a2 = nullptr) {
  char story[512];
  FormatText(story, sizeof story, GetText(body), a1, a2);
  AddNewsStory(GetText(headline), story, -1);
}

// Above 1 the square root, below -1 minus the root of the negation; then -2..2.
f64 Compress(f64 x) {
  if (x > 1) x = std::sqrt(x);
  if (x < -1) x = -std::sqrt(-x);
  return x < -2 ? -2 : x > 2 ? 2 : x;
}

// The quarter's dividend: cut or lowered when it does not fit, then paid to
// every holder (a short seller pays his part).
void PayQuarterlyDividend(Company* company) {
  if (company->dividend > 0) {
    const f64 h = company->accounts[ACCT_CASH] - static_cast<f64>(company->shares) * company->dividend * 0.25;
    const f64 book = GetLedgerValue(company, ACCT_BOOK_VALUE);
    const f64 most = GetMaxDividend(company);
    // The payment may overdraw cash by up to a fifth of book value: with 1000000 down to -200000.
    // When book value is negative, any overdraft stops the dividend.
    if ((h < 0 && h < -0.2 * book) || most <= 0.01) {
      SetDividend(company, 0);
      if (IsLocal(company)) Notify(GetText(TEXT_DIVIDEND_CUT));
    } else if (company->dividend * 0.75 > most) {
      // Reached only when the limit is below three quarters of the dividend: 1.00 stays with a
      // limit of 0.80 and drops to 0.70 with a limit of 0.70.
      SetDividend(company, static_cast<f32>(most));
      if (IsLocal(company)) {
        char amount[32], message[256];
        FormatMoney(amount, sizeof amount, company->dividend, MONEY_CENTS, 0);
        FormatText(message, sizeof message, GetText(TEXT_DIVIDEND_LOWERED), amount);
        Notify(message);
      }
    }
  }
  if (company->dividend <= 0) return;
  const f64 perShare = company->dividend * 0.25;
  // Posted straight against equity, so a dividend does not lower the year's net income.
  PostLedger(company, ACCT_CASH, -(static_cast<f64>(company->shares) * perShare));
  company->dividendsPaidThisYear = static_cast<f32>(company->dividendsPaidThisYear + perShare);
  const i32 column = GetCompanyIndex(company);
  if (column < 0) return;
  for (i32 i = 0; i < CountActivePlayers(); ++i) {
    Player* player = GetActivePlayer(i);
    if (player && player->active && player->holdings[column] != 0)
      PayPlayer(company, player, player->holdings[column] * perShare, PAYOUT_DIVIDEND);
  }
}

// Step 1 of the year end: the chairman's and the company's rating.
void RateChairman(Company* company) {
  const i32 year = CurrentYear();
  const bool founded = year <= company->foundingYear;
  const f64 p1 = GetSharePrice(company, 0, 0);
  const f64 p0 = founded ? company->issuePrice : GetCompanyStatisticInYear(company, year - 1, STAT_SHARE_PRICE);
  const f64 dp = Compress(p1 / std::fmax(p0, 0.01) - 1);
  f64 e1 = GetCompanyStatistic(company, STAT_EARNINGS_PER_SHARE);
  f64 e0 = founded ? 1 : GetCompanyStatisticInYear(company, year - 1, STAT_EARNINGS_PER_SHARE);
  // A zero e1 would fall through to the last case below, as if a profit had turned into a loss.
  if (e1 == 0) e1 = 0.01;
  if (e0 == 0) e0 = 0.01;
  f64 de;
  // The 1 in the divisor damps small bases: from 1 to 3 gives 3 / 2 - 1 = 0.5. With two losses the
  // roles swap, so going from -4 to -1 gives 4 / 2 - 1 = 1, an improvement.
  if (e1 > 0 && e0 > 0) de = e1 / (e0 + 1) - 1;
  else if (e1 < 0 && e0 < 0) de = e0 / (e1 - 1) - 1;
  else if (e1 > 0) de = e1 / (1 - e0) - 1;
  else de = -1;
  de = Compress(de) / 2;
  // The better of the two changes weighs 6 and the worse 4: 1 and 0.5 give 40, the root step lifts
  // that to about 44.7 and the factor 1.8 to about 80.5.
  f64 s = (6 * std::fmax(dp, de) + 4 * std::fmin(dp, de)) / 20 * 100;
  s = std::copysign(std::sqrt(std::fabs(s)) * 7.07, s);
  s *= 1.8;
  if (p1 >= 0.5 && p1 < 10 && s > 0) s *= p1 / 10;
  const i32 age = year - company->foundingYear;
  const f64 blend = age <= 2 ? 0.45 * (0.5 + 0.15 * age) : 0.45;
  company->chairmanRating = TruncateToI32(company->chairmanRating * (1 - blend) + blend * s);
  if (Player* chair = ActivePlayer(company->chairman)) chair->rating = TruncateToI32(s * 0.45 + chair->rating * 0.55);
}

// Step 3: now and then a bonus for a well-rated chairman.
void PayBonus(Company* company) {
  const i32 year = CurrentYear();
  Player* chair = ActivePlayer(company->chairman);
  // A full year must lie between: after a bonus in 1900 the next can come in 1902. RandomRange
  // stands last, so it is drawn only when the other tests pass.
  if (year - company->lastBonusYear > 1 && chair && RandomRange(20, 110) < company->chairmanRating) {
    const i32 bonus = ComputeChairmanBonus(company->chairmanSalary, company->chairmanRating);
    PostIncome(company, INCOME_SALARIES, -static_cast<f64>(bonus));
    PayPlayer(company, chair, bonus, PAYOUT_BONUS);
    company->lastBonusYear = static_cast<i16>(year);
    company->lastBonus = bonus;
  } else {
    company->lastBonus = 0;
  }
}

i16 ClampGoodwill(i32 value) { return static_cast<i16>(value < -10000 ? -10000 : value > 10000 ? 10000 : value); }

// Step 4: goodwill from the service the stations gave, per territory and overall.
void UpdateGoodwill(Company* company) {
  // Average speed shifts the base: at the target it is 5000, at half as much again 6000, at twice
  // or more 7000; without a target it stays 5000.
  f64 w = 5000;
  const i32 target = gGameState.AverageSpeedTarget;
  if (target != 0)
    w = TruncateToI32((std::fmin(GetCompanyStatistic(company, STAT_AVERAGE_SPEED) / target, 2) - 1) * 2000 + 5000);
  f64 a[COMPANY_TERRITORY_BLOCKS] = {}, b[COMPANY_TERRITORY_BLOCKS] = {};
  for (i32 n = 1;; ++n) {
    const i32 id = GetNthCompanyStation(company, n);
    const Station* station = id > 0 ? GetStation(id) : nullptr;
    if (!station) break;
    const i32 t = station->territory;
    if (t < 0 || t >= COMPANY_TERRITORY_BLOCKS) continue;
    a[t] += station->loadsSent + station->loadsReceived;
    b[t] += station->loadsProduced;
  }
  f64 sumA = 0, sumB = 0;
  for (i32 i = 0; i < COMPANY_TERRITORY_BLOCKS; ++i) {
    sumA += a[i];
    sumB += b[i];
    // With 3 loads or fewer the ratio says too little, so the territory keeps its goodwill apart
    // from the random drift below.
    if (b[i] <= 3) continue;
    // With w at 5000, 60 handled against 40 produced gives 0.5 * 4000 + 5000 = 7000; an old
    // goodwill of 1000 then becomes 700 + 2100 = 2800.
    const i32 served = TruncateToI32((a[i] / b[i] - 1) * 4000 + w);
    company->territories[i].goodwill =
        ClampGoodwill(TruncateToI32(company->territories[i].goodwill * 0.7 + served * 0.3));
  }
  if (sumB < 1) sumB = 1;
  const i32 overall = TruncateToI32((sumA / sumB - 1) * 4000 + w) + RandomRange(-200, 200);
  i32 goodwill = TruncateToI32(overall * 0.3 + company->goodwill * 0.7);
  for (CompanyTerritoryBlock& block : company->territories)
    block.goodwill = ClampGoodwill(block.goodwill + RandomRange(-200, 200));
  company->goodwill = goodwill < 0 ? 0 : goodwill > 10000 ? 10000 : goodwill;
}

// Step 6: efficiency from the margin of the last three years.
void UpdateEfficiency(Company* company) {
  const i32 year = CurrentYear();
  const i32 age = year - company->foundingYear;
  f64 R = GetIncome(company, INCOME_REVENUE), N = GetIncome(company, INCOME_NET);
  if (age > 0) {
    R += 0.7 * GetIncomeInYear(company, year - 1, INCOME_REVENUE);
    N += 0.7 * GetIncomeInYear(company, year - 1, INCOME_NET);
  }
  if (age > 1) {
    R += 0.4 * GetIncomeInYear(company, year - 2, INCOME_REVENUE);
    N += 0.4 * GetIncomeInYear(company, year - 2, INCOME_NET);
  }
  if (R < 1) R = 1;
  // A margin of 20 % gives 1, 50 % gives 0.9 and a loss of 10 % gives 1.1; the limits are reached
  // at 80 % and at -40 %.
  f64 e = 1 - (N / R - 0.2) / 3;
  e = e < 0.8 ? 0.8 : e > 1.2 ? 1.2 : e;
  // Young companies are pulled toward 1: at age 0 the result is exactly 1, at age 3 three fifths
  // of the margin's effect remain.
  if (age <= 4) e = (age * e + (5 - age)) / 5;
  if (IsCompanyHumanControlled(company)) e = (e + 1) * 0.5;
  company->efficiency = static_cast<f32>(e);
}

// Step 7: two new manager candidates, neither of them one of the old two.
void RenewManagerCandidates(Company* company) {
  // The old candidates are marked as owned during the picks so that they are passed over. Only
  // unowned rows are marked and later reset, so a manager who has an owner keeps him.
  const i32 old[2] = {company->managerCandidate1, company->managerCandidate2};
  bool marked[2] = {};
  for (i32 k = 0; k < 2; ++k)
    if (old[k] >= 0 && old[k] < MANAGER_ROWS && gGameState.gManagerOwner[old[k]] == 0) {
      gGameState.gManagerOwner[old[k]] = static_cast<u8>(company->id);
      marked[k] = true;
    }
  EmptyCompanyHook();
  company->managerCandidate1 = PickManagerCandidate(company, -1);
  company->managerCandidate2 = PickManagerCandidate(company, -1);
  EmptyCompanyHook();
  for (i32 k = 0; k < 2; ++k)
    if (marked[k]) gGameState.gManagerOwner[old[k]] = 0;
}

// A year of the chairman's failing: his rating below the bar and no earnings.
bool IsBadChairmanYear(Company* company, i32 year, f64 bar) {
  if (year < company->foundingYear || year < company->chairmanSinceYear) return false;
  // Earnings per share count as bad up to just under 1, so a small profit does not clear the year.
  return GetCompanyStatisticInYear(company, year, STAT_CHAIRMAN_RATING) < bar &&
         GetCompanyStatisticInYear(company, year, STAT_EARNINGS_PER_SHARE) < 1;
}

// Step 8.1: the shareholders warn, then depose, a chairman failing for years.
void CheckShareholderRevolt(Company* company) {
  Player* chair = ActivePlayer(company->chairman);
  const i32 unheld = GetUnheldShares(company);
  if (!chair || static_cast<f64>(unheld) <= company->shares * 0.5) return;
  const i32 year = CurrentYear();
  // The bar is -15 for this year, -10 for last year and -5 for the year before; the count stops at
  // the first year that is not bad.
  static const f64 kBars[3] = {-15, -10, -5};
  i32 bad = 0;
  while (bad < 3 && IsBadChairmanYear(company, year - bad, kBars[bad])) ++bad;
  if (bad < 2) return;
  const f64 p = std::fmin(-company->chairmanRating * 1.75, 100);
  f64 votes = TruncateToI32(p / 100 * unheld);
  const i32 column = GetCompanyIndex(company);
  // Above 50 % the players not run by humans join in with their holdings; a short holding is
  // negative and takes votes away.
  if (p > 50 && column >= 0)
    for (i32 i = 0; i < CountActivePlayers(); ++i) {
      const Player* player = GetActivePlayer(i);
      if (player && player->active && !player->human && player->id != chair->id) votes += player->holdings[column];
    }
  if (votes <= company->shares * 0.5) return;
  // He falls only if a warning came this year or last: warned in 1900 he can be deposed in 1901,
  // but in 1902 he would be warned afresh.
  if (company->revoltWarningYear < year - 1) {
    if (chair->id == gLocalPlayerId) Notify(GetText(TEXT_REVOLT_WARNING));
    company->revoltWarningYear = static_cast<i16>(year);
    return;
  }
  TellStory(TEXT_CHAIRMAN_DEPOSED_HEADLINE, TEXT_CHAIRMAN_DEPOSED, PlayerName(chair).text, CompanyName(company).text);
  SetCompanyChairman(company, 0);
}

// A year of failure: low price, negative book value, losses and debt.
bool IsFailingYear(Company* company, i32 k) {
  const i32 year = CurrentYear() - k;
  if (year < company->foundingYear) return false;
  // The price limit is 5 this year, 7 last year and 9 the year before; all four conditions must
  // hold together.
  return GetCompanyStatisticInYear(company, year, STAT_SHARE_PRICE) < 2 * k + 5 &&
         GetLedgerValueInYear(company, year, ACCT_BOOK_VALUE) < 0 &&
         GetIncomeInYear(company, year, INCOME_NET) < -10000 && GetLedgerValueInYear(company, year, ACCT_CASH) < 0;
}

// Step 8.2: after two failing years a warning, after three the end.
void CheckCompanyFailure(Company* company) {
  i32 failing = 0;
  while (failing < 3 && IsFailingYear(company, failing)) ++failing;
  if (failing == 2 && IsLocal(company)) Notify(GetText(TEXT_FAILURE_WARNING));
  if (failing < 3) return;
  const bool removeTrack = GetRulesVersion() > RULES_REMOVE_BANKRUPT_TRACK && CountHumanPlayers() <= 1 &&
                           gPreferences && gPreferences->removeBankruptTrack != 0;
  // Copied before DissolveCompany, so the story does not depend on what is left in the record.
  const NameText name = CompanyName(company);
  DissolveCompany(company, removeTrack ? 1 : 0);
  TellStory(TEXT_COMPANY_FAILED_HEADLINE, TEXT_COMPANY_FAILED, name.text);
}

// Step 5 of the roll-over: the overhead grows with the revenue, ever more slowly.
void SetOverhead(Company* company) {
  const i32 year = CurrentYear();
  f64 sum = 0;
  i32 counted = 0;
  for (i32 y = year; y >= year - 2; --y) {
    if (y < company->foundingYear) continue;
    sum += GetIncomeInYear(company, y, INCOME_REVENUE);
    ++counted;
  }
  const f64 f = counted > 0 ? sum / counted : 0;
  const i32 g = TruncateToI32(f / 100000);
  // An average revenue of 2500000 gives g = 25, r = 5 and an overhead of 125000. Each step below
  // halves the part above its limit: 50 becomes 30, then 22.5, then 21.25.
  f64 r = std::sqrt(static_cast<f64>(g > 1 ? g : 1));
  if (r > 10) r = 10 + (r - 10) / 2;
  if (r > 15) r = 15 + (r - 15) / 2;
  if (r > 20) r = 20 + (r - 20) / 2;
  const i32 overhead = TruncateToI32(f * r * 0.01);
  company->overhead = overhead < 1000 ? 1000 : overhead;
}

void AnnounceSplit(Company* company, i32 k) {
  if (gGameState.ToolsOption || !Rule(RULE_STOCK_MARKET)) return;
  char factor[16], message[COMPANY_MESSAGE_TEXT_BYTES];
  snprintf(factor, sizeof factor, "%d", k);
  FormatText(message, sizeof message, GetText(TEXT_SHARE_SPLIT), CompanyName(company).text, factor);
  if (IsLocal(company) && !StoriesAsMessages() && CountHumanPlayers() <= 1)
    AddNewsStory(GetText(TEXT_SHARE_SPLIT_HEADLINE), message, -1);
  else
    ShowCompanyMessage(message, COMPANY_MESSAGE_SPLIT, 0, 0, company->id);
}

// Step 7 of the roll-over: an expensive share is split k for 1.
void SplitShares(Company* company) {
  const i32 k = GetShareSplitFactor(company);
  if (k <= 1) return;
  const i32 column = GetCompanyIndex(company);
  if (column >= 0)
    for (i32 i = 0; i < CountActivePlayers(); ++i)
      if (Player* player = GetActivePlayer(i)) player->holdings[column] *= k;
  // Counts are multiplied and per-share figures divided by k, so a holding keeps its worth.
  // GetShareSplitFactor has chosen k so that these products fit i32.
  company->shares *= k;
  company->dividend /= static_cast<f32>(k);
  company->dividendsPaidThisYear /= static_cast<f32>(k);
  company->issuePrice /= static_cast<f32>(k);
  company->tradePressure *= static_cast<f32>(k);
  // Past rows are rescaled too, or next year's price comparison in RateChairman would read the
  // split as a collapse.
  for (i32 row = 0; row < 10; ++row)
    for (const i32 index : kPerShareStatistics) company->statisticHistory[row][index] /= k;
  // Without this reset the price below could rest on values from before the split.
  company->valueCacheMinute = 0;
  GetSharePrice(company, 0, 1);
  AnnounceSplit(company, k);
}

}  // namespace

void EmptyCompanyHook() {}

void CompanyMonthly(Company* company) {
  if (!company || !company->active || gEditorMode) return;
  const i32 month = gGameState.Date.month;
  if (IsCompanyHumanControlled(company)) {
    company->aiTransitBonus = 0;
  } else {
    // An average toward a target: 1.0 with no human holding, near 0.5 fully
    // human-held, so the bonus recovers when humans sell.
    const f64 x = company->aiTransitBonus;
    const f64 held = static_cast<f64>(GetHumanHeldShares(company)) / (static_cast<f64>(company->shares) + 1);
    // Each month closes 8 % of the gap: from 0 with no human holding it goes to 0.08, then 0.1536.
    company->aiTransitBonus = static_cast<f32>(0.92 * x + 0.08 * (0.5 + 0.5 * (1 - held)));
  }
  // Half a percent of track value a month: 2000000 costs 10000 before the modifier. The limit 0
  // keeps a negative track account from earning money.
  const f64 track = std::fmin(company->accounts[ACCT_TRACK] * -0.005, 0);
  PostIncome(company, INCOME_TRACK_AND_STATIONS,
             track * GetCostModifier(MODIFIER_TRACK_MAINTENANCE, company->id, 0, 0));
  PostIncome(company, INCOME_OVERHEAD,
             -company->overhead / 12.0 * GetCostModifier(MODIFIER_OVERHEAD, company->id, 0, 0));
  // The sign comes from cash: -120000 at 0.10 books -1000, an expense. Track and overhead are
  // already taken off at this point.
  PostIncome(company, INCOME_INTEREST, company->accounts[ACCT_CASH] * GetCashInterestRate(company) / 12);
  if (month % 3 == 0) {
    // Booked before the dividend, whose cash test then sees the interest paid. The bond account is
    // negative, so this is an expense.
    PostIncome(company, INCOME_INTEREST, company->accounts[ACCT_BONDS] * GetAverageBondRate(company) * 0.25);
    PayQuarterlyDividend(company);
  }
  PostIncome(company, INCOME_SALARIES, -company->chairmanSalary / 12.0);
  if (Player* chair = ActivePlayer(company->chairman))
    PayPlayer(company, chair, company->chairmanSalary / 12.0, PAYOUT_SALARY);
  const i32 manager = company->manager;
  if (manager >= 0 && manager < MANAGER_ROWS)
    PostIncome(company, INCOME_SALARIES,
               -gManagers[manager].salary / 12.0 * GetCostModifier(MODIFIER_MANAGER_SALARY, company->id, 0, 0));
  company->tradePressure = static_cast<f32>(company->tradePressure * 0.9);
  GetSharePrice(company, 0, 1);
  company->lastMonthSharePrice = company->sharePrice;
}

void CompanyYearEnd(Company* company) {
  if (!company || !company->active || gEditorMode) return;
  EmptyCompanyHook();
  RateChairman(company);
  // The fresh rating feeds the salary and both feed the bonus, so these three calls keep their
  // order. The shift and mask take a three-bit level out of the options.
  company->chairmanSalary = ComputeChairmanSalary(company->chairmanSalary, GetIncome(company, INCOME_REVENUE),
                                                  company->chairmanRating, (gGameSetup.options >> 3) & 7);
  PayBonus(company);
  UpdateGoodwill(company);
  GetSharePrice(company, 0, 1);
  UpdateEfficiency(company);
  if (CurrentYear() % 2 != 0) RenewManagerCandidates(company);
  if (!gGameState.ToolsOption && Rule(RULE_CHAIRMAN_CHECKS)) {
    if (gGameState.ChairOption) CheckShareholderRevolt(company);
    CheckCompanyFailure(company);
  }
  EmptyCompanyHook();
}

void CompanyYearRollover(Company* company) {
  if (!company || !company->active || gEditorMode) return;
  f64 statistics[STAT_COUNT];
  // Taken before anything moves, because the statistics read this year's counters, which are
  // cleared below.
  for (i32 i = 0; i < STAT_COUNT; ++i) statistics[i] = GetCompanyStatistic(company, i);
  memmove(company->statisticHistory[1], company->statisticHistory[0], sizeof company->statisticHistory[0] * 9);
  memcpy(company->statisticHistory[0], statistics, sizeof statistics);
  for (CompanyTerritoryBlock& block : company->territories) {
    block.loadsToThisYear = 0;
    block.loadsFromThisYear = 0;
    memset(block.loadsToByCargoThisYear, 0, sizeof block.loadsToByCargoThisYear);
    memset(block.loadsFromByCargoThisYear, 0, sizeof block.loadsFromByCargoThisYear);
  }
  memmove(company->incomeHistory[1], company->incomeHistory[0], sizeof company->incomeHistory[0] * 9);
  memcpy(company->incomeHistory[0], company->incomeThisYear, sizeof company->incomeThisYear);
  memset(company->incomeThisYear, 0, sizeof company->incomeThisYear);
  memmove(company->accountHistory[1], company->accountHistory[0], sizeof company->accountHistory[0] * 9);
  // Accounts are balances that carry on, so they are copied but not cleared like the income.
  memcpy(company->accountHistory[0], company->accounts, sizeof company->accounts);
  company->dividendsPaidThisYear = 0;
  company->loadsThisYear = 0;
  company->loadDistanceThisYear = 0;
  company->speedLoadDistanceThisYear = 0;
  company->valueCacheMinute = 0;
  SetOverhead(company);
  const i32 due = CurrentYear() + 1;
  // Runs from the end because RepayBond moves later bonds down one place; going up, the bond after
  // a repaid one would be skipped.
  for (i32 k = company->bondCount - 1; k >= 0; --k)
    if (k < MAX_COMPANY_BONDS && company->bonds[k].maturityYear == due) RepayBond(company, k, 0);
  // Comes after the history shift, so the row just written is divided as well.
  SplitShares(company);
}

i32 ComputeChairmanSalary(i32 salary, f64 revenue, i32 rating, i32 financeLevel) {
  // A year of refunds leaves the revenue negative: it counts as none.
  const f64 t = std::trunc((std::sqrt(std::fmax(revenue, 0)) + 200) * (rating * 3.0 + 120) * 0.1);
  f64 old = salary;
  if (financeLevel == 0) old = std::trunc(old * 1.5);
  if (financeLevel == 1) old = std::trunc(old * 1.25);
  const i32 v = TruncateToI32(old * 0.65 + t * 0.35);
  // Rounds to the nearest thousand, but down near INT32_MAX, where adding 500 would overflow.
  const i32 rounded = v > INT32_MAX - 500 ? v / 1000 * 1000 : (v + 500) / 1000 * 1000;
  return rounded < 1000 ? 1000 : rounded;
}

i32 ComputeChairmanBonus(i32 salary, i32 rating) {
  const i32 bonus = TruncateToI32(static_cast<f64>(salary) * rating / 100) / 1000 + 1000;
  return bonus < 5000 ? 5000 : bonus;
}

i32 GetShareSplitFactor(const Company* company) {
  if (!(company->sharePrice > 100)) return 1;
  // Aims at a price from 50 to 75: 120 gives k = 2 and a price of 60, 260 gives 5 and 52.
  i64 k = TruncateToI32(company->sharePrice / 50.0);
  // The largest holding either way bounds the factor with the share count.
  i64 largest = company->shares > 0 ? company->shares : 1;
  const i32 column = GetCompanyIndex(company);
  if (column >= 0)
    for (i32 i = 0; i < CountActivePlayers(); ++i)
      if (const Player* player = GetActivePlayer(i)) {
        const i64 h = player->holdings[column];
        if (h > largest) largest = h;
        if (-h > largest) largest = -h;  // INT32_MIN's negation fits in i64
      }
  while (k > 1 && largest * k > INT32_MAX) --k;
  // With 1500000000 shares k = 2 would pass INT32_MAX, so the loop above ends at 1 and no split
  // takes place.
  return static_cast<i32>(k < 1 ? 1 : k);
}
