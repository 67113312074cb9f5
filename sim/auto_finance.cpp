// Automatic finance of computer-run companies.
#include "sim/auto_finance.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/language.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/message_history.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "truncate.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  TEXT_AUTO_BANKRUPTCY = 182,
  COMPANY_MESSAGE_BANKRUPTCY = 2,
  LOYALTY_TRAIT = 3,
};

// A 500000 bond issued just under this line lifts cash to about 250000, short of the 600000 that
// starts repayment, so a step does not repay what it has just borrowed.
constexpr f64 kBorrowBelow = -250000;
constexpr f64 kRepayAbove = 600000;
constexpr f64 kRepayRateFloor = 0.06;
constexpr f64 kBankruptBelow = -300000;
constexpr f64 kBankruptLoss = -20000;

bool Rule(i32 entry) { return gGameState.RuleFlags[entry] != 0; }
f64 Cash(const Company* company) { return company->accounts[ACCT_CASH]; }

// Interest saved by refinancing the j dearest bonds, less the new interest
// and the cost; -1 when a new bond is refused. Changes the record.
f64 RefinanceBenefit(Company* company, i32 j) {
  f64 saved = 0, added = 0;
  for (i32 k = 0; k < j; ++k) {
    const i32 n = FindHighestRateBond(company);
    if (n < 0) break;
    const CompanyBond bond = company->bonds[n];
    saved += static_cast<f64>(bond.amount) * bond.rate;
    RepayBond(company, n, 1);
  }
  for (i32 k = 0; k < j; ++k) {
    if (!IssueBond(company, AUTO_BOND_AMOUNT, AUTO_BOND_YEARS, 1)) return -1;
    // Reads the last slot, so it relies on IssueBond appending the new bond.
    const CompanyBond bond = company->bonds[company->bondCount - 1];
    added += static_cast<f64>(bond.amount) * bond.rate;
  }
  // One 500000 bond going from 12 % to 8 % gives 60000 - 40000 - 8000 = 12000.
  return saved - added - j * static_cast<f64>(AUTO_REFINANCE_COST);
}

// Step 1: how many of the dearest bonds to refinance (0 none), tried on the
// record and put back each round, unheard and unseen.
i32 ChooseRefinancing(Company* company) {
  const i32 bonds = company->bondCount;
  if (bonds <= 0) return 0;
  // Only the company record is put back, so effects of the bond calls outside it must be held off
  // separately, as the messages and the observer are.
  const auto saved = std::make_unique<Company>();
  memcpy(saved.get(), company, sizeof(Company));
  ++gSuppressCompanyMessages;
  auto* const observer = gLedgerObserver;
  gLedgerObserver = nullptr;
  i32 best = 0;
  f64 bestBenefit = 0;
  for (i32 j = 1; j <= bonds && j <= MAX_COMPANY_BONDS; ++j) {
    const f64 benefit = RefinanceBenefit(company, j);
    // A tie keeps the smaller count, and a refused issue (-1) can never beat the starting 0.
    if (benefit > bestBenefit) {
      best = j;
      bestBenefit = benefit;
    }
    // Needed after the last round too: the caller must get its record back unchanged.
    memcpy(company, saved.get(), sizeof(Company));
  }
  gLedgerObserver = observer;
  --gSuppressCompanyMessages;
  return best;
}

// Step 6: a company failing for years sheds its debts.
void ConsiderBankruptcy(Company* company) {
  const i32 year = gGameState.Date.year;
  // A company founded in 1850 is first considered in 1853, when the loop below reads 1852 back to
  // 1850. One year above -20000 is enough to spare it.
  if (!Rule(RULE_BANKRUPTCY) || Cash(company) >= kBankruptBelow || year - company->foundingYear <= 2) return;
  for (i32 k = 1; k <= 3; ++k)
    if (GetIncomeInYear(company, year - k, INCOME_NET) > kBankruptLoss) return;
  if (year - company->lastBankruptcyYear <= 4) return;
  DeclareBankruptcy(company);
  char name[sizeof company->name + 1] = {};
  memcpy(name, company->name, sizeof company->name);
  char message[COMPANY_MESSAGE_TEXT_BYTES];
  FormatText(message, sizeof message, GetText(TEXT_AUTO_BANKRUPTCY), name);
  ShowCompanyMessage(message, COMPANY_MESSAGE_BANKRUPTCY, 0, 0, company->id);
}

