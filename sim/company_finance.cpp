// Stock, bonds, dividends and credit.
#include "sim/company_finance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/cost_modifier.h"
#include "sim/economy.h"
#include "sim/game_state.h"
#include "truncate.h"

namespace {

// Moves a company's capital in and out: shares, bonds, dividends and the terms on which it can
// borrow. Stock and bond operations post to the ledger, change the share count or bond list and
// refresh a screen page. GetCreditRating is the hub: it turns past profit, debt, assets and age
// into a score that gates IssueBond and sets both the bond rate and the rate on overdrawn cash.
// The bond account has to stay minus the sum of the bond list, so a change to one needs the
// matching change to the other.
enum : i32 { RULES_BANKRUPTCY_SHARES = 9009 };

i32 CurrentYear() { return gGameState.Date.year; }

f64 BondDebt(const Company* company) { return std::fabs(company->accounts[ACCT_BONDS]); }

// The coverage score of profit over debt cost.
f64 CoverageScore(f64 f) {
  // The pieces meet at 10 for f = 5, at 7 for f = 2 and at 5 for f = 1; only at 0 does the score
  // jump, from just above 1 down to 0.
  if (f >= 5) return 10;
  if (f > 2) return 5 + f;
  if (f > 1) return 3 + 2 * f;
  if (f > 0) return 1 + 4 * f;
  return 0;
}

// The leverage score of debt over assets.
f64 LeverageScore(f64 m) {
  if (m <= 0.1) return 10;
  if (m < 0.25) return 10 - 4 * m;
  if (m < 0.5) return 9 - 8 * (m - 0.25);
  if (m < 0.75) return 7 - 12 * (m - 0.5);
  if (m < 1) return 4 - 16 * (m - 0.75);
  return 0;
}

}  // namespace

i32 IssueStock(Company* company, i32 n, i32 founding, i32 price) {
  if (!founding) {
    if (!company->active || company->shares <= 0) return 0;
    // Only 70 % of the issue weighs on the price: 1000 new shares count as a sale of 700.
    price = TruncateToI32(GetSharePrice(company, TruncateToI32(-n * 0.7), 1));
    if (price <= 0) return 0;
    PostIncome(company, INCOME_FEES, -(static_cast<f64>(n) * price * 0.05));
    company->lastStockIssueDate = gGameState.Date;
  }
  PostLedger(company, ACCT_CASH, static_cast<f64>(n) * price);
  company->shares = TruncateToI32(static_cast<f64>(company->shares) + n);
  RefreshCompanyFinancePage(company->id, 0);
  return price;
}

i32 BuyBackStock(Company* company, i32 n) {
  if (!company->active || company->shares <= 0 || n <= 0) return 0;
  if (n > GetUnheldShares(company) || company->shares - n < MIN_SHARES_LEFT) return 0;
  const f64 price = GetSharePrice(company, TruncateToI32(n * 0.7), 1);
  const f64 cost = price * n;
  PostIncome(company, INCOME_FEES, -(cost * gGameState.StockFee));
  PostLedger(company, ACCT_CASH, -cost);
  company->shares -= n;
  RefreshCompanyFinancePage(company->id, 0);
  return 1;
}

i32 IssueBond(Company* company, i32 amount, i32 years, i32 chargeFee) {
  if (company->bondCount >= MAX_COMPANY_BONDS || company->bondCount < 0) return 0;
  if (TruncateToI32(GetCreditRating(company, 0)) < gGameState.MinBondRating && !gToolsEnabled) return 0;
  // The rate must be taken before the posting below: GetCreditRating adds amount to the booked
  // debt, so afterwards the new bond would count twice.
  const f32 rate = GetBondInterestRate(company, amount, years);
  if (chargeFee) PostIncome(company, INCOME_FEES, -(amount * 0.02));
  PostLedger(company, ACCT_BONDS, -static_cast<f64>(amount));
  company->bonds[company->bondCount] = CompanyBond{amount, CurrentYear() + years, rate};
  ++company->bondCount;
  RefreshCompanyFinancePage(company->id, 0);
  return 1;
}

