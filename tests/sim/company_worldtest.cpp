// Players and companies on a world made by CreateWorld, linked with the whole
// game library: founding, the ledger, the share price, credit and bonds,
// bankruptcy, dissolution and the found-company command. The ledger observer
// journals every posting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "byte_order.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/economy.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/personalities.h"
#include "sim/rolling_stock.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "small_world.h"
#include "engine/language.h"
#include "engine/random.h"
#include "net/session.h"
#include "world/city.h"
#include "world/world_tables.h"
#include "world/map_cell.h"
#include "world/territory.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

// Calls the company, player, ledger and founding functions on a small world and compares their
// results with figures worked out by hand. Postings reach this vector through the ledger observer,
// so a test can compare what was posted with what the accounts show; it clears the vector first
// where earlier postings would spoil the sum. The world starts without players or companies, which
// makes ids and list positions predictable. A company's position in the list of active companies
// is also its column in the players' holdings, and that column moves when an earlier company goes.
std::vector<LedgerEvent> gJournal;
void Journal(const LedgerEvent& e) { gJournal.push_back(e); }

// The sum of the journal's postings of one kind and slot for a company.
f64 Journaled(LedgerEventKind kind, i32 id, i32 slot) {
  // The kind has to match as well as the id, because the id is a player's for LEDGER_PLAYER_CASH
  // and a company's for the company postings; player 1 and company 1 would otherwise be mixed.
  f64 sum = 0;
  for (const LedgerEvent& e : gJournal)
    if (e.kind == kind && e.id == id && e.slot == slot) sum += e.amount;
  return sum;
}

class CompanyWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSmallWorld({.players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    // Every manager row looks employed, so founding hires none and the
    // figures are free of a manager's cost modifiers.
    memset(gGameState.gManagerOwner, 255, sizeof gGameState.gManagerOwner);
    gJournal.clear();
    gLedgerObserver = Journal;
    // Tools lift limits such as the credit rating needed for a bond, so tests start without them
    // and switch them on themselves.
    gToolsEnabled = 0;
  }
  void TearDown() override {
    gLedgerObserver = nullptr;
    gToolsEnabled = 0;
    // Version 0 selects the current rules, as the bankruptcy test shows; an older number left
    // behind would change later tests.
    gSessionRulesVersion = 0;
    EndSmallWorldGame();
  }
  // Logo -1 lets FoundCompany choose a free one, and a null name takes the next default name.
  static Company* Found(f64 capital, i32 chairman = 0) {
    return GetCompany(FoundCompany(chairman, -1, nullptr, capital));
  }
  // Assets are positive, bonds and equity negative, so balanced books add up to 0: after founding,
  // 500000 cash and -500000 equity.
  static f64 AccountSum(const Company* c) {
    f64 sum = 0;
    for (i32 k = 0; k < ACCT_COUNT; ++k) sum += c->accounts[k];
    return sum;
  }
};

TEST_F(CompanyWorld, FoundingSetsSharesPriceAndBooksTheCapital) {
  const struct {
    f64 capital;
    i32 shares;
    f32 issuePrice;
    f64 cash;
    f32 committed;
  } cases[] = {
      {500000, 10000, 50.0f, 500000, 50.0f},
      {2000000, 40000, 50.0f, 2000000, 50.0f},
      {3300000, 40000, 82.5f, 3280000, 82.0f},  // p = 82.5 books trunc(p)
  };
  // The price starts at capital / 10000 and is halved while the shares double: 3300000 gives 330,
  // then 165, then 82.5 with 40000 shares. Only whole money per share is booked, so the cash is 82
  // x 40000 = 3280000.
  for (const auto& k : cases) {
    // A new founder for each case, because founding a second company takes the player out of his
    // first chair.
    const i32 player = CreatePlayer(3, "Founder", "", 0);
    Company* c = Found(k.capital, player);
    ASSERT_NE(c, nullptr) << k.capital;
    EXPECT_EQ(static_cast<i32>(c->shares), k.shares) << k.capital;
    EXPECT_EQ(c->issuePrice, k.issuePrice) << k.capital;
    EXPECT_EQ(c->lastMonthSharePrice, k.issuePrice) << k.capital;  // the final halved price
    EXPECT_EQ(c->accounts[ACCT_CASH], k.cash) << k.capital;
    EXPECT_EQ(c->accounts[ACCT_EQUITY], -k.cash) << k.capital;
    EXPECT_EQ(c->sharePrice, k.committed) << k.capital;
    EXPECT_EQ(c->chairman, player);
    EXPECT_EQ(GetPlayer(player)->chairedCompany, c->id);
    EXPECT_EQ(GetPlayer(player)->foundingMinute, gGameState.Minute);
    EXPECT_LE(c->logo, 41);
    EXPECT_EQ(c->manager, -1);  // no manager free
    EXPECT_EQ(Journaled(LEDGER_POSTING, c->id, ACCT_CASH), k.cash);
  }
  // Distinct logos while free ones remain.
  EXPECT_NE(GetCompanyByIndex(0)->logo, GetCompanyByIndex(1)->logo);
}

TEST_F(CompanyWorld, FoundingIsRefusedAndChangesNothing) {
  // A refused founding must not draw random numbers either, so the seed is compared as well as the
  // company count.
  const u32 seed = GetRandomSeed();
  // 5000 spread over 10000 shares is 0.5 each, which truncates to 0.
  EXPECT_EQ(FoundCompany(0, -1, nullptr, 5000), 0);  // the price would be 0
  EXPECT_EQ(gCompanyPool->GetCount(), 0);
  EXPECT_EQ(GetRandomSeed(), seed);
  for (i32 i = 0; i < MAX_ACTIVE_COMPANIES; ++i) ASSERT_NE(FoundCompany(0, 5, "Line", 500000), 0);
  EXPECT_EQ(FoundCompany(0, 5, "Line", 500000), 0);  // a 37th
  EXPECT_EQ(gCompanyPool->GetCount(), MAX_ACTIVE_COMPANIES);
  // Dissolved companies keep their records, so ids grow; id 128 is refused.
  while (gCompanyPool->PeekAddId() <= COMPANY_MAX_ID) {
    // Dissolving one company before each founding keeps the active count at its limit while the
    // next id grows by one per round.
    DissolveCompany(GetActiveCompany(0), 0);
    ASSERT_NE(FoundCompany(0, 5, "Line", 500000), 0);
  }
  // Frees a place among the active companies, so the refusal below can come only from the
  // exhausted ids.
  DissolveCompany(GetActiveCompany(0), 0);
  const i32 active = CountActiveCompanies();
  EXPECT_EQ(FoundCompany(0, 5, "Line", 500000), 0);
  EXPECT_EQ(CountActiveCompanies(), active);
}