// Step 7: the year-end dividend follows the weighted net income.
void SetYearEndDividend(Company* company) {
  const i32 year = gGameState.Date.year;
  if (!Rule(RULE_SET_DIVIDEND) || gGameState.Date.month != 12 || year <= company->lastAutoDividendYear ||
      year - company->foundingYear <= 1)
    return;
  // Marks the year as done, so further turns in the same December leave the dividend alone.
  company->lastAutoDividendYear = year;
  f32 income = static_cast<f32>(3 * GetIncome(company, INCOME_NET));
  income = static_cast<f32>(income + 2 * GetIncomeInYear(company, year - 1, INCOME_NET));
  income = static_cast<f32>(income + GetIncomeInYear(company, year - 2, INCOME_NET));
  income /= 6;
  const f64 shares = company->shares;
  // With a weighted income of 400000, 100000 shares and 300000 cash, the target is 0.40 a share
  // while over 1000 shares are unheld, otherwise about 2.33.
  const f64 target = GetUnheldShares(company) > 1000 ? income / 10.0 / shares
                                                      : (income / 3.0 + std::fmax(Cash(company), 0) / 3) / shares;
  f32 dividend = 0;
  // Moves halfway from the present dividend and cuts to tenths: target 0.4 and present 0.2 give
  // 0.35, cut to 0.3. A target under 0.1 drops the dividend to 0.
  if (target >= 0.1) dividend = static_cast<f32>(std::trunc((target + 0.1 + company->dividend) * 0.5 * 10) / 10);
  const f64 most = GetMaxDividend(company);
  if (dividend > most) dividend = static_cast<f32>(most);
  SetDividend(company, dividend);
}

}  // namespace

void AutoFinance(i32 companyId) {
  Company* company = companyId > 0 ? GetCompany(companyId) : nullptr;
  if (!company || !company->active) return;
  const i32 refinance = ChooseRefinancing(company);
  i32 actions = 0;
  if (refinance > 0 && Rule(RULE_REPAY_BONDS) && Rule(RULE_ISSUE_BONDS))
    for (i32 k = 0; k < refinance; ++k) {
      const i32 n = FindHighestRateBond(company);
      if (n < 0) break;
      RepayBond(company, n, 1);
      ++actions;
    }
  // Cash of -900000 takes two bonds if each brings in its full amount; a refused issue also ends
  // the loop.
  if (Rule(RULE_ISSUE_BONDS))
    while (Cash(company) < kBorrowBelow && IssueBond(company, AUTO_BOND_AMOUNT, AUTO_BOND_YEARS, 1)) ++actions;
  if (company->aiAccumulator != 0 && Rule(RULE_REPAY_BONDS))
    while (company->bondCount > 0 && Cash(company) > kRepayAbove) {
      const i32 n = FindHighestRateBond(company);
      // This is the dearest bond, so once it is under the floor the rest are too.
      if (n < 0 || company->bonds[n].rate < kRepayRateFloor) break;
      RepayBond(company, n, 1);
      ++actions;
    }
  if (company->aiAccumulator != 0) {
    // Scales both the cash reserve and the price test of the buy-back. A trait of 100 gives 1
    // (reserve 800000), a trait of 0 gives 0.75 (600000); without a chairman or a valid
    // personality it stays 1.
    f64 f = 1;
    const Player* chair = company->chairman > 0 ? GetPlayer(company->chairman) : nullptr;
    if (chair && chair->personality >= 0 && chair->personality < PERSONALITY_COUNT)
      f = (gPersonalities[chair->personality].traits[LOYALTY_TRAIT] + 300) / 400.0;
    // The buy-back stops when the market refuses (it keeps 1000 shares out).
    while (Rule(RULE_BUY_BACK_STOCK) && Cash(company) > f * 800000 &&
           GetSharePrice(company, 0, 0) * f * static_cast<f64>(AUTO_BUY_BACK_BLOCK) * 1.2 < Cash(company) &&
           GetUnheldShares(company) > 999 && BuyBackStock(company, AUTO_BUY_BACK_BLOCK))
      actions += AUTO_BUY_BACK_BLOCK;
  }
  // Bankruptcy starts below -300000, under the borrowing line, so it is reached only when bonds
  // are barred by rule or the issue was refused.
  if (actions == 0) ConsiderBankruptcy(company);
  SetYearEndDividend(company);
}