void RepayBond(Company* company, i32 n, i32 chargeFee) {
  if (n < 0 || n >= company->bondCount || n >= MAX_COMPANY_BONDS) return;
  const i32 amount = company->bonds[n].amount;
  PostLedger(company, ACCT_BONDS, amount);
  if (chargeFee) PostIncome(company, INCOME_FEES, -(amount * 0.02));
  // Closing the gap keeps the bonds in use at 0..bondCount-1, which the loops here rely on; a
  // caller that repays several must go from the highest index down.
  for (i32 k = n; k + 1 < company->bondCount; ++k) company->bonds[k] = company->bonds[k + 1];
  --company->bondCount;
  company->bonds[company->bondCount] = CompanyBond{};
  RefreshCompanyFinancePage(company->id, 1);
}

f32 GetBondInterestRate(Company* company, i32 amount, i32) {
  return static_cast<f32>(GetInterestRate(company->id) + (10 - GetCreditRating(company, amount)) / 100.0);
}

f64 GetAverageBondRate(const Company* company) {
  if (!company->active) return 0;
  f64 weighted = 0, sum = 0;
  for (i32 k = 0; k < company->bondCount && k < MAX_COMPANY_BONDS; ++k) {
    const CompanyBond bond = company->bonds[k];
    weighted += static_cast<f64>(bond.amount) * bond.rate;
    sum += bond.amount;
  }
  return sum != 0 ? weighted / sum : 0;
}

i32 FindHighestRateBond(const Company* company) {
  i32 best = -1;
  for (i32 k = 0; k < company->bondCount && k < MAX_COMPANY_BONDS; ++k)
    if (best < 0 || company->bonds[k].rate > company->bonds[best].rate) best = k;
  return best;
}

f32 GetCreditRating(Company* company, f64 extraDebt) {
  if (!company->active) return 0;
  const i32 year = CurrentYear();
  // Profit before interest of the last four years, the nearer weighing more.
  f64 sum = 0;
  for (i32 k = 1; k <= 4; ++k) {
    if (year - k < company->foundingYear) continue;
    // Interest is booked negative, so subtracting it adds it back: net 50000 with interest -20000
    // counts as 70000. The weights 4, 3, 2, 1 add up to the divisor 10, which stays 10 when years
    // before the founding are skipped.
    sum += (5 - k) * (GetPastIncome(company, k - 1, INCOME_NET) - GetPastIncome(company, k - 1, INCOME_INTEREST));
  }
  const f64 profit = sum / 10;
  const f64 debt = extraDebt + BondDebt(company);
  f64 cost = debt * GetAverageBondRate(company);
  const f64 cash = company->accounts[ACCT_CASH];
  if (cash < 0) cost += -cash * (GetInterestRate(company->id) + 0.03);
  f64 g = CoverageScore(cost == 0 ? 10 : profit / cost);
  const i32 age = year - company->foundingYear;
  // A young company gets part of the missing points: at age 0 half of them, so 4 becomes 7; at age
  // 4 a tenth.
  if (age <= 4) g += (5 - age) * 0.1 * (10 - g);
  const f64 assets = std::trunc(GetLedgerValue(company, ACCT_TOTAL_ASSETS));
  const f64 o = LeverageScore(assets <= 0 ? 1 : debt / assets);
  // The product term punishes imbalance: 10 and 10 give 10, but 10 and 0 give only 1.67, before
  // the economic factor.
  f64 u = ((g + o) / 2 + 2 * g * o / 10) / 3 * GetEconomicFactor(ECONOMIC_VALUATION);
  const f32 book = static_cast<f32>(GetLedgerValue(company, ACCT_BOOK_VALUE));
  if (book < 1000000) u -= 10 - book / 100000.0;
  const i32 settled = age > 1 ? age : 1;
  if (settled <= 4) {
    u -= (5 - settled) * 0.5;
    u = std::fmin(u, settled + 5);
  }
  const i32 sinceBankruptcy = year - company->lastBankruptcyYear;
  // In the bankruptcy year the factor is 0; after 7 years it is about 0.47.
  if (sinceBankruptcy <= 14) u *= sinceBankruptcy * 0.0666;
  // The modifier is added after rounding, so the clamp has to come last.
  i32 rating = TruncateToI32(u + 0.5) + GetModifierSum(31, company->id, 0, 0);
  rating = rating < 0 ? 0 : rating > 10 ? 10 : rating;
  return static_cast<f32>(rating);
}