TEST_F(CompanyWorld, LogosAndNames) {
  // A given logo outside 0..41 counts as -1; a name is formatted with no arguments.
  Company* a = GetCompany(FoundCompany(0, 77, "Grand %1 Railway", 500000));
  EXPECT_LE(a->logo, 41);
  EXPECT_STREQ(a->name, "Grand  Railway");
  Company* b = GetCompany(FoundCompany(0, 3, "A name that is much longer than thirty characters", 500000));
  EXPECT_EQ(b->logo, 3);
  EXPECT_EQ(strlen(b->name), 30u);
  EXPECT_EQ(b->nameEnd, 0);
  // Default names walk texts 1321.. by the counter.
  gGameState.CompanySerial = 41;
  Company* c = GetCompany(FoundCompany(0, 4, nullptr, 500000));
  EXPECT_EQ(std::string(c->name), std::string(GetText(1322)).substr(0, 30));
  EXPECT_EQ(gGameState.CompanySerial, 42);
  EXPECT_EQ(DefaultCompanyNameText(), 1323);
  // The logo of the company named counts as free (a renaming may keep it), the others' not.
  const i32 free = CountFreeCompanyLogos(0);
  EXPECT_EQ(CountFreeCompanyLogos(c->id), free + 1);
  std::vector<i32> freeLogos, freeForC;
  // n counts from 1. The last round asks for one more logo than is free without an exception,
  // which yields 0, but it is still a valid request for c, whose own logo counts as free.
  for (i32 n = 1; n <= free + 1; ++n) {
    freeLogos.push_back(GetFreeCompanyLogo(n, 0));
    freeForC.push_back(GetFreeCompanyLogo(n, c->id));
  }
  EXPECT_EQ(std::count(freeLogos.begin(), freeLogos.end(), 4), 0);
  EXPECT_EQ(std::count(freeForC.begin(), freeForC.end(), 4), 1);
  EXPECT_EQ(std::count(freeForC.begin(), freeForC.end(), 3), 0);
  EXPECT_TRUE(std::is_sorted(freeForC.begin(), freeForC.end()));
  // Every logo taken: the next company gets logo 0.
  for (i32 logo = 0; logo < COMPANY_LOGOS; ++logo) {
    // Further foundings would be refused, so the loop ends once the limit on active companies is
    // reached.
    if (CountActiveCompanies() == MAX_ACTIVE_COMPANIES) break;
    FoundCompany(0, logo, "L", 500000);
  }
  EXPECT_EQ(GetFreeCompanyLogo(CountFreeCompanyLogos(0) + 1, 0), 0);
}

TEST_F(CompanyWorld, SharePrice) {
  // h = 10 after the soft limits.
  EXPECT_DOUBLE_EQ(DampPriceFactor(10), 4.0875);
  EXPECT_DOUBLE_EQ(DampPriceFactor(0.1), 0.4);
  EXPECT_DOUBLE_EQ(DampPriceFactor(-5), 0.3);
  EXPECT_DOUBLE_EQ(DampPriceFactor(1.0), 1.0);

  // Issuing 10000 shares of a fresh 500000 company: the sale pushes the price to 22.
  Company* c = Found(500000);
  EXPECT_EQ(CompanyValue(c), 0.0f + 50.0f);
  // Without this the 500000 booked at founding would be part of the cash sum checked below.
  gJournal.clear();
  // The result is the price per share obtained. 10000 x 22 = 220000 comes in, and a fee of 5 %,
  // 11000, goes out as a cost.
  EXPECT_EQ(IssueStock(c, 10000, 0, 0), 22);
  EXPECT_EQ(Journaled(LEDGER_POSTING, c->id, ACCT_CASH), 220000 - 11000);
  EXPECT_EQ(c->incomeThisYear[INCOME_FEES], -11000);
  EXPECT_EQ(c->shares, 20000);
  EXPECT_FLOAT_EQ(c->tradePressure, -7000.0f);
  EXPECT_EQ(c->lastStockIssueDate.year, gGameState.Date.year);

  // In economic state 4, a minute after founding: valued 60, blended with the issue price to 55.
  SetEconomicState(4);
  Company* d = Found(500000);
  // The value is cached per minute, so the clock must move on before the new company is valued
  // afresh. The price is then the mean of 60 and the issue price 50.
  gGameState.Minute += 1;
  EXPECT_FLOAT_EQ(CompanyValue(d), 60.0f);
  EXPECT_EQ(GetSharePrice(d, 0, 0), 55.0f);
  // Cached for the minute until a posting.
  d->valueCache = 99;
  EXPECT_FLOAT_EQ(CompanyValue(d), 99.0f);
  PostIncome(d, INCOME_OTHER, 0);
  EXPECT_FLOAT_EQ(CompanyValue(d), 60.0f);
}

TEST_F(CompanyWorld, BuyBackRefusesWhatItCannotBuy) {
  Company* c = Found(500000);
  const i32 player = CreatePlayer(0, "Holder", "", 0);
  GetPlayer(player)->holdings[GetCompanyIndex(c)] = 8000;
  EXPECT_EQ(BuyBackStock(c, 2001), 0);  // only 2000 unheld
  EXPECT_EQ(c->shares, 10000);
  GetPlayer(player)->holdings[GetCompanyIndex(c)] = 0;
  // 9001 would leave 999 shares, one under the minimum of 1000, even though every share is now
  // unheld.
  EXPECT_EQ(BuyBackStock(c, 9001), 0);  // would leave fewer than 1000
  gJournal.clear();
  EXPECT_EQ(BuyBackStock(c, 1000), 1);
  EXPECT_EQ(c->shares, 9000);
  EXPECT_LT(Journaled(LEDGER_POSTING, c->id, ACCT_CASH), 0);
  EXPECT_LT(c->incomeThisYear[INCOME_FEES], 0);
  // Set by hand, since a buy-back cannot go below 1000 shares.
  c->shares = 0;
  EXPECT_EQ(GetSharePrice(c, 0, 1), 0.0f);  // no shares, no price
}

