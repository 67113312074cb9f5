// The company ledger: postings, reads by year, statistics and delivery counters.
#include "sim/company_ledger.h"

#include <cstring>

#include "engine/language.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "world/world_pools.h"

// Keeps the companies' books and answers questions about them. PostLedger enters an amount on two
// accounts; PostIncome records a category first and then goes through PostLedger, so its result
// reaches cash and equity. Reads for the current year use the live fields, reads for past years
// use ten history rows, row 0 being last year, which CompanyYearRollover shifts and fills. The
// statistics combine these figures with share price, rating and delivery counters. The two posting
// functions reset the value cache so that later valuations see the change.
void (*gLedgerObserver)(const LedgerEvent& event) = nullptr;

void NotifyLedger(LedgerEventKind kind, i32 id, i32 slot, f64 amount, i32 category) {
  if (gLedgerObserver) gLedgerObserver(LedgerEvent{kind, id, slot, amount, category});
}

namespace {

i32 CurrentYear() { return gGameState.Date.year; }

// The history row of a past year, -1 outside the ten rows.
i32 HistoryRow(i32 year) {
  // In 1900 the year 1899 is row 0 and 1890 is row 9; 1889 gives -1, and so does 1900 itself,
  // which callers must therefore handle first.
  const i32 row = CurrentYear() - year - 1;
  return row >= 0 && row < 10 ? row : -1;
}

// A category or derived index over one row of income figures (the row is
// copied out of the packed record).
f64 IncomeOf(const void* source, i32 index) {
  f64 row[INCOME_CATEGORY_COUNT];
  memcpy(row, source, sizeof row);
  if (index < 0) return 0;
  if (index < INCOME_CATEGORY_COUNT) return row[index];
  // Index 13 sums 0..12, 14 sums 0..4, and 15 or more sums 5..12.
  const i32 first = index == INCOME_EXPENSES || index > INCOME_EXPENSES ? 5 : 0;
  const i32 last = index == INCOME_REVENUE ? 4 : 12;
  f64 sum = 0;
  for (i32 k = first; k <= last; ++k) sum += row[k];
  return sum;
}

// Counters wrap as the record's integers do, without overflowing.
i16 Plus16(i16 field, i32 amount) { return static_cast<i16>(static_cast<u16>(field + amount)); }
// Unsigned addition wraps modulo 2^32, so 2147483647 plus 1 becomes -2147483648; a wider amount
// keeps its low 32 bits.
i32 Plus32(i32 field, i64 amount) {
  return static_cast<i32>(static_cast<u32>(static_cast<u32>(field) + static_cast<u32>(amount)));
}

}  // namespace

void PostLedger(Company* company, i32 account, f64 amount) {
  // A train or building whose owner is gone books to nobody.
  if (!company || account < 0 || account >= ACCT_COUNT) return;
  company->valueCacheMinute = 0;
  company->accounts[account] += amount;
  // The counter-entry keeps the sum of the eight accounts unchanged. Posting 1000 to cash takes
  // equity down by 1000, and since equity is held negative, book value rises by 1000; posting 1000
  // to track takes 1000 from cash.
  company->accounts[account == ACCT_CASH ? ACCT_EQUITY : ACCT_CASH] -= amount;
  NotifyLedger(LEDGER_POSTING, company->id, account, amount);
}

void PostIncome(Company* company, i32 category, f64 amount) {
  if (!company || category < 0 || category >= INCOME_CATEGORY_COUNT) return;
  company->valueCacheMinute = 0;
  company->incomeThisYear[category] += amount;
  company->incomeLifetime[category] += amount;
  NotifyLedger(LEDGER_INCOME, company->id, category, amount);
  // One income amount reaches the observer twice, as LEDGER_INCOME and then as a posting to cash;
  // adding both up would double it.
  PostLedger(company, ACCT_CASH, amount);
}

