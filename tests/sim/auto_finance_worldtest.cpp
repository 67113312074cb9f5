// Automatic finance of a computer-run company on a small real world: the
// refinancing trial that leaves no trace, borrowing, repayment, the buy-back
// that stops at the market's refusal, bankruptcy and the year-end dividend.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sim/auto_finance.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/message_history.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "small_world.h"
#include "world/world_pools.h"

namespace {

// Runs AutoFinance on a single company whose bonds, accounts and income history are written
// straight into its record, then reads the record back. SetUp leaves every rule off, and a test
// switches on just the actions it wants to allow, so the outcome can be traced to them. Tests with
// several cases rebuild the world for each one, which also renews the company pointer. This
// counter is raised by Hear for each ledger event while a test has it installed as observer.
i32 gHeard = 0;
void Hear(const LedgerEvent&) { ++gHeard; }

class AutoFinanceTest : public ::testing::Test {
 protected:
  // The rules are cleared last, after the founding, so that it runs under the world's own rules
  // and the test starts with none.
  void SetUp() override {
    BuildSmallWorld({.players = 1, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    memset(gGameState.gManagerOwner, 255, sizeof gGameState.gManagerOwner);  // no manager's modifiers
    gGameState.PrimeRate = 0.08f;
    gGameState.MinBondRating = 0;
    gLocalPlayerId = 0;
    company = GetCompany(FoundCompany(0, -1, nullptr, 500000));
    ASSERT_NE(company, nullptr);
    year = gGameState.Date.year;
    // Five years of age give the three past years that some tests fill a plausible place.
    company->foundingYear = year - 5;
    memset(gGameState.RuleFlags, 0, sizeof gGameState.RuleFlags);
  }
  void TearDown() override {
    // Unhooked first, so that nothing during the world's end reaches the counter.
    gLedgerObserver = nullptr;
    EndSmallWorldGame();
  }
  // Writes the record directly, past any rating check or ledger event. Debt is kept negative:
  // 500000 borrowed lowers the bond account and raises cash by the same sum, so the balance holds.
  // The caller must leave room in the bond array.
  void AddBond(i32 amount, f32 rate) {
    company->bonds[company->bondCount++] = CompanyBond{amount, year + 20, rate};
    company->accounts[ACCT_BONDS] -= amount;
    company->accounts[ACCT_CASH] += amount;
  }
  // Adds to what is already allowed and clears nothing, so calls can be combined.
  void Rules(std::initializer_list<i32> entries) {
    for (const i32 e : entries) gGameState.RuleFlags[e] = 1;
  }
  // Exact comparison works because the same float literal is stored and looked for.
  i32 CountBondsAt(f32 rate) const {
    i32 n = 0;
    for (i32 k = 0; k < company->bondCount; ++k) n += company->bonds[k].rate == rate;
    return n;
  }
  Company* company = nullptr;
  i32 year = 0;
};

// Comparing the whole record catches a trial that restores the sums but leaves some other field
// changed.
TEST_F(AutoFinanceTest, ATrialThatChoosesNothingLeavesTheRecordByteIdenticalAndUnheard) {
  AddBond(500000, 0.05f);  // cheaper than any new bond
  AddBond(500000, 0.30f);  // dear, but the rules forbid the refinancing
  Rules({RULE_REPAY_BONDS});
  std::vector<u8> before(sizeof(Company));
  memcpy(before.data(), company, sizeof(Company));
  gHeard = 0;
  gLedgerObserver = Hear;
  AutoFinance(company->id);
  EXPECT_EQ(memcmp(before.data(), company, sizeof(Company)), 0);
  EXPECT_EQ(gHeard, 0);
  EXPECT_EQ(gSuppressCompanyMessages, 0);
}

// Only bonds at the old rate are counted, so replacements at another rate do not disturb the
// result.
TEST_F(AutoFinanceTest, DearBondsAreRefinancedOnlyWithBothBondRules) {
  const struct {
    const char* name;
    std::initializer_list<i32> rules;
    i32 dearLeft;
  } cases[] = {
      {"issue and repay allowed", {RULE_ISSUE_BONDS, RULE_REPAY_BONDS}, 0},
      {"no issue: no refinancing", {RULE_REPAY_BONDS}, 3},
      {"no repayment: no refinancing", {RULE_ISSUE_BONDS}, 3},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    for (i32 k = 0; k < 3; ++k) AddBond(500000, 0.30f);
    Rules(c.rules);
    AutoFinance(company->id);
    EXPECT_EQ(CountBondsAt(0.30f), c.dearLeft) << c.name;
    EXPECT_EQ(gSuppressCompanyMessages, 0);
  }
}

TEST_F(AutoFinanceTest, WithoutTheIssueRuleTheCompanyNeverBorrows) {
  for (const bool allowed : {false, true}) {
    TearDown();
    SetUp();
    company->accounts[ACCT_CASH] = -10000000;
    // Offsets the negative cash, so the accounts cancel.
    company->accounts[ACCT_EQUITY] = 10000000;
    Rules({RULE_REPAY_BONDS, RULE_BANKRUPTCY});
    if (allowed) Rules({RULE_ISSUE_BONDS});
    company->lastBankruptcyYear = year;  // no bankruptcy in this test
    AutoFinance(company->id);
    if (allowed) {
      EXPECT_EQ(company->bondCount, MAX_COMPANY_BONDS) << "borrows until refused";
    } else {
      EXPECT_EQ(static_cast<i32>(company->bondCount), 0);
      EXPECT_DOUBLE_EQ(company->accounts[ACCT_CASH], -10000000);
    }
  }
}

// Cash of 2000000 could pay off both bonds, so the one at 5 percent stays because of its rate, not
// for want of money.
TEST_F(AutoFinanceTest, RichCompaniesRepayDearBondsAndStopAtCheapOnes) {
  company->aiAccumulator = 1;
  AddBond(100000, 0.05f);
  AddBond(100000, 0.09f);
  company->accounts[ACCT_CASH] = 2000000;
  Rules({RULE_REPAY_BONDS});
  AutoFinance(company->id);
  ASSERT_EQ(company->bondCount, 1);
  EXPECT_FLOAT_EQ(company->bonds[0].rate, 0.05f);
}

// With this much cash only the refusal can end the buying; a loop watching cash alone would not
// finish.
TEST_F(AutoFinanceTest, TheBuyBackEndsWhenTheMarketRefuses) {
  company->aiAccumulator = 1;
  company->shares = 1500;  // a block would leave fewer than 1000
  company->accounts[ACCT_CASH] = 100000000;
  Rules({RULE_BUY_BACK_STOCK});
  AutoFinance(company->id);
  EXPECT_EQ(company->shares, 1500);
}

TEST_F(AutoFinanceTest, ACallThatBorrowedRepaidOrBoughtBackNeverDeclaresBankruptcy) {
  const struct {
    const char* name;
    std::initializer_list<i32> rules;
    bool bankrupt;
  } cases[] = {
      {"nothing else allowed", {RULE_BANKRUPTCY}, true},
      {"it borrowed", {RULE_BANKRUPTCY, RULE_ISSUE_BONDS}, false},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    company->accounts[ACCT_CASH] = -1000000;
    company->accounts[ACCT_EQUITY] = 1000000;
    // Three losing years in a row are needed, as the last part of this test shows.
    for (i32 row = 0; row < 3; ++row) company->incomeHistory[row][INCOME_OTHER] = -100000;
    company->lastBankruptcyYear = 0;
    Rules(c.rules);
    AutoFinance(company->id);
    EXPECT_EQ(company->lastBankruptcyYear == year, c.bankrupt) << c.name;
  }
  // A year of profit among the last three saves it.
  TearDown();
  SetUp();
  company->accounts[ACCT_CASH] = -1000000;
  // One profit of 5000 is enough although the three years still sum to a loss of 195000, so the
  // years are judged singly and not by their total.
  for (i32 row = 0; row < 3; ++row) company->incomeHistory[row][INCOME_OTHER] = row == 1 ? 5000 : -100000;
  Rules({RULE_BANKRUPTCY});
  AutoFinance(company->id);
  EXPECT_NE(company->lastBankruptcyYear, year);
}

TEST_F(AutoFinanceTest, TheYearEndDividendFollowsTheTargetRoundedDownToATenth) {
  const struct {
    f64 netIncome;  // each of the last three years
    f32 oldDividend;
    f32 expected;
  } cases[] = {
      {130000, 0.9f, 1.1f},  // target 1.3: (1.3 + 0.1 + 0.9) / 2 = 1.15, down to 1.1
      {5000, 0.9f, 0.0f},    // target 0.05: none
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    // Late December, because the dividend is set at the year's end.
    gGameState.Date.month = 12;
    gGameState.Date.day = 28;
    Rules({RULE_SET_DIVIDEND});
    company->dividend = c.oldDividend;
    company->incomeThisYear[INCOME_TRAIN_REVENUE] = c.netIncome;
    // The current year counts as the first of the three, so only two rows of history are filled.
    for (i32 row = 0; row < 2; ++row) company->incomeHistory[row][INCOME_TRAIN_REVENUE] = c.netIncome;
    company->statisticHistory[0][0] = 100;  // last year's price: a high cap
    AutoFinance(company->id);
    EXPECT_FLOAT_EQ(company->dividend, c.expected) << c.netIncome;
    EXPECT_EQ(company->lastAutoDividendYear, year);
    // Once a year.
    company->dividend = c.oldDividend;
    AutoFinance(company->id);
    EXPECT_FLOAT_EQ(company->dividend, c.oldDividend);
  }
}

}  // namespace