TEST_F(CompanyWorld, CreditRatingAndBonds) {
  // A fresh 500000 company rates 3: too low for a bond without tools.
  Company* small = Found(500000);
  EXPECT_EQ(GetCreditRating(small, 0), 3.0f);
  EXPECT_EQ(IssueBond(small, 100000, 10, 1), 0);
  EXPECT_EQ(small->bondCount, 0);
  // A fresh 2000000 company rates 6; its 500000 bond costs 0.08 + (10 - 6) / 100.
  Company* big = Found(2000000);
  EXPECT_EQ(GetCreditRating(big, 0), 6.0f);
  EXPECT_EQ(GetBondInterestRate(big, 500000, 10), 0.12f);
  ASSERT_EQ(IssueBond(big, 500000, 10, 1), 1);
  EXPECT_EQ(big->bonds[0].rate, 0.12f);
  EXPECT_EQ(big->bonds[0].maturityYear, gGameState.Date.year + 10);
  EXPECT_EQ(big->accounts[ACCT_BONDS], -500000);
  // The issue costs 2 % of the amount, 10000, taken from the cash and booked as a fee; the debt
  // itself stays at the full 500000.
  EXPECT_EQ(big->accounts[ACCT_CASH], 2000000 + 500000 - 10000);
  EXPECT_EQ(big->incomeThisYear[INCOME_FEES], -10000);
  // With tools any rating borrows; the 21st bond is refused.
  gToolsEnabled = 1;
  // Starts at 1 because the company already has one bond, so the loop fills the list exactly to
  // its limit.
  for (i32 k = 1; k < MAX_COMPANY_BONDS; ++k) ASSERT_EQ(IssueBond(big, 1000 * k, 5, 0), 1);
  EXPECT_EQ(IssueBond(big, 1000, 5, 0), 0);
  EXPECT_EQ(big->bondCount, MAX_COMPANY_BONDS);
  // Repaying bond 0 of three moves the others up.
  Company* c = Found(2000000);
  IssueBond(c, 1000, 5, 0);
  IssueBond(c, 2000, 5, 0);
  IssueBond(c, 3000, 5, 0);
  RepayBond(c, 0, 0);
  ASSERT_EQ(c->bondCount, 2);
  EXPECT_EQ(c->bonds[0].amount, 2000);
  EXPECT_EQ(c->bonds[1].amount, 3000);
  EXPECT_EQ(c->accounts[ACCT_BONDS], -5000);
  RepayBond(c, 2, 0);  // no such bond
  EXPECT_EQ(c->bondCount, 2);
  // The two bonds left carry the same rate: the tie goes to the lower index, and the average
  // equals that rate.
  EXPECT_EQ(FindHighestRateBond(c), 0);
  EXPECT_FLOAT_EQ(static_cast<f32>(GetAverageBondRate(c)), c->bonds[0].rate);
}

TEST_F(CompanyWorld, BankruptcyHalvesBondsLosesCashAndIssuesShares) {
  gToolsEnabled = 1;
  Company* c = Found(500000);
  IssueBond(c, 1001, 5, 0);
  IssueBond(c, 333, 5, 0);
  DeclareBankruptcy(c);
  // Each bond is halved in whole money, 1001 to 500 and 333 to 166. The account is then set from
  // the new list, 666, rather than from half of 1334, which would be 667 and no longer match the
  // bonds.
  EXPECT_EQ(c->bonds[0].amount, 500);
  EXPECT_EQ(c->bonds[1].amount, 166);
  EXPECT_EQ(c->accounts[ACCT_BONDS], -666.0);  // minus the bond list, though the amounts were odd
  EXPECT_EQ(c->accounts[ACCT_CASH], 0);
  EXPECT_EQ(c->shares, 15000);  // the rules of this version issue half as many again
  EXPECT_EQ(c->lastBankruptcyYear, gGameState.Date.year);
  EXPECT_DOUBLE_EQ(AccountSum(c), 0);
  // Debt is halved, not lost.
  PostLedger(c, ACCT_TRACK, 1000);
  DeclareBankruptcy(c);
  EXPECT_EQ(c->bonds[1].amount, 83);
  EXPECT_EQ(c->accounts[ACCT_BONDS], -333.0);
  EXPECT_EQ(c->accounts[ACCT_CASH], -500);
  // Half as many again would be 22500; the count is cut to whole thousands.
  EXPECT_EQ(c->shares, 22000);
}

TEST_F(CompanyWorld, BankruptcyUnderOlderSessionRulesIssuesNoShares) {
  const struct {
    i32 rules;
    i32 shares;
  } cases[] = {{9009, 10000}, {9010, 15000}, {0, 15000}};
  // 9010 is the first version under which shares are issued, so 9009 and 9010 test both sides of
  // the change. 0 stands for no session version and gets the current rules.
  for (const auto& k : cases) {
    gSessionRulesVersion = k.rules;
    Company* c = Found(500000);
    DeclareBankruptcy(c);
    EXPECT_EQ(c->shares, k.shares) << k.rules;
    EXPECT_EQ(c->accounts[ACCT_CASH], 0) << k.rules;
  }
}

