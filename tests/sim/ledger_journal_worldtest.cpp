// The ledger journal on a small real world: a year of a company's month
// ends agrees with it, and each kind of money moved behind its back is named.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "ledger_journal.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/company_periods.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "small_world.h"
#include "world/world_pools.h"

namespace {

// Runs a company through twelve month ends on a small world while the ledger journal records the
// money that moves, then asks CheckLedgerJournal for faults. The first test expects none and
// checks the number of payouts; the second changes one thing outside the ledger's own path and
// expects a fault that names it. The journal has to start after the world is built and before the
// company is founded, and stop before the world ends.
class LedgerJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = BuildSmallWorld({.players = 2, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    gGameState.PrimeRate = 0.08f;
    gLocalPlayerId = 0;
    // Started before the founding, so that the company's first money passes through the journal as
    // well.
    StartLedgerJournal();
    chair = GetPlayer(world.players[0]);
    company = GetCompany(FoundCompany(chair->id, -1, nullptr, 500000));
    ASSERT_NE(company, nullptr);
    const i32 column = GetCompanyIndex(company);
    chair->holdings[column] = 3000;
    // A negative holding is a short sale. It gives the company a second party to its dividends,
    // which is why the year counts 2 times 4 payouts and not 4.
    GetPlayer(world.players[1])->holdings[column] = -1000;
    for (i32 month = 1; month <= 12; ++month) {
      gGameState.Date.month = static_cast<u8>(month);
      CompanyMonthly(company);
    }
  }
  void TearDown() override {
    StopLedgerJournal();
    EndSmallWorldGame();
  }
  SmallWorld world;
  Player* chair = nullptr;
  Company* company = nullptr;
};

// Gives an empty string when there are no faults, so one comparison checks for none and a failure
// prints the whole list.
std::string Joined(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& f : faults) text += f + "\n";
  return text;
}

TEST_F(LedgerJournalTest, AYearOfMonthEndsAgreesWithTheJournal) {
  EXPECT_EQ(Joined(CheckLedgerJournal()), "");
  const LedgerJournalCounts& counts = GetLedgerJournalCounts();
  EXPECT_EQ(counts.payouts[PAYOUT_SALARY], 12);
  EXPECT_EQ(counts.payouts[PAYOUT_DIVIDEND], 8);  // the holder and the short seller, four quarters
}

TEST_F(LedgerJournalTest, MoneyMovedBehindTheLedgersBackIsNamed) {
  // The lambdas capture nothing and so convert to plain function pointers; the company and the
  // player reach them as arguments.
  const struct {
    const char* name;
    void (*tamper)(Company*, Player*);
    const char* fault;
  } cases[] = {
      {"cash set directly", [](Company* c, Player*) { c->accounts[ACCT_CASH] += 1; }, "cash"},
      {"an account without its other side", [](Company* c, Player*) { c->accounts[ACCT_TRAINS] += 5; },
       "sum of the accounts"},
      {"a bond without its account",
       [](Company* c, Player*) { c->bonds[c->bondCount++] = CompanyBond{1000, 1900, 0.1f}; }, "bond account"},
      {"income booked beside the ledger", [](Company* c, Player*) { c->incomeLifetime[INCOME_OTHER] += 3; },
       "lifetime income"},
      {"a player paid from nowhere", [](Company*, Player* p) { p->cash += 7; }, "player"},
      {"a payout that is not received",
       [](Company* c, Player* p) {
         // The company's side is complete, with 100 booked and 100 announced. What is left out is
         // the player's cash.
         PostIncome(c, INCOME_SALARIES, -100);
         NotifyLedger(LEDGER_PAYOUT, c->id, p->id, 100, PAYOUT_SALARY);
       },
       "never received"},
      {"a receipt that is not the payment truncated",
       [](Company* c, Player* p) {
         // A payment of 100.5 reaches a player as 100 once truncated, so the 101 added below does
         // not match it.
         PostIncome(c, INCOME_SALARIES, -100.5);
         NotifyLedger(LEDGER_PAYOUT, c->id, p->id, 100.5, PAYOUT_SALARY);
         AddPlayerCash(p, 101);
       },
       "received"},
      {"a NaN", [](Company* c, Player*) { c->statisticHistory[3][2] = NAN; }, "NaN"},
  };
  for (const auto& c : cases) {
    // Every case starts from a fresh world, or the damage of one would show up in the next. The
    // calls stay paired, because the framework's own SetUp came before the loop and its TearDown
    // follows. Both pointers are set again by SetUp before tamper uses them.
    TearDown();
    SetUp();
    c.tamper(company, chair);
    const std::string faults = Joined(CheckLedgerJournal());
    EXPECT_NE(faults.find(c.fault), std::string::npos) << c.name << ": " << faults;
  }
}

}  // namespace
