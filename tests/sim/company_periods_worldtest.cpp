// A company's month end, year end and yearly roll-over on a small real world:
// the monthly charges and their f32 rates, the quarterly dividend to holders
// and short sellers, salary, bonus, overhead, maturing bonds, the share
// split, the revolt and the failure of a company.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "game/notifications.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_periods.h"
#include "sim/company_value.h"
#include "sim/game_clock.h"
#include "sim/game_state.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "small_world.h"
#include "world/world_pools.h"

namespace {

// Drives a company's month end, year end and yearly roll-over by direct calls, then reads the
// outcome from its accounts, the players' cash and holdings, and the notification queue. The
// fixture founds one company without a manager and installs a ledger observer that copies postings
// into this vector. Tests that need several independent runs call TearDown and SetUp in their own
// body. That replaces company, chair and other, so a column index or cash figure has to be read
// again after it.
std::vector<LedgerEvent> gEvents;
void RecordEvent(const LedgerEvent& event) { gEvents.push_back(event); }

class CompanyPeriods : public ::testing::Test {
 protected:
  void SetUp() override {
    world = BuildSmallWorld({.players = 2, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    // With every row at 255 FoundCompany finds no manager to hire, which the assertion on -1
    // confirms. The rows go back to 0, the value for "employed by nobody", once the company
    // exists.
    memset(gGameState.gManagerOwner, 255, sizeof gGameState.gManagerOwner);  // no manager's modifiers
    gGameState.PrimeRate = 0.08f;
    gLocalPlayerId = 0;
    chair = GetPlayer(world.players[0]);
    other = GetPlayer(world.players[1]);
    company = GetCompany(FoundCompany(chair->id, -1, nullptr, 500000));
    ASSERT_NE(company, nullptr);
    ASSERT_EQ(static_cast<i32>(company->manager), -1);
    memset(gGameState.gManagerOwner, 0, sizeof gGameState.gManagerOwner);
    // The observer goes in only after the founding, so the posting of the 500000 capital is not
    // among the events a test searches.
    gEvents.clear();
    gLedgerObserver = RecordEvent;
  }
  // Also called in the middle of tests, so it must leave the globals ready for another SetUp. The
  // queue is emptied because the tests compare absolute notification counts, and the local company
  // is reset because it decides who is told.
  void TearDown() override {
    gLedgerObserver = nullptr;
    gLocalCompanyId = 0;
    ClearNotifications();
    EndSmallWorldGame();
  }
  // Sets the date fields only; the running minute stays where it is. Months have 28 days, so day
  // 28 is a month end, and the month number decides whether the quarterly payments fall due.
  void SetMonth(i32 month) {
    gGameState.Date.month = static_cast<u8>(month);
    gGameState.Date.day = 28;
  }
  // A quiet company: no overhead, salary, track or dividend unless a test sets them.
  void Quiet() {
    company->overhead = 0;
    company->chairmanSalary = 0;
    company->dividend = 0;
  }
  // Earnings are positive and costs negative. This is the running year's row, which
  // CompanyYearRollover moves to history and clears.
  f64 Income(i32 category) const { return company->incomeThisYear[category]; }
  SmallWorld world;
  Player* chair = nullptr;
  Player* other = nullptr;
  Company* company = nullptr;
};

TEST_F(CompanyPeriods, MonthlyChargesUseTheRatesAsF32AndPayTheChairmanWholeMoney) {
  SetMonth(1);
  Quiet();
  CompanyMonthly(company);
  // 500000 x f32(0.04) / 12, not 1666.67.
  EXPECT_DOUBLE_EQ(Income(INCOME_INTEREST), 500000 * static_cast<f64>(0.04f) / 12);
  // The f32 rate is slightly below 0.04, which shifts the result by about 0.00004 from
  // 1666.6666667. A tolerance of 1e-7 is tight enough to tell the two apart.
  EXPECT_NEAR(Income(INCOME_INTEREST), 1666.6666294, 1e-7);

  // A fresh company is needed here, as the interest booked above would otherwise stay in this
  // year's income. Overhead and salary now keep the values given at founding.
  TearDown();
  SetUp();
  SetMonth(1);
  company->accounts[ACCT_TRACK] = 200000;
  const f64 chairCash = chair->cash;
  CompanyMonthly(company);
  EXPECT_DOUBLE_EQ(Income(INCOME_OVERHEAD), -500);
  EXPECT_DOUBLE_EQ(Income(INCOME_TRACK_AND_STATIONS), -1000);
  EXPECT_DOUBLE_EQ(Income(INCOME_SALARIES), -10000 / 12.0);
  // The company is charged the exact 10000 / 12 = 833.33, but the chairman's cash grows by the
  // whole part only.
  EXPECT_EQ(chair->cash - chairCash, 833);
  EXPECT_FLOAT_EQ(company->tradePressure, 0);
  EXPECT_EQ(company->lastMonthSharePrice, company->sharePrice);
}

// The computer transit bonus moves 8 % of the way to its target
// each month: it sinks toward 0.5 while a human holds every share and climbs
// back toward 1.0 once he has sold them.
TEST_F(CompanyPeriods, TheComputerTransitBonusFallsWhileHumansHoldAndRecoversWhenTheySell) {
  ASSERT_TRUE(chair->human);
  ASSERT_FALSE(other->human);
  Company* computer = GetCompany(FoundCompany(other->id, -1, nullptr, 500000));
  ASSERT_NE(computer, nullptr);
  ASSERT_FLOAT_EQ(computer->aiTransitBonus, 1.0f);
  computer->overhead = computer->chairmanSalary = 0;
  computer->dividend = 0;
  const i32 column = GetCompanyIndex(computer);
  ASSERT_GE(column, 0);
  // Runs the monthly step alone, with months cycling through 1..12. No year end or roll-over takes
  // place, so the bonus is changed by CompanyMonthly and nothing else.
  auto runYears = [&](i32 years) {
    for (i32 m = 0; m < 12 * years; ++m) {
      SetMonth(m % 12 + 1);
      CompanyMonthly(computer);
    }
  };

  runYears(1);
  EXPECT_FLOAT_EQ(computer->aiTransitBonus, 1.0f) << "no human holding: it stays at 1.0";

  chair->holdings[column] = computer->shares;
  runYears(3);
  const f32 held = computer->aiTransitBonus;
  EXPECT_NEAR(held, 0.5 + 0.5 * std::pow(0.92, 36), 1e-3) << "fully human-held: toward 0.5";

  // With half the shares in human hands the target is 0.75. Three years leave 0.92^36, about 5 %,
  // of the gap: from 0.525 the bonus reaches about 0.739, inside the tolerance of 0.02.
  chair->holdings[column] = computer->shares / 2;
  runYears(3);
  EXPECT_GT(computer->aiTransitBonus, held) << "half sold: it climbs toward 0.75";
  EXPECT_NEAR(computer->aiTransitBonus, 0.75, 0.02);

  // From about 0.739 the remaining gap to 1.0 shrinks from 0.261 to 0.013, so about 0.987 is
  // expected, above the 0.98 tested.
  chair->holdings[column] = 0;
  runYears(3);
  EXPECT_GT(computer->aiTransitBonus, 0.98f) << "all sold: back near 1.0";
  EXPECT_LE(computer->aiTransitBonus, 1.0f);
}

TEST_F(CompanyPeriods, QuarterlyBondInterestAndTheDividendReachEveryHolderAndShortSeller) {
  SetMonth(3);
  Quiet();
  company->accounts[ACCT_CASH] = 0;  // no interest on cash
  company->bonds[0] = CompanyBond{500000, 1860, 0.12f};
  company->bondCount = 1;
  // The bonds account carries the debt as a negative number and has to match the bond list, which
  // is filled by hand here.
  company->accounts[ACCT_BONDS] = -500000;
  CompanyMonthly(company);
  EXPECT_NEAR(Income(INCOME_INTEREST), -14999.9997, 1e-4);
  EXPECT_DOUBLE_EQ(Income(INCOME_INTEREST), -500000 * static_cast<f64>(0.12f) * 0.25);

  TearDown();
  SetUp();
  SetMonth(6);
  Quiet();
  // The dividend is a yearly amount per share, so a quarter pays 0.5 / 4 = 0.125. The holder of
  // 4000 gets 500, the seller of 1000 short pays 125, and the company pays on all 10000 shares
  // whoever holds them.
  company->dividend = 0.5f;
  const i32 column = GetCompanyIndex(company);
  chair->holdings[column] = 4000;
  other->holdings[column] = -1000;
  const f64 chairCash = chair->cash, otherCash = other->cash;
  CompanyMonthly(company);
  EXPECT_FLOAT_EQ(company->dividend, 0.5f);
  EXPECT_FLOAT_EQ(company->dividendsPaidThisYear, 0.125f);
  EXPECT_EQ(chair->cash - chairCash, 500);
  EXPECT_EQ(other->cash - otherCash, -125);
  bool paid = false;
  for (const LedgerEvent& e : gEvents)
    paid |= e.kind == LEDGER_POSTING && e.slot == ACCT_CASH && e.amount == -1250 && e.id == company->id;
  EXPECT_TRUE(paid) << "the company pays 10000 x 0.5 / 4";
}

TEST_F(CompanyPeriods, ADividendThatWouldSinkTheBookValueIsCutAndTheLocalCompanyTold) {
  const struct {
    const char* name;
    bool local;
    f64 cash;
    f32 dividendAfter;
    i32 notices;
  } cases[] = {
      {"cash far below a fifth of the book value, local", true, -200000, 0, 1},
      {"the same, another's company", false, -200000, 0, 0},
      {"enough cash", true, 500000, 0.5f, 0},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    SetMonth(9);
    Quiet();
    company->dividend = 0.5f;
    company->accounts[ACCT_CASH] = c.cash;
    // Id 0 belongs to no company, so the second case has the same cut without anyone to tell.
    gLocalCompanyId = c.local ? company->id : 0;
    CompanyMonthly(company);
    EXPECT_FLOAT_EQ(company->dividend, c.dividendAfter) << c.name;
    EXPECT_EQ(CountQueuedNotifications(), c.notices) << c.name;
  }
}

TEST_F(CompanyPeriods, SalaryIsWholeThousandsAtLeastOneThousandAndBonusAtLeastFiveThousand) {
  const struct {
    i32 salary;
    f64 revenue;
    i32 rating;
    i32 level;
    i32 expected;
  } cases[] = {
      {10000, 1000000, 0, 2, 12000},  // (1000 + 200) x 120 x 0.1 = 14400; 6500 + 5040 rounds to 12000
      {10000, 1000000, 0, 0, 15000},  // level 0 raises the old salary by half first: 9750 + 5040
      {10000, 1000000, 0, 1, 13000},  // level 1 by a quarter: 8125 + 5040
      {10000, -250000, 0, 2, 7000},   // refunds: no revenue, not the root of a negative number
      {1000, 0, -99, 2, 1000},        // a negative t never gives less than 1000
  };
  for (const auto& c : cases) {
    // The expected values blend 65 % of the old salary with 35 % of the target, rounded to the
    // nearest thousand: 6500 + 0.35 x 14400 = 11540 gives 12000, and 8125 + 5040 = 13165 gives
    // 13000. Without revenue the target is 200 x 12 = 2400, so 6500 + 840 = 7340 gives 7000.
    const i32 salary = ComputeChairmanSalary(c.salary, c.revenue, c.rating, c.level);
    EXPECT_EQ(salary, c.expected) << c.salary << " " << c.revenue << " " << c.rating << " " << c.level;
    EXPECT_EQ(salary % 1000, 0);
    EXPECT_GE(salary, 1000);
  }
  // The floor decides in this whole loop: even 250000 at rating 99 yields only 247500 / 1000 +
  // 1000 = 1247. Only a salary as large as the one below shows the formula itself.
  for (const i32 rating : {-99, 0, 50, 99})
    for (const i32 salary : {1000, 12000, 250000}) EXPECT_GE(ComputeChairmanBonus(salary, rating), 5000);
  EXPECT_EQ(ComputeChairmanBonus(10000000, 99), 10900);  // 9900000 / 1000 + 1000
}

TEST_F(CompanyPeriods, RolloverSetsOverheadFromThreeYearsAndRepaysBondsDueNextYearWithoutFee) {
  const i32 year = gGameState.Date.year;
  company->foundingYear = year - 5;
  // The three-year average is (2000000 + 1000000 + 0) / 3 = 1000000, and 31622.77 is cut to 31622.
  company->incomeThisYear[INCOME_TRAIN_REVENUE] = 2000000;
  company->incomeHistory[0][INCOME_TRAIN_REVENUE] = 1000000;
  company->bonds[0] = CompanyBond{500000, year + 1, 0.1f};
  company->bonds[1] = CompanyBond{300000, year + 5, 0.1f};
  company->bondCount = 2;
  company->accounts[ACCT_BONDS] = -800000;
  CompanyYearRollover(company);
  EXPECT_EQ(company->overhead, 31622);  // 1000000 x sqrt(10) / 100
  ASSERT_EQ(company->bondCount, 1);
  EXPECT_EQ(company->bonds[0].amount, 300000);
  EXPECT_DOUBLE_EQ(company->accounts[ACCT_BONDS], -300000);
  // Looked up in the lifetime figures because the roll-over has already cleared this year's row,
  // where a fee would no longer show.
  EXPECT_DOUBLE_EQ(company->incomeLifetime[INCOME_FEES], 0);
  EXPECT_DOUBLE_EQ(company->incomeHistory[0][INCOME_TRAIN_REVENUE], 2000000);
  EXPECT_DOUBLE_EQ(company->incomeHistory[1][INCOME_TRAIN_REVENUE], 1000000);
  EXPECT_DOUBLE_EQ(company->incomeThisYear[INCOME_TRAIN_REVENUE], 0);
}

TEST_F(CompanyPeriods, AnExpensiveShareSplitsAndNoSplitOverflowsTheShareCounts) {
  const i32 column = GetCompanyIndex(company);
  company->sharePrice = 240;
  company->dividend = 2.0f;
  chair->holdings[column] = 3000;
  // The same 8 everywhere makes the effect of the split visible: a statistic divided by the factor
  // 4 reads 2, an untouched one still reads 8.
  for (i32 row = 0; row < 10; ++row)
    for (i32 s = 0; s < STAT_COUNT; ++s) company->statisticHistory[row][s] = 8;
  const f32 issue = company->issuePrice;
  CompanyYearRollover(company);
  EXPECT_EQ(company->shares, 40000);
  EXPECT_EQ(chair->holdings[column], 12000);
  EXPECT_FLOAT_EQ(company->dividend, 0.5f);
  EXPECT_FLOAT_EQ(company->issuePrice, issue / 4);
  // Row 0 is the closing year's; the rows below were divided.
  for (i32 row = 1; row < 10; ++row) {
    for (const i32 s : {0, 1, 2, 3, 4, 7}) EXPECT_DOUBLE_EQ(company->statisticHistory[row][s], 2) << row << " " << s;
    for (const i32 s : {5, 6, 8, 9, 10, 11, 12, 13}) EXPECT_DOUBLE_EQ(company->statisticHistory[row][s], 8);
  }

  // The factor drops from 4 to 2 to 1 until the share count and the holdings still fit an i32.
  // 1000000000 x 4 is beyond 2147483647 but x 2 fits; 1500000000 cannot even double. One huge
  // holding or short position limits the split as well, though the company has few shares.
  const struct {
    i32 shares;
    i32 holding;
    i32 factor;
  } cases[] = {{10000, 0, 4}, {1000000000, 1000000000, 2}, {1000000000, -1000000000, 2}, {1500000000, 0, 1},
               {10000, 2147483647, 1}};
  for (const auto& c : cases) {
    company->shares = c.shares;
    company->sharePrice = 240;
    chair->holdings[column] = c.holding;
    EXPECT_EQ(GetShareSplitFactor(company), c.factor) << c.shares << " " << c.holding;
  }
  company->sharePrice = 100;
  EXPECT_EQ(GetShareSplitFactor(company), 1) << "only above 100";
}

// A company failing k years: low price, negative book value, losses, debt.
void MakeFailing(Company* company, i32 years) {
  const i32 year = gGameState.Date.year;
  company->foundingYear = year - 6;
  company->accounts[ACCT_CASH] = -1000000;
  // Equity is stored with its sign reversed, so a positive balance means a negative book value. It
  // offsets the negative cash.
  company->accounts[ACCT_EQUITY] = 1000000;
  company->incomeThisYear[INCOME_OTHER] = -50000;
  company->valueCacheMinute = 0;  // the price follows the books set here
  // The running year set above counts as the first failing year, so history gets one row fewer:
  // none for 1 year, rows 0 and 1 for 3.
  for (i32 row = 0; row + 1 < years; ++row) {
    company->statisticHistory[row][STAT_SHARE_PRICE] = 3;
    company->accountHistory[row][ACCT_CASH] = -1000000;
    company->incomeHistory[row][INCOME_OTHER] = -50000;
  }
}

TEST_F(CompanyPeriods, ThreeFailingYearsDissolveTheCompanyAndTwoWarnTheLocalOne) {
  for (const i32 years : {1, 2, 3}) {
    TearDown();
    SetUp();
    gGameState.RuleFlags[RULE_CHAIRMAN_CHECKS] = 1;
    gLocalCompanyId = company->id;
    MakeFailing(company, years);
    CompanyYearEnd(company);
    // A dissolved company keeps its record, so active can still be read through the same pointer.
    EXPECT_EQ(company->active, years < 3 ? 1 : 0) << years;
    EXPECT_EQ(CountQueuedNotifications(), years == 2 ? 1 : 0) << years;
  }
  // Without the rule flag, or with the tools, nothing is checked.
  for (const bool tools : {false, true}) {
    TearDown();
    SetUp();
    // Each round switches the check off by one means alone: first the rule flag is missing, then
    // the flag is set but the tools option is on.
    gGameState.RuleFlags[RULE_CHAIRMAN_CHECKS] = tools ? 1 : 0;
    gGameState.ToolsOption = tools ? 1 : 0;
    MakeFailing(company, 3);
    CompanyYearEnd(company);
    EXPECT_EQ(company->active, 1) << tools;
  }
}

TEST_F(CompanyPeriods, ACompanyDissolvedAtItsYearEndDoesNotMakeTheWalkSkipTheNext) {
  gGameState.RuleFlags[RULE_CHAIRMAN_CHECKS] = 1;
  Company* second = GetCompany(FoundCompany(other->id, -1, nullptr, 500000));
  ASSERT_NE(second, nullptr);
  const i32 secondId = second->id;
  Company* third = GetCompany(FoundCompany(0, -1, nullptr, 500000));
  ASSERT_NE(third, nullptr);
  const i32 thirdId = third->id;
  // The three companies stand at list positions 0, 1 and 2. When the second is dissolved the third
  // moves to position 1, which a walk by position has just passed. The ids are kept because they
  // still find the records afterwards.
  MakeFailing(second, 3);
  SetMonth(12);
  gGameState.Date.hour = 23;
  gGameState.Date.minute = 59;
  RunYearEnd();
  EXPECT_EQ(GetCompany(secondId)->active, 0);
  // The third company's year was rolled over: its closing year is history row 0.
  EXPECT_GT(GetCompany(thirdId)->statisticHistory[0][STAT_SHARE_PRICE], 0);
  EXPECT_GT(GetCompany(thirdId)->accountHistory[0][ACCT_CASH], 0);
}

TEST_F(CompanyPeriods, ARevoltWarnsFirstAndRemovesTheChairmanTheYearAfter) {
  gGameState.RuleFlags[RULE_CHAIRMAN_CHECKS] = 1;
  gGameState.ChairOption = 1;
  gLocalPlayerId = chair->id;
  gLocalCompanyId = company->id;
  const i32 year = gGameState.Date.year;
  SetMonth(12);
  company->foundingYear = year - 5;
  company->chairmanSinceYear = static_cast<i16>(year - 5);
  company->chairmanRating = -60;
  company->incomeThisYear[INCOME_OTHER] = -100000;  // earnings below 1 a share
  company->statisticHistory[0][STAT_SHARE_PRICE] = 100;
  company->statisticHistory[0][STAT_EARNINGS_PER_SHARE] = -1;
  company->statisticHistory[0][STAT_CHAIRMAN_RATING] = -50;
  CompanyYearEnd(company);
  EXPECT_EQ(company->chairman, chair->id) << "warned only";
  EXPECT_EQ(company->revoltWarningYear, year);
  EXPECT_EQ(CountQueuedNotifications(), 1);
  EXPECT_LT(company->chairmanRating, -15);

  // The roll-over moves the year into history and clears its income, so the loss is entered again
  // for the second year. The test advances the date itself, since the removal depends on the
  // warning dating from an earlier year.
  CompanyYearRollover(company);
  ++gGameState.Date.year;
  company->incomeThisYear[INCOME_OTHER] = -100000;
  CompanyYearEnd(company);
  EXPECT_EQ(company->chairman, 0) << "removed the year after the warning";
  EXPECT_EQ(chair->chairedCompany, 0);
}

}  // namespace