TEST_F(CompanyWorld, LedgerEdgeCases) {
  Company* c = Found(500000);
  // PostLedger takes the counterpart of an asset from cash, and that of a cash posting from equity
  // with the opposite sign, so the books stay balanced. The write-off changes its asset and the
  // income alone, leaving the sum off by 300.
  const struct {
    const char* name;
    void (*act)(Company*);
    i32 account;
    f64 change;  // of that account
    f64 cashChange;
  } cases[] = {
      {"track bought", [](Company* k) { PostLedger(k, ACCT_TRACK, 1000); }, ACCT_TRACK, 1000, -1000},
      {"interest paid", [](Company* k) { PostIncome(k, INCOME_INTEREST, -500); }, ACCT_EQUITY, 500, -500},
      {"cash in", [](Company* k) { PostLedger(k, ACCT_CASH, 250); }, ACCT_EQUITY, -250, 250},
      {"train written off", [](Company* k) { PostAssetWriteOff(k, ACCT_TRAINS, -300, INCOME_TRAIN_COSTS_1); },
       ACCT_TRAINS, -300, 0},
  };
  for (const auto& k : cases) {
    const f64 before = c->accounts[k.account], cash = c->accounts[ACCT_CASH], sum = AccountSum(c);
    // A marker value: a normal posting resets it to 0 so that the company is valued again, while
    // the write-off leaves it standing.
    c->valueCacheMinute = 7;
    k.act(c);
    EXPECT_EQ(c->accounts[k.account] - before, k.change) << k.name;
    EXPECT_EQ(c->accounts[ACCT_CASH] - cash, k.cashChange) << k.name;
    if (k.account != ACCT_TRAINS) {
      EXPECT_EQ(AccountSum(c), sum) << k.name;
      EXPECT_EQ(c->valueCacheMinute, 0) << k.name;
    } else {
      EXPECT_EQ(c->valueCacheMinute, 7) << k.name;
    }
  }
  EXPECT_EQ(c->incomeThisYear[INCOME_INTEREST], -500);
  EXPECT_EQ(c->incomeLifetime[INCOME_INTEREST], -500);
  // The 500 of interest and the 300 written off, both costs. An unknown category such as 99 falls
  // back to the net income.
  EXPECT_EQ(GetIncome(c, INCOME_EXPENSES), -800);
  EXPECT_EQ(GetIncome(c, 99), -800);
  EXPECT_EQ(GetIncome(c, INCOME_NET), -800);
  EXPECT_EQ(GetLedgerValue(c, ACCT_BOOK_VALUE), -c->accounts[ACCT_EQUITY]);
  // After the write-off the book value no longer equals assets plus bonds.
  EXPECT_NE(GetLedgerValue(c, ACCT_BOOK_VALUE), GetLedgerValue(c, ACCT_TOTAL_ASSETS) + c->accounts[ACCT_BONDS]);
  EXPECT_EQ(Journaled(LEDGER_WRITE_OFF, c->id, ACCT_TRAINS), -300);
  EXPECT_EQ(Journaled(LEDGER_INCOME, c->id, INCOME_INTEREST), -500);
  // Past years read from the history rows.
  c->accountHistory[0][ACCT_CASH] = 10;
  c->accountHistory[0][ACCT_TRACK] = 5;
  c->accountHistory[0][ACCT_BONDS] = -3;
  const i32 last = gGameState.Date.year - 1;
  EXPECT_EQ(GetLedgerValueInYear(c, last, ACCT_TOTAL_ASSETS), 15);
  EXPECT_EQ(GetLedgerValueInYear(c, last, ACCT_BOOK_VALUE), 12);
  // Row 0 is last year and row 9 the oldest, so ten years before last year there is no row left
  // and the result is 0.
  EXPECT_EQ(GetLedgerValueInYear(c, last - 10, ACCT_CASH), 0);  // older than ten years
  c->incomeHistory[2][INCOME_OTHER] = 77;
  EXPECT_EQ(GetIncomeInYear(c, last - 2, INCOME_REVENUE), 77);
  EXPECT_EQ(GetIncomeInYear(c, INCOME_LIFETIME_YEAR, INCOME_INTEREST), -500);
  // Annualised: on 28 December as it stands; in the founding year scaled by 1 / f.
  const f64 net = GetIncome(c, INCOME_NET);
  gGameState.Date.month = 12;
  gGameState.Date.day = 28;
  EXPECT_EQ(GetAnnualizedIncome(c, INCOME_NET), net);
  gGameState.Date.month = 7;
  gGameState.Date.day = 1;
  // 1 July is day 6 x 28 + 1 = 169 of a 336-day year, so the income so far is nearly doubled. The
  // fraction is taken as f32 here to match the result to the last digit.
  EXPECT_DOUBLE_EQ(GetAnnualizedIncome(c, INCOME_NET), net / static_cast<f32>(169 / 336.0));
  // Statistic 11 divides by the load distance, at least 1; unknown statistics are -1.
  c->speedLoadDistanceThisYear = 700;
  EXPECT_EQ(GetCompanyStatistic(c, STAT_AVERAGE_SPEED), 700);
  c->loadDistanceThisYear = 3;
  // 700 / 3 = 233.33 is reported as the whole number 233. Before any load was carried the divisor
  // counted as 1, which gave 700 above.
  EXPECT_EQ(GetCompanyStatistic(c, STAT_AVERAGE_SPEED), 233);
  EXPECT_EQ(GetCompanyStatistic(c, 14), -1);
  // The return as a percentage.
  c->statisticHistory[0][STAT_SHAREHOLDER_RETURN] = 0.125;
  // The marker shows that statistic 8 leaves the caller's buffer alone instead of writing an empty
  // text.
  char text[32] = "untouched";
  FormatCompanyStatistic(c, text, sizeof text, last, 8);
  EXPECT_STREQ(text, "untouched");
  FormatCompanyStatistic(c, text, sizeof text, last, STAT_SHAREHOLDER_RETURN);
  EXPECT_NE(std::string(text).find("12.5"), std::string::npos) << text;
  EXPECT_EQ(text[strlen(text) - 1], '%');
}

TEST_F(CompanyWorld, DeliveriesCountEverywhere) {
  Company* c = Found(500000);
  const i32 t1 = CreateTerritory(), t2 = CreateTerritory();
  ASSERT_TRUE(t1 > 0 && t2 > 0);
  // One entry per load: two of cargo 4 and one of cargo 9. The 120 is already the distance of all
  // three loads together, and the speed sum is 120 x 25 = 3000.
  const u8 cargo[3] = {4, 4, 9};
  RecordCompanyDelivery(c, 3, 120, 25, t1, t2, cargo);
  EXPECT_EQ(c->loadsThisYear, 3);
  EXPECT_EQ(c->loadDistanceLifetime, 120);
  EXPECT_EQ(c->speedLoadDistanceThisYear, 3000);
  // The receiving territory counts the loads by where they came from, the sending one by where
  // they went; each also keeps its own count by cargo.
  EXPECT_EQ(c->territories[t2].loadsToThisYear, 3);
  EXPECT_EQ(c->territories[t2].loadsToFrom[t1], 3);
  EXPECT_EQ(c->territories[t2].loadsToByCargoThisYear[4], 2);
  EXPECT_EQ(c->territories[t1].loadsFromTo[t2], 3);
  EXPECT_EQ(c->territories[t1].loadsFromByCargoLifetime[9], 1);
  EXPECT_EQ(GetTerritory(t2)->loadsTotal, 3);
  EXPECT_EQ(gGameState.LoadSpeedSumLifetime, 3000);
}

TEST_F(CompanyWorld, Players) {
  const i32 a = CreatePlayer(2, "", "A life", 0);
  EXPECT_EQ(std::string(GetPlayer(a)->name), std::string(GetText(20)) + " " + std::to_string(a));
  EXPECT_EQ(GetPlayer(a)->human, a == 1);
  EXPECT_EQ(GetPlayer(a)->cash, 100000);
  EXPECT_EQ(GetPlayer(a)->setupFlags[0], 0);
  const i32 b = CreatePlayer(2, "B", "", 0);
  EXPECT_EQ(GetPlayer(b)->setupFlags[0], 1);
  EXPECT_EQ(GetPlayerIndex(GetPlayer(b)), 1);
  // Interest: the rate less four points on savings, the rate on debt.
  const struct {
    f32 prime;
    f64 cash;
    f64 change;
  } months[] = {{0.07f, -120000, -300}, {0.08f, 100000, 333}};
  // A month is a twelfth of the year: 120000 x 0.03 / 12 = 300, and 100000 x 0.04 / 12 = 333.33,
  // of which whole money is posted. The journal files it under the player's id with slot 0.
  for (const auto& m : months) {
    gGameState.PrimeRate = m.prime;
    GetPlayer(a)->cash = m.cash;
    gJournal.clear();
    RunPlayerMonth(GetPlayer(a));
    EXPECT_EQ(GetPlayer(a)->cash - m.cash, m.change) << m.cash;
    EXPECT_EQ(Journaled(LEDGER_PLAYER_CASH, a, 0), m.change);
  }
  // History: last year is row 0.
  RunPlayerYearEnd(GetPlayer(a));
  EXPECT_EQ(GetPlayerNetWorthInYear(GetPlayer(a), gGameState.Date.year - 1, 0), GetPlayer(a)->cash);
  // Credit factor of a human chairman of three years rated 0.
  Company* c = Found(500000, a);
  // Set by hand because the human flag decides the result: the same player counted as a computer
  // gets a flat 10.0 below, without the chairman's figures.
  GetPlayer(a)->human = 1;
  c->chairmanSinceYear = static_cast<i16>(gGameState.Date.year - 3);
  EXPECT_EQ(GetEarlyResignationPenalty(GetPlayer(a)), -49);
  EXPECT_EQ(GetPlayerCreditFactor(GetPlayer(a)), 5.1f);
  GetPlayer(a)->human = 0;
  EXPECT_EQ(GetPlayerCreditFactor(GetPlayer(a)), 10.0f);
  // Leaving: the chair is given up and the holdings cleared.
  GetPlayer(a)->holdings[0] = 500;
  RemovePlayer(GetPlayer(a));
  EXPECT_EQ(c->chairman, 0);
  // The record stays readable after the removal, but the player has left the list of active
  // players, hence the index -1.
  EXPECT_EQ(GetPlayer(a)->holdings[0], 0);
  EXPECT_EQ(GetPlayerIndex(GetPlayer(a)), -1);
  EXPECT_EQ(CountActivePlayers(), 1);
}