void PostAssetWriteOff(Company* company, i32 account, f64 amount, i32 category) {
  if (!company || account < 0 || account >= ACCT_COUNT || category < 0 || category >= INCOME_CATEGORY_COUNT) return;
  // There is no counter-entry here: -30000 on trains lowers the asset and shows as a 30000 expense
  // without a cash movement.
  company->accounts[account] += amount;
  company->incomeThisYear[category] += amount;
  company->incomeLifetime[category] += amount;
  NotifyLedger(LEDGER_WRITE_OFF, company->id, account, amount, category);
}

f64 GetLedgerValue(const Company* company, i32 index) {
  if (index >= 0 && index < ACCT_COUNT) return company->accounts[index];
  if (index == ACCT_TOTAL_ASSETS) {
    f64 sum = 0;
    // Negative cash is included, so an overdraft lowers total assets.
    for (i32 k = ACCT_CASH; k <= ACCT_INDUSTRIES; ++k) sum += company->accounts[k];
    return sum;
  }
  if (index == ACCT_BOOK_VALUE) return -company->accounts[ACCT_EQUITY];
  return 0;
}

f64 GetLedgerValueInYear(const Company* company, i32 year, i32 index) {
  if (year == CurrentYear()) return GetLedgerValue(company, index);
  const i32 row = HistoryRow(year);
  if (row < 0 || index < 0) return 0;
  f64 stored[ACCT_COUNT];
  memcpy(stored, company->accountHistory[row], sizeof stored);
  if (index < ACCT_COUNT) return stored[index];
  f64 assets = 0;
  for (i32 k = ACCT_CASH; k <= ACCT_INDUSTRIES; ++k) assets += stored[k];
  // Bonds are stored negative: assets of 900000 and bonds of -400000 give 500000. This matches
  // minus equity as long as the eight accounts sum to 0.
  return index == ACCT_TOTAL_ASSETS ? assets : assets + stored[ACCT_BONDS];
}

f64 GetIncome(Company* company, i32 index) { return IncomeOf(company->incomeThisYear, index); }
f64 GetLifetimeIncome(const Company* company, i32 index) { return IncomeOf(company->incomeLifetime, index); }
f64 GetPastIncome(const Company* company, i32 row, i32 index) {
  return row >= 0 && row < 10 ? IncomeOf(company->incomeHistory[row], index) : 0;
}

f64 GetIncomeInYear(const Company* company, i32 year, i32 index) {
  if (year == CurrentYear()) return IncomeOf(company->incomeThisYear, index);
  // Tested before HistoryRow, because 9001 is a marker and no calendar year.
  if (year == INCOME_LIFETIME_YEAR) return GetLifetimeIncome(company, index);
  const i32 row = HistoryRow(year);
  return row < 0 ? 0 : GetPastIncome(company, row, index);
}

f64 GetAnnualizedIncome(const Company* company, i32 index) {
  f64 v = IncomeOf(company->incomeThisYear, index);
  const GameDate date = gGameState.Date;
  // A year here has twelve months of 28 days, 336 in all; on its last day the figure is complete
  // and needs no scaling.
  if (date.day == 28 && date.month == 12) return v;
  f32 f = static_cast<f32>(((date.month - 1) * 28 + date.day) / 336.0);
  // The floor keeps the division by f from blowing a few January days up more than twentyfold.
  if (f < 0.05f) f = 0.05f;
  if (f > 0.95f) f = 0.95f;
  // A company in its founding year has no past row to blend in: 20000 after a quarter of the year
  // gives 80000.
  if (CurrentYear() <= company->foundingYear) return v / f;
  if (index == INCOME_NET || index == INCOME_REVENUE || index == INCOME_INDUSTRY)
    v += GetPastIncome(company, 0, INCOME_INDUSTRY) * f;
  return f * v + (1 - f) * GetPastIncome(company, 0, index);
}