f32 GetCashInterestRate(Company* company) {
  if (!company->active) return 0;
  const f64 rate = GetInterestRate(company->id);
  if (company->accounts[ACCT_CASH] < 0)
    return static_cast<f32>(rate + 0.02 + (10 - GetCompanyStatistic(company, STAT_CREDIT_RATING)) / 100);
  return static_cast<f32>(rate - 0.04);
}

void SetDividend(Company* company, f32 value) {
  company->dividend = value;
  RefreshCompanyFinancePage(company->id, 0);
}

f64 GetMaxDividend(Company* company) {
  const i32 year = CurrentYear();
  const i32 d = std::min(year - company->foundingYear, 3);
  // The running year counts only in December, when it is nearly complete.
  const i32 first = gGameState.Date.month == 12 ? 0 : 1;
  f64 N = 0, R = 0;
  for (i32 k = first; k <= d; ++k) {
    N = std::fmax(N, GetIncomeInYear(company, year - k, INCOME_NET));
    R = std::fmax(R, GetIncomeInYear(company, year - k, INCOME_REVENUE));
  }
  // Profit counts up to half the revenue: 300000 on 400000 gives 200000.
  f64 L = std::fmin(N, std::fmax(R, N) * 0.5);
  if (d <= 1) L = std::fmax(L, static_cast<f64>(company->shares) * company->issuePrice * 0.05);
  const f64 perShare = static_cast<f64>(company->shares) + 1;
  const f64 m = std::fmin(company->accounts[ACCT_CASH] / perShare, L / perShare * 1.25);
  const f64 cap =
      0.35 * (d > 0 ? GetCompanyStatisticInYear(company, year - 1, STAT_SHARE_PRICE) : company->issuePrice);
  const f64 answer = std::fmin(cap, m);
  return answer > 0 ? answer : 0;
}

void DeclareBankruptcy(Company* company) {
  if (!company->active) return;
  // Halve every bond; book what the halvings removed, so the bond account
  // stays minus the bond list when amounts are odd.
  f64 removed = 0;
  for (i32 k = 0; k < company->bondCount && k < MAX_COMPANY_BONDS; ++k) {
    const i32 old = company->bonds[k].amount;
    company->bonds[k].amount = old / 2;
    removed += old - old / 2;
  }
  // The first posting clears the debt but takes the sum from cash; the second puts it back out of
  // equity, so cash ends unchanged and book value rises.
  PostLedger(company, ACCT_BONDS, removed);
  PostLedger(company, ACCT_CASH, removed);
  const f64 cash = company->accounts[ACCT_CASH];
  // Positive cash goes to 0; a debt of 80000 becomes 40000.
  PostLedger(company, ACCT_CASH, cash > 0 ? -cash : -cash * 0.5);
  if (GetRulesVersion() > RULES_BANKRUPTCY_SHARES) {
    // Rounded down to whole thousands: 5000 shares become 7500, then 7000. Players' holdings are
    // not changed here, so their part of the company shrinks.
    company->shares = TruncateToI32(std::trunc(company->shares * 1.5 / 1000) * 1000);
    GetSharePrice(company, 0, 0);
  }
  company->lastBankruptcyYear = CurrentYear();
  RebuildCompanyScreenPage(company->id, 0);
}