TEST_F(CompanyWorld, Personalities) {
  // With every row taken the claim keeps its one draw and takes the drawn row.
  for (PersonalityProfile& row : gPersonalities) row.taken = 1;
  SetRandomSeed(99);
  // The draw is made once in advance to learn its result, then the seed is set back. Equal seeds
  // afterwards show that the claim makes exactly one draw, even when no row is free.
  const i32 drawn = RandomRange(0, PERSONALITY_COUNT - 1);
  const u32 after = GetRandomSeed();
  SetRandomSeed(99);
  EXPECT_EQ(ClaimRandomPersonality(), drawn);
  EXPECT_EQ(GetRandomSeed(), after);
  // Otherwise the first free row from the draw on.
  for (PersonalityProfile& row : gPersonalities) row.taken = 0;
  gPersonalities[drawn].taken = 1;
  SetRandomSeed(99);
  // The modulo covers a draw of the last row, after which the search goes on at row 0.
  EXPECT_EQ(ClaimRandomPersonality(), (drawn + 1) % PERSONALITY_COUNT);
  // A free personality never 0 unless allowed.
  const i32 p = CreatePlayer(0, "P", "", 5);
  // The search begins after the given number, so 4 tries 5 first. The last argument says whether 0
  // may be returned.
  EXPECT_EQ(PickFreePersonality(4, 1, 0), 6);  // 5 is used
  GetPlayer(p)->personality = 40;
  EXPECT_EQ(PickFreePersonality(39, 1, 0), 1);  // past 40 wraps, skipping 0
  EXPECT_EQ(PickFreePersonality(39, 1, 1), 0);
  GetPlayer(p)->personality = 0;  // the plain player stays free when allowed
  EXPECT_EQ(PickFreePersonality(40, 1, 1), 0);
  EXPECT_EQ(PickFreePersonality(40, 1, 0), 1);
  for (i32 k = 0; k < 20; ++k) EXPECT_NE(PickFreePersonality(-1, 1, 0), 0);
}

TEST_F(CompanyWorld, DissolvingMovesTheLaterHoldingsColumnsDown) {
  const i32 holder = CreatePlayer(0, "Holder", "", 0);
  const i32 aId = FoundCompany(0, -1, nullptr, 500000);
  const i32 bId = FoundCompany(0, -1, nullptr, 500000);
  const i32 cId = FoundCompany(0, -1, nullptr, 500000);
  Player* p = GetPlayer(holder);
  // Three different amounts make it visible where each column goes. When b leaves, c's 3 moves
  // from column 2 to column 1 and the last column is cleared; a's column stands before b's and
  // does not move.
  p->holdings[0] = 1;
  p->holdings[1] = 2;
  p->holdings[2] = 3;
  // Entered by hand on both sides, as the fixture keeps foundings from hiring. Dissolving has to
  // clear both, or the manager would stay employed by a company that is gone.
  GetCompany(bId)->manager = 7;
  gGameState.gManagerOwner[7] = static_cast<u8>(bId);
  DissolveCompany(GetCompany(bId), 0);
  EXPECT_EQ(GetCompany(bId)->active, 0);
  EXPECT_EQ(GetCompany(bId)->manager, -1);
  EXPECT_EQ(gGameState.gManagerOwner[7], 0);
  EXPECT_EQ(p->holdings[0], 1);
  EXPECT_EQ(p->holdings[1], 3);
  EXPECT_EQ(p->holdings[2], 0);
  EXPECT_EQ(GetCompanyIndex(GetCompany(cId)), 1);
  // A dissolved company can still be asked for its rating and price; both are 0.
  EXPECT_EQ(GetCreditRating(GetCompany(bId), 0), 0.0f);
  EXPECT_EQ(GetSharePrice(GetCompany(bId), 0, 0), 0.0f);
  // Deleting an active record does the same.
  DeleteCompany(aId);
  EXPECT_EQ(GetPlayer(holder)->holdings[0], 3);
  EXPECT_EQ(CountActiveCompanies(), 1);
}

TEST_F(CompanyWorld, DissolvingWithTrackRemovalLeavesNothingOnTheMap) {
  const i32 aId = FoundCompany(0, -1, nullptr, 500000);
  Company* b = Found(500000);
  Company* a = GetCompany(aId);
  for (i32 x = 0; x < 4; ++x) AddTrackToCell(GetMapCell(x, 2), 0x44, 0, 0, a->id, 1);
  AddTrackToCell(GetMapCell(5, 2), 0x44, 0, 0, b->id, 1);
  AddTrackToCell(GetMapCell(0, 3), 0x44, 0, 0, a->id, 1);
  // With 0 as the second argument the pieces stay on the map and only lose their owner. Dissolving
  // with 1 below takes the company's track away.
  RemoveCompanyTrack(a, 0, 0);  // ownerless, still there
  EXPECT_EQ(GetTrackPiece(GetMapCell(0, 3)->trackPiece)->owner, 0);
  for (i32 x = 0; x < 4; ++x) AddTrackToCell(GetMapCell(x, 4), 0x44, 0, 0, a->id, 1);
  DissolveCompany(a, 1);
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      const TrackPiece* piece = GetTrackPiece(GetMapCell(x, y)->trackPiece);
      EXPECT_TRUE(!piece || piece->owner != a->id) << x << "," << y;
    }
  EXPECT_NE(GetMapCell(5, 2)->trackPiece, 0);  // the other company's stays
}

TEST_F(CompanyWorld, TerritoryRightsOfANewCompany) {
  const i32 free = CreateTerritory(), separate = CreateTerritory(), closed = CreateTerritory();
  Territory* t = GetTerritory(separate);
  // With this setting each right follows its own default. Grants 1 and 2 are withdrawn, so bits 2
  // and 4 are missing from the full 15, which leaves 1 | 8.
  t->rightSettings = 1;
  t->defaultGrant[1] = 0;
  t->defaultGrant[2] = 0;
  // Without separate settings the first grant speaks for all four rights, so withdrawing it leaves
  // 0.
  GetTerritory(closed)->defaultGrant[0] = 0;
  GetTerritory(free)->goodwill = 4000;
  Company* c = Found(500000);
  EXPECT_EQ(c->territories[free].rights, 15);
  EXPECT_EQ(c->territories[free].goodwill, 3000);
  EXPECT_EQ(c->territories[separate].rights, 1 | 8);
  EXPECT_EQ(c->territories[closed].rights, 0);
  EXPECT_EQ(c->trainRightsEverywhere, 0);
  EXPECT_EQ(c->goodwill, 5000);
  // The tools option overrides the territories' grants, so the closed one opens too and the flags
  // for rights everywhere are set.
  gGameState.ToolsOption = 1;
  InitCompanyTerritoryRights(c);
  EXPECT_EQ(c->territories[closed].rights, 15);
  EXPECT_EQ(c->trackRightsEverywhere, 1);
  EXPECT_EQ(c->trainRightsEverywhere, 1);
}