f64 GetCompanyStatistic(Company* company, i32 index) {
  const f64 shares = company->shares;
  switch (index) {
    case STAT_SHARE_PRICE: return GetSharePrice(company, 0, 0);
    case STAT_BOOK_VALUE_PER_SHARE: return GetLedgerValue(company, ACCT_BOOK_VALUE) / shares;
    case STAT_REVENUE_PER_SHARE: return GetAnnualizedIncome(company, INCOME_REVENUE) / shares;
    case STAT_EARNINGS_PER_SHARE: return GetAnnualizedIncome(company, INCOME_NET) / shares;
    case STAT_DIVIDEND: return company->dividend;
    case STAT_SHAREHOLDER_RETURN: return GetShareholderReturn(company);
    case STAT_CREDIT_RATING: return GetCreditRating(company, 0);
    case STAT_DIVIDENDS_PAID: return company->dividendsPaidThisYear;
    case STAT_LOADS: return company->loadsThisYear;
    case STAT_LOAD_DISTANCE: return company->loadDistanceThisYear;
    // A double cell counts as two: 3 double and 4 single cells give 100.
    case STAT_TRACK_LENGTH: return (static_cast<f64>(company->doubleTrackCells) * 2 + company->singleTrackCells) * 10;
    case STAT_AVERAGE_SPEED: {
      // speedLoadDistanceThisYear sums speed times load distance, so the quotient is an average
      // weighted by distance: 10 at speed 40 and 30 at speed 60 give 2200 / 40 = 55. The divisor 1
      // avoids dividing by 0 before the first delivery.
      const i32 divisor = company->loadDistanceThisYear > 0 ? company->loadDistanceThisYear : 1;
      return company->speedLoadDistanceThisYear / divisor;
    }
    case STAT_CHAIRMAN_RATING: return company->chairmanRating;
    case STAT_CHAIRMAN_SALARY: return company->chairmanSalary;
    default: return -1;
  }
}

f64 GetCompanyStatisticInYear(Company* company, i32 year, i32 index) {
  if (year == CurrentYear()) return GetCompanyStatistic(company, index);
  const i32 row = HistoryRow(year);
  // A valid index in a year outside the rows gives 0; a bad index gives -1, as in
  // GetCompanyStatistic.
  if (row < 0 || index < 0 || index >= STAT_COUNT) return index >= 0 && index < STAT_COUNT ? 0 : -1;
  return company->statisticHistory[row][index];
}

void FormatCompanyStatistic(Company* company, char* text, i32 capacity, i32 year, i32 index) {
  const f64 value = GetCompanyStatisticInYear(company, year, index);
  switch (index) {
    case STAT_SHARE_PRICE:
    case STAT_BOOK_VALUE_PER_SHARE: FormatMoney(text, capacity, value, 2, 11); break;
    case STAT_REVENUE_PER_SHARE:
    case STAT_EARNINGS_PER_SHARE:
    case STAT_DIVIDEND:
    case STAT_DIVIDENDS_PAID: FormatMoney(text, capacity, value, 3, 11); break;
    case STAT_SHAREHOLDER_RETURN: {
      FormatNumber(text, capacity, value * 100, 3, 10, 1);
      const size_t used = strlen(text);
      // The sign needs room for itself and the terminator: with capacity 8, a text of 6 fits and
      // one of 7 stays without it.
      if (used + 1 < static_cast<size_t>(capacity)) {
        text[used] = '%';
        text[used + 1] = 0;
      }
      break;
    }
    default: break;
  }
}

f32 GetShareholderReturn(Company* company) {
  if (!company->active) return 0;
  const i32 year = CurrentYear();
  f64 sum = 0, weight = 0;
  for (i32 i = 0; i <= 4; ++i) {
    if (year - i < company->foundingYear) continue;
    // A year starts at the previous year's price, or at the issue price in the founding year.
    const f64 c = year - i - 1 < company->foundingYear ? company->issuePrice
                                                        : GetCompanyStatisticInYear(company, year - i - 1, STAT_SHARE_PRICE);
    const f64 d = GetCompanyStatisticInYear(company, year - i, STAT_SHARE_PRICE);
    const f64 e = GetCompanyStatisticInYear(company, year - i, STAT_DIVIDENDS_PAID);
    const f64 t = c > 0 ? (d - c + e) / c : 1;
    // Only the weight of the running year shrinks, not its return, which scales the return up to a
    // full year: 5 % by June in a company founded this year gives 0.25 / 2.5 = 10 %.
    const f64 f = i == 0 ? gGameState.Date.month / 12.0 : 1;
    sum += t * (5 - i);
    weight += f * (5 - i);
  }
  return static_cast<f32>(sum / weight);
}