// What the founding dialog checks on shared state is checked again when the command runs.
TEST_F(CompanyWorld, AFoundingTheDialogWouldRefuseIsRefusedAtExecution) {
  const i32 founder = CreatePlayer(0, "Founder", "", 0);
  const i32 chair = Found(500000, founder)->id;
  const struct {
    const char* what;
    // A std::function rather than a plain pointer, since one case captures the id of the company
    // whose chair it gives up.
    std::function<void(Player*)> set;
    // The outside part is capital less investment: 99999 - 100000 is negative and refused, 4100000
    // - 100000 = 4000000 is the most allowed.
    i32 capital, investment;
    i32 meets;
  } kCases[] = {
      {"allowed", [](Player*) {}, 600000, 100000, 1},
      {"founding forbidden", [](Player*) { gGameState.RuleFlags[RULE_FOUND_COMPANY] = 0; }, 600000, 100000, 0},
      {"a second company forbidden", [](Player*) { gGameState.RuleFlags[RULE_FOUND_MORE_COMPANIES] = 0; },
       600000, 100000, 0},
      {"a second company forbidden, no chair held",
       [chair](Player* p) {
         // The chair is given up for good, so the cases after this one run without it; the loop
         // restores the rules, cash and founding minute but not the chair.
         gGameState.RuleFlags[RULE_FOUND_MORE_COMPANIES] = 0;
         SetCompanyChairman(GetCompany(chair), 0);
         p->chairedCompany = 0;
       },
       600000, 100000, 1},
      {"founded a minute too soon", [](Player* p) { p->foundingMinute = gGameState.Minute - (FOUNDING_WAIT_MINUTES - 1); },
       600000, 100000, 0},
      {"too soon, in the editor",
       [](Player* p) {
         p->foundingMinute = gGameState.Minute;
         gEditorMode = 1;
       },
       600000, 100000, 1},
      {"an investment below 100000", [](Player*) {}, 599999, 99999, 0},
      {"an investment beyond the cash", [](Player* p) { p->cash = 149999; }, 650000, 150000, 0},
      {"an investment of all the cash", [](Player* p) { p->cash = 150000; }, 650000, 150000, 1},
      {"a negative outside part", [](Player*) {}, 99999, 100000, 0},
      {"the most outside capital", [](Player*) {}, 4100000, 100000, 1},
      {"more outside capital", [](Player*) {}, 4100001, 100000, 0},
  };
  for (const auto& c : kCases) {
    gGameState.RuleFlags[RULE_FOUND_COMPANY] = 1;
    gGameState.RuleFlags[RULE_FOUND_MORE_COMPANIES] = 1;
    gEditorMode = 0;
    Player* p = GetPlayer(founder);
    p->cash = 1000000;
    // Exactly the waiting time ago, the earliest moment that is allowed; the case that is a minute
    // too soon replaces it.
    p->foundingMinute = gGameState.Minute - FOUNDING_WAIT_MINUTES;
    c.set(p);
    // Layout: the player at byte 12, the name from 13, the logo at 44, the capital at 45 and the
    // investment at 49. The numbers are little-endian at unaligned places, hence StoreLe32.
    u8 command[53] = {};
    InitGameCommand(command, CMD_FOUND_COMPANY, sizeof command);
    command[12] = static_cast<u8>(founder);
    memcpy(command + 13, "Valley Line", 11);
    StoreLe32(command + 45, static_cast<u32>(c.capital));
    StoreLe32(command + 49, static_cast<u32>(c.investment));
    EXPECT_EQ(MeetsCommandConditions(command), c.meets) << c.what;
  }
  gEditorMode = 0;
}

TEST_F(CompanyWorld, AFoundCompanyCommandFoundsAsTheDialogAsks) {
  const i32 founder = CreatePlayer(0, "Founder", "", 0);
  GetPlayer(founder)->human = 1;
  Company* old = Found(500000, founder);
  const i32 oldId = old->id;
  const struct {
    i32 investment;
    i32 shares;
  } cases[] = {{74950, 1000}, {75000, 2000}, {-5000, 0}, {900000000, 10000}};
  for (const auto& k : cases) {
    u8 command[53] = {};
    StoreLe32(command, CMD_FOUND_COMPANY);
    StoreLe32(command + 4, 53);
    command[12] = static_cast<u8>(founder);
    memcpy(command + 13, "Valley Line", 11);
    command[44] = 9;
    StoreLe32(command + 45, 500000);
    StoreLe32(command + 49, static_cast<u32>(k.investment));
    const f64 cash = GetPlayer(founder)->cash;
    const i32 founded = GetPlayer(founder)->companiesFounded;
    const i32 serial = gGameState.CompanySerial;
    ExecuteFoundCompanyCommand(command);
    // A new company joins at the end of the list of active companies, so the last one is the one
    // just founded.
    Company* c = GetActiveCompany(CountActiveCompanies() - 1);
    EXPECT_STREQ(c->name, "Valley Line");
    EXPECT_EQ(gGameState.CompanySerial, serial + 1);  // each founding uses up one default name
    EXPECT_EQ(c->chairman, founder);
    EXPECT_EQ(GetPlayer(founder)->holdings[GetCompanyIndex(c)], k.shares) << k.investment;
    // The cash falls by the price of the shares actually received, not by the investment asked
    // for. It may go below 0 here, since the limit is tested by MeetsCommandConditions and not on
    // execution.
    EXPECT_EQ(GetPlayer(founder)->cash, cash - k.shares * 50.0) << k.investment;
    EXPECT_EQ(GetPlayer(founder)->companiesFounded, founded + 1);
  }
  EXPECT_EQ(GetCompany(oldId)->chairman, 0);  // the first company lost its chairman
  // A command for no player changes nothing; renaming sets name and logo.
  u8 command[53] = {};
  // Player 99 does not exist. The default-name counter must stay put as well, or the next founding
  // would get a different name.
  command[12] = 99;
  StoreLe32(command + 45, 500000);
  const i32 companies = CountActiveCompanies();
  const i32 serial = gGameState.CompanySerial;
  ExecuteFoundCompanyCommand(command);
  EXPECT_EQ(CountActiveCompanies(), companies);
  EXPECT_EQ(gGameState.CompanySerial, serial);
  u8 rename[45] = {};
  rename[12] = static_cast<u8>(oldId);
  // Fills the whole name field, bytes 13 to 43, so there is no terminating zero before the logo at
  // 44.
  memset(rename + 13, 'R', 31);  // unterminated: cut at 30
  rename[44] = 17;
  ExecuteCompanyIdentityCommand(rename);
  EXPECT_EQ(std::string(GetCompany(oldId)->name), std::string(30, 'R'));
  EXPECT_EQ(GetCompany(oldId)->logo, 17);
}

TEST_F(CompanyWorld, ANewGameDateResetsTheCompany) {
  Company* c = Found(500000);
  c->tradePressure = 5;
  c->lastBankruptcyYear = 1700;
  c->incomeThisYear[3] = 8;
  c->loadsLifetime = 4;
  gGameState.Date.year = 1850;
  gGameState.Minute += 5000;
  ResetCompanyForNewGame(c);
  EXPECT_EQ(c->foundingYear, 1850);
  EXPECT_EQ(c->chairmanSinceYear, 1850);
  EXPECT_EQ(c->tradePressure, 0.0f);
  EXPECT_EQ(c->lastBankruptcyYear, 0);
  EXPECT_EQ(c->incomeThisYear[3], 0);
  EXPECT_EQ(c->loadsLifetime, 0);
  // The company starts the new game at its current price, which becomes the reference that the
  // founding price was before.
  EXPECT_EQ(c->issuePrice, c->sharePrice);
  // The next turn is drawn 30 to 90 days ahead of the new minute, so only the range can be tested.
  EXPECT_GE(c->nextAiMinute, gGameState.Minute + 30 * 1440);
  EXPECT_LE(c->nextAiMinute, gGameState.Minute + 90 * 1440);
}

}  // namespace

namespace {

// Puts a bare record in the pool instead of buying a train, so nothing is paid or posted. The id
// is known only after Add and has to be written into the record then.
i32 AddTrain(i32 company) {
  Train t = {};
  t.company = company;
  const i32 id = gTrainPool->Add(&t);
  GetTrain(id)->id = id;
  return id;
}

TEST_F(CompanyWorld, WalkingACompanysTrainsAndStations) {
  const i32 c = FoundCompany(0, -1, nullptr, 500000);
  const i32 other = FoundCompany(0, -1, nullptr, 500000);
  EXPECT_EQ(GetNextCompanyTrain(GetCompany(c), 0), 0);  // none yet
  AddTrain(other);
  const i32 only = AddTrain(c);
  AddTrain(other);
  // The starting id need not be the company's own or exist at all: ids of the other company's
  // trains, 0 and 99 all lead to the one train it owns.
  for (i32 from : {0, 1, 2, 3, 99}) {
    EXPECT_EQ(GetNextCompanyTrain(GetCompany(c), from), only) << from;
    EXPECT_EQ(GetPreviousCompanyTrain(GetCompany(c), from), only) << from;
  }
  const i32 second = AddTrain(c);
  EXPECT_EQ(GetNextCompanyTrain(GetCompany(c), only), second);
  EXPECT_EQ(GetNextCompanyTrain(GetCompany(c), second), only);  // wraps
  EXPECT_EQ(GetPreviousCompanyTrain(GetCompany(c), only), second);
  // Stations: removed ones are skipped; the n-th in pool order.
  i32 stations[3];
  for (i32& s : stations) {
    s = gStationPool->Add(nullptr);
    GetStation(s)->id = s;
    GetStation(s)->owner = c;
  }
  GetStation(stations[1])->removed = 1;
  EXPECT_EQ(GetNthCompanyStation(GetCompany(c), 2), stations[2]);
  // The removed station does not count, so only two are left and there is no third. This call
  // reports that with 0, while GetNthNetworkStation reports it with -1.
  EXPECT_EQ(GetNthCompanyStation(GetCompany(c), 3), 0);
  EXPECT_EQ(GetNextCompanyStation(GetCompany(c), stations[0]), stations[2]);
  EXPECT_EQ(GetNthNetworkStation(GetCompany(c), 1), stations[0]);  // network 0 is the home network's
  EXPECT_EQ(GetNthNetworkStation(GetCompany(c), 4), -1);
}

// Names after two cities, with the direction texts of a small language table.
class CompanyNames : public CompanyWorld {
 protected:
  void SetUp() override {
    CompanyWorld::SetUp();
    static const char kTexts[] =
        "2281 \"%1 East\"\n2282 \"%1 West\"\n2283 \"%1 South\"\n2284 \"%1 North\"\n"
        "2285 \"%1 Lines\"\n2286 \"%1 Rail\"\n";
    saved = gStringTable;
    // The size leaves out the terminating zero of the literal, so the parser sees the text alone.
    gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(kTexts), sizeof kTexts - 1);
  }
  void TearDown() override {
    // The test's own table is freed before the saved one goes back; the other way round the
    // world's table would be freed.
    FreeStringTable(gStringTable);
    gStringTable = saved;
    CompanyWorld::TearDown();
  }
  static i32 AddCity(const char* name, i32 x, i32 y, i32 size, i32 houses) {
    const i32 id = CreateCity(x, y);
    City* c = GetCity(id);
    // The rest of the name must be zero, as memcpy copies the letters without a terminator and
    // whatever CreateCity put there would follow them.
    memset(c->name, 0, sizeof c->name);
    memcpy(c->name, name, strlen(name));
    c->sizeClass = static_cast<u8>(size);
    c->houses = static_cast<u8>(houses);
    return id;
  }
  // A seed whose two draws over 0..100 the test wants.
  template <typename Want>
  static u32 SeedFor(Want want) {
    // Searches upward from 1 until the two draws suit the test, and does not end if none do. It
    // moves the random state, so callers set the seed again before using it.
    for (u32 seed = 1;; ++seed) {
      SetRandomSeed(seed);
      const i32 r1 = RandomRange(0, 100);
      const i32 r2 = RandomRange(0, 100);
      if (want(r1, r2)) return seed;
    }
  }
  StringTable* saved = nullptr;
};