void RecordCompanyDelivery(Company* company, i32 loads, i32 loadDistance, i32 speed, i32 sourceTerritory,
                           i32 destinationTerritory, const u8* cargoTypes) {
  // Widened to i64 so that the product cannot overflow before Plus32 wraps it.
  const i64 w = static_cast<i64>(loadDistance) * speed;
  company->loadsThisYear = Plus32(company->loadsThisYear, loads);
  company->loadsLifetime = Plus32(company->loadsLifetime, loads);
  company->loadDistanceThisYear = Plus32(company->loadDistanceThisYear, loadDistance);
  company->loadDistanceLifetime = Plus32(company->loadDistanceLifetime, loadDistance);
  company->speedLoadDistanceThisYear = Plus32(company->speedLoadDistanceThisYear, w);
  company->speedLoadDistanceLifetime = Plus32(company->speedLoadDistanceLifetime, w);
  // A bad territory skips just the territory counters; company and game totals still count the
  // delivery.
  const bool territoriesOk = sourceTerritory >= 0 && sourceTerritory < COMPANY_TERRITORY_BLOCKS &&
                             destinationTerritory >= 0 && destinationTerritory < COMPANY_TERRITORY_BLOCKS;
  if (territoriesOk) {
    CompanyTerritoryBlock* to = &company->territories[destinationTerritory];
    to->loadsToThisYear = Plus16(to->loadsToThisYear, loads);
    to->loadsToLifetime = Plus16(to->loadsToLifetime, loads);
    to->loadsToFrom[sourceTerritory] = Plus16(to->loadsToFrom[sourceTerritory], loads);
    CompanyTerritoryBlock* from = &company->territories[sourceTerritory];
    from->loadsFromThisYear = Plus16(from->loadsFromThisYear, loads);
    from->loadsFromLifetime = Plus16(from->loadsFromLifetime, loads);
    from->loadsFromTo[destinationTerritory] = Plus16(from->loadsFromTo[destinationTerritory], loads);
    for (i32 n = 0; cargoTypes && n < loads; ++n) {
      const u8 cargo = cargoTypes[n];
      if (cargo >= 44) continue;  // rows 44 and 45 carry no loads
      to->loadsToByCargoLifetime[cargo] = Plus16(to->loadsToByCargoLifetime[cargo], 1);
      to->loadsToByCargoThisYear[cargo] = Plus16(to->loadsToByCargoThisYear[cargo], 1);
      from->loadsFromByCargoLifetime[cargo] = Plus16(from->loadsFromByCargoLifetime[cargo], 1);
      from->loadsFromByCargoThisYear[cargo] = Plus16(from->loadsFromByCargoThisYear[cargo], 1);
    }
    if (Territory* t = GetTerritory(destinationTerritory)) {
      t->loadsSinceClear = Plus16(t->loadsSinceClear, loads);
      t->loadsTotal = Plus32(t->loadsTotal, loads);
    }
  }
  gGameState.LoadsHauledThisYear = Plus32(gGameState.LoadsHauledThisYear, loads);
  gGameState.LoadDistanceThisYear = Plus32(gGameState.LoadDistanceThisYear, loadDistance);
  gGameState.LoadSpeedSumThisYear = Plus32(gGameState.LoadSpeedSumThisYear, w);
  gGameState.LoadsHauledLifetime = Plus32(gGameState.LoadsHauledLifetime, loads);
  gGameState.LoadDistanceLifetime = Plus32(gGameState.LoadDistanceLifetime, loadDistance);
  gGameState.LoadSpeedSumLifetime = Plus32(gGameState.LoadSpeedSumLifetime, w);
}