TEST_F(CompanyNames, TheLargerCityComesFirstOrGivesADirection) {
  // The first draw decides whether the two names are joined, above 34; the second picks between
  // the two plain names, up to 39 or above.
  const u32 pair = SeedFor([](i32 r1, i32) { return r1 > 34; });
  const u32 plain = SeedFor([](i32 r1, i32 r2) { return r1 <= 34 && r2 <= 39; });
  const u32 plainAlt = SeedFor([](i32 r1, i32 r2) { return r1 <= 34 && r2 > 39; });
  const i32 big = AddCity("Alford", 2, 6, 1, 0);          // size 500
  const i32 small = AddCity("Brent", 14, 6, 0, 200);      // size 200, far east
  const i32 near = AddCity("Cray", 4, 6, 0, 10);          // close by, east
  const i32 south = AddCity("Dunmore", 2, 10, 0, 3);
  const i32 longA = AddCity("Abcdefghijklmnop", 2, 2, 2, 0);
  // 16 letters, 3 for the joint and 14 more exceed the limit of 30, so the pair is dropped even
  // though the draw asked for it.
  const i32 longB = AddCity("Qrstuvwxyzabcd", 2, 9, 0, 0);  // "... & ..." has 33 characters
  const i32 north = AddCity("Esk", 2, 1, 0, 0);
  // Also size 500 like Alford, so that the order of the arguments decides. Esk lies 7 columns west
  // and 8 rows up from here, so the longer distance makes it north.
  const i32 tie = AddCity("Fenn", 9, 9, 1, 0);
  const struct {
    const char* name;
    u32 seed;
    i32 a, b;
    const char* expected;
  } cases[] = {
      {"the pair, larger first", pair, small, big, "Alford & Brent"},
      {"a tie keeps the first", pair, tie, big, "Fenn & Alford"},
      {"no pair drawn: far to the east", plain, big, small, "Alford East"},
      {"far to the south", plain, big, south, "Alford South"},
      {"to the north", plain, tie, north, "Fenn North"},
      {"a long pair falls back to the direction", pair, longB, longA, "Abcdefghijklmnop South"},
      {"close by east or west: no direction", plain, big, near, "Alford Lines"},
      {"the other plain name", plainAlt, big, near, "Alford Rail"},
  };
  for (const auto& k : cases) {
    Company* c = Found(500000);
    SetRandomSeed(k.seed);
    // Counts the draws from here to show that both are made even where the name needs only one or
    // none. The random sequence afterwards therefore does not depend on the name chosen.
    const u32 draws = gRandomDrawCount;
    NameCompanyAfterCities(c, k.a, k.b);
    EXPECT_STREQ(c->name, k.expected) << k.name;
    EXPECT_EQ(gRandomDrawCount - draws, 2u) << k.name;  // whatever the texts
  }
  // Without texts the plain name is the empty text; names never pass 30 characters.
  FreeStringTable(gStringTable);
  gStringTable = nullptr;
  Company* c = Found(500000);
  SetRandomSeed(plain);
  NameCompanyAfterCities(c, big, small);
  EXPECT_STREQ(c->name, "");
  NameCompanyAfterCities(c, big, 999);  // no such city: nothing
  EXPECT_EQ(c->nameEnd, 0);
}

TEST_F(CompanyWorld, TrainsCountedByPowerKind) {
  DeriveWorldTables();
  for (i32 x : {3, 9}) {
    const i32 id = gStationPool->Add(nullptr);
    GetStation(id)->id = id;
    GetStation(id)->x = x;
  }
  const i32 c = FoundCompany(0, -1, nullptr, 500000);
  const i32 other = FoundCompany(0, -1, nullptr, 500000);
  for (i32 model : {0, 1, 3, 30}) ASSERT_GT(BuyTrain(model, 0, c), 0) << model;
  // The same model for another company: a count that ignored the owner would find two electric
  // trains instead of one.
  ASSERT_GT(BuyTrain(3, 0, other), 0);
  const i32 expected[] = {2, 1, 1};  // steam 0, 1; diesel 30; electric 3
  for (i32 kind = 0; kind < 3; ++kind) EXPECT_EQ(CountCompanyTrainsOfKind(GetCompany(c), kind), expected[kind]);
  EXPECT_EQ(CountCompanyTrainsOfKind(GetCompany(other), POWER_ELECTRIC), 1);
  EXPECT_EQ(CountCompanyTrainsOfKind(GetCompany(other), POWER_STEAM), 0);
}

}  // namespace

namespace {

TEST_F(CompanyWorld, ShareCountsAndShareholders) {
  const i32 c = FoundCompany(0, -1, nullptr, 500000);
  i32 players[4];
  for (i32& p : players) p = CreatePlayer(0, "Holder", "", 0);
  const i32 column = GetCompanyIndex(GetCompany(c));
  // Two equal holders, a short seller and a player without shares. The short position does not add
  // to the unheld shares: 10000 - 6000 = 4000.
  const i32 holdings[4] = {3000, -1000, 3000, 0};
  for (i32 k = 0; k < 4; ++k) {
    GetPlayer(players[k])->holdings[column] = holdings[k];
    GetPlayer(players[k])->human = k == 2;
  }
  const Company* company = GetCompany(c);
  EXPECT_EQ(GetUnheldShares(company), 4000);
  EXPECT_EQ(GetShortedShares(company), 1000);
  EXPECT_EQ(GetHalfUnheldShares(company), 2000);
  EXPECT_EQ(GetTradableShares(company, 0), 1000);
  EXPECT_EQ(GetTradableShares(company, 1), 0);
  EXPECT_EQ(GetHumanHeldShares(company), 3000);
  EXPECT_EQ(CountShareholders(company, 0), 2);
  EXPECT_EQ(CountShareholders(company, 1), 3);
  // Ties go to the first in list order; the short seller counts only when asked.
  EXPECT_EQ(GetNthLargestShareholder(company, 1, 0), 0);
  EXPECT_EQ(GetNthLargestShareholder(company, 2, 0), 2);
  EXPECT_EQ(GetNthLargestShareholder(company, 3, 0), 2);  // fewer qualify: the last picked
  EXPECT_EQ(GetNthLargestShareholder(company, 3, 1), 1);
  EXPECT_EQ(GetNthLargestShareholder(company, 0, 0), -1);
  // A removed player no longer counts.
  RemovePlayer(GetPlayer(players[0]));
  // The 3000 shares of the removed player are unheld again: 4000 + 3000.
  EXPECT_EQ(GetUnheldShares(GetCompany(c)), 7000);
}

TEST_F(CompanyWorld, DividendLimitAndShareholderReturn) {
  Company* c = Found(500000);
  // In the founding year: 5 % of the issue value spread over the shares, times 1.25.
  EXPECT_DOUBLE_EQ(GetMaxDividend(c), 25000.0 / 10001 * 1.25);
  // Two years on with large earnings: capped at 35 % of last year's closing price.
  c->foundingYear -= 2;
  // Far more than the cap lets through: 50000000 is 5000 a share, while 35 % of the closing price
  // 40 is 14.
  c->incomeHistory[0][INCOME_TRAIN_REVENUE] = 50000000;
  c->statisticHistory[0][STAT_SHARE_PRICE] = 40;
  EXPECT_DOUBLE_EQ(GetMaxDividend(c), 0.35 * 40);
  // The return: this year's dividends on the opening price, scaled to a whole year.
  c->foundingYear += 2;
  c->dividendsPaidThisYear = 5;
  gGameState.Date.month = 1;
  // 5 on the opening price of 50 is 0.1. In January one month of twelve is counted, so the return
  // is multiplied by 12.
  EXPECT_FLOAT_EQ(GetShareholderReturn(c), 0.1f * 12);
}

}  // namespace
