// The ledger journal: sums of the observer's events and the checks against them.
#include "ledger_journal.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>

#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/player.h"
#include "truncate.h"
#include "world/world_pools.h"

namespace {

// Keeps a second set of books from the ledger's events and compares it with the real records.
// StartLedgerJournal stores the opening figures and installs Observe, which adds up the movements
// and follows each payout from the posting that paid for it to the player's receipt.
// CheckLedgerJournal settles the open payout run, hands over the faults noted on the way and tests
// the records against opening figures plus movements. All of this shares the one gJournal, and the
// payout checks depend on the order in which events arrive.
struct CompanyBooks {
  f64 cash = 0;
  f64 accountSum = 0;
  f64 income[INCOME_CATEGORY_COUNT] = {};
};

// A run of payouts out of one posting: what is left of the payment, and what
// the market's unheld shares take of a dividend.
struct PayoutRun {
  bool open = false;
  i32 company = 0;
  i32 kind = -1;
  f64 left = 0;
  f64 marketPart = 0;
  i32 pendingPlayer = 0;  // the receipt awaited, 0 none
  f64 pendingAmount = 0;
};

struct Journal {
  // The moves hold changes since the start, not balances, so a check adds both maps. A company
  // missing from the first one counts as starting from zero.
  std::map<i32, CompanyBooks> startCompanies, moves;
  std::map<i32, f64> startPlayers, playerMoves;
  std::map<i32, f64> lastPayment;  // a company's last cash posting
  PayoutRun run;
  i32 mergeTarget = 0;  // the company bought by the merger under way, whose holders are paid
  std::vector<std::string> faults;  // found while the events came in
  LedgerJournalCounts counts;
};
Journal gJournal;

// Allows a fixed error plus a share of the larger value: near 1e9 that is 0.0001 + 0.001 = 0.0011.
// A NaN fails the comparison and so counts as a difference.
bool Near(f64 a, f64 b) { return std::fabs(a - b) <= 1e-4 + 1e-12 * std::fmax(std::fabs(a), std::fabs(b)); }

// A format must take two integers and then two floating-point values, since id and slot are
// printed before a and b.
void Fault(const char* format, f64 a, f64 b, i32 id, i32 slot) {
  char text[256];
  snprintf(text, sizeof text, format, id, slot, a, b);
  gJournal.faults.push_back(text);
}

void CloseRun() {
  PayoutRun& run = gJournal.run;
  if (!run.open) return;
  if (run.pendingPlayer) Fault("payout of company %d to player %d never received (%.4f, %.4f)", run.pendingAmount, 0,
                               run.company, run.pendingPlayer);
  // Salaries and bonuses must use up the whole payment. Dividends and mergers leave over the part
  // that falls to unheld shares.
  const f64 expected = run.kind == PAYOUT_DIVIDEND || run.kind == PAYOUT_MERGER ? run.marketPart : 0;
  if (!Near(run.left, expected))
    Fault("company %d payout kind %d: the payment less the receipts is %.4f, not %.4f", run.left, expected,
          run.company, run.kind);
  // Also clears the awaited receipt, so a missing one is reported once.
  run = PayoutRun();
}

void OpenRun(const LedgerEvent& e) {
  PayoutRun& run = gJournal.run;
  run.open = true;
  run.company = e.id;
  run.kind = e.category;
  // The last cash movement is negative when the company paid, so its negation is the sum to hand
  // out. The posting therefore has to arrive before its first payout.
  run.left = -gJournal.lastPayment[e.id];
  run.marketPart = 0;
  // A dividend's unheld shares are the payer's own; a merger's those of the company bought.
  const Company* company = GetCompany(e.category == PAYOUT_MERGER ? gJournal.mergeTarget : e.id);
  // With 1000 paid on 100 shares, 25 of them unheld, the market's part is 250 and the payouts to
  // players must add up to 750.
  if ((e.category == PAYOUT_DIVIDEND || e.category == PAYOUT_MERGER) && company && company->shares > 0)
    run.marketPart = run.left / company->shares * GetUnheldShares(company);
}

void Observe(const LedgerEvent& e) {
  Journal& j = gJournal;
  ++j.counts.events;
  if (e.kind == LEDGER_PAYOUT) {
    // A different payer or kind starts a new run. So does a payout while a receipt is still
    // awaited, and CloseRun then reports that receipt as missing.
    if (j.run.open && (j.run.company != e.id || j.run.kind != e.category || j.run.pendingPlayer)) CloseRun();
    if (!j.run.open) OpenRun(e);
    if (e.amount > 0) j.run.left -= e.amount;
    j.run.pendingPlayer = e.slot;
    j.run.pendingAmount = e.amount;
    if (e.category >= 0 && e.category < 4) ++j.counts.payouts[e.category];
    return;
  }
  if (e.kind == LEDGER_PLAYER_CASH) {
    if (j.run.pendingPlayer) {
      // Merger payouts are received as they are paid; the others in whole money.
      const f64 receipt = j.run.kind == PAYOUT_MERGER ? j.run.pendingAmount : std::trunc(j.run.pendingAmount);
      // Compared exactly, without Near: a bonus of 1234.56 must arrive as 1234, a merger payout of
      // 1234.56 unchanged.
      if (e.id != j.run.pendingPlayer || e.amount != receipt)
        Fault("player %d (awaited: %d) received %.4f for a payout of %.4f", e.amount, j.run.pendingAmount, e.id,
              j.run.pendingPlayer);
      // Cleared even after a mismatch, so one wrong receipt causes one fault and the run goes on
      // to the next player.
      j.run.pendingPlayer = 0;
    } else {
      CloseRun();
    }
    j.playerMoves[e.id] += e.amount;
    return;
  }
  // Events other than payouts and player cash end the run, so its payment is settled before the
  // next posting replaces lastPayment.
  CloseRun();
  if (e.kind == LEDGER_MERGED) {
    // The buyer's books take in the cash and the accounts of the company it
    // bought (its lifetime income stays with it).
    const auto start = j.startCompanies.find(e.id);
    const CompanyBooks base = start != j.startCompanies.end() ? start->second : CompanyBooks();
    const CompanyBooks moved = j.moves[e.id];
    CompanyBooks& buyer = j.moves[e.slot];
    buyer.cash += base.cash + moved.cash;
    buyer.accountSum += base.accountSum + moved.accountSum;
    // The merger payouts that follow are shared out by the holdings in this company, not in the
    // buyer.
    j.mergeTarget = e.id;
    return;
  }
  CompanyBooks& books = j.moves[e.id];
  if (e.kind == LEDGER_POSTING) {
    // Cash is the other side of a posting to another account: 300 posted there lowers cash by 300.
    // The two cancel out, which is why accountSum is not touched here.
    const f64 cash = e.slot == ACCT_CASH ? e.amount : -e.amount;
    books.cash += cash;
    j.lastPayment[e.id] = cash;
  } else if (e.kind == LEDGER_INCOME) {
    if (e.slot >= 0 && e.slot < INCOME_CATEGORY_COUNT) books.income[e.slot] += e.amount;
  } else if (e.kind == LEDGER_WRITE_OFF) {
    // A write-off has no cash side, so it changes the sum of the accounts as well as the income
    // category.
    books.accountSum += e.amount;
    if (e.category >= 0 && e.category < INCOME_CATEGORY_COUNT) books.income[e.category] += e.amount;
  }
}

f64 AccountSum(const Company* company) {
  f64 sum = 0;
  for (i32 k = 0; k < ACCT_COUNT; ++k) sum += company->accounts[k];
  return sum;
}

// The f64 fields from the record's offset on are all finite (read bytewise: the record is packed).
bool AllFinite(const Company* company, size_t offset, size_t count) {
  const u8* bytes = reinterpret_cast<const u8*>(company) + offset;
  for (size_t k = 0; k < count; ++k) {
    f64 v;
    memcpy(&v, bytes + k * sizeof v, sizeof v);
    if (!std::isfinite(v)) return false;
  }
  return true;
}

void CheckCompany(const Company* c, std::vector<std::string>* out) {
  const Journal& j = gJournal;
  const auto start = j.startCompanies.find(i32{c->id});
  const CompanyBooks base = start != j.startCompanies.end() ? start->second : CompanyBooks();
  const auto moved = j.moves.find(i32{c->id});
  const CompanyBooks moves = moved != j.moves.end() ? moved->second : CompanyBooks();
  char text[256];
  auto differ = [&](const char* what, i32 slot, f64 have, f64 journaled) {
    if (Near(have, journaled)) return;
    snprintf(text, sizeof text, "company %d %s %d: %.4f, the journal %.4f", c->id, what, slot, have, journaled);
    out->push_back(text);
  };
  differ("cash", ACCT_CASH, c->accounts[ACCT_CASH], base.cash + moves.cash);
  differ("sum of the accounts", ACCT_COUNT, AccountSum(c), base.accountSum + moves.accountSum);
  f64 bonds = 0;
  for (i32 k = 0; k < c->bondCount && k < MAX_COMPANY_BONDS; ++k) bonds += c->bonds[k].amount;
  // Debt stands as a negative balance: two bonds of 500000 need an account of -1000000.
  differ("bond account against the bond list", c->bondCount, c->accounts[ACCT_BONDS], -bonds);
  for (i32 k = 0; k < INCOME_CATEGORY_COUNT; ++k)
    differ("lifetime income", k, c->incomeLifetime[k], base.income[k] + moves.income[k]);
  const f32 prices[] = {c->dividend, c->tradePressure, c->dividendsPaidThisYear, c->issuePrice, c->sharePrice,
                        c->lastMonthSharePrice};
  // From the income figures on, the record holds nothing but f64 money and statistics.
  const size_t first = offsetof(Company, incomeThisYear);
  // A field of another type placed after incomeThisYear would be read here as part of an f64 and
  // could raise false faults.
  bool finite = AllFinite(c, first, (sizeof(Company) - first) / sizeof(f64));
  for (const f32 v : prices) finite = finite && std::isfinite(v);
  if (!finite) {
    snprintf(text, sizeof text, "company %d has a money field that is NaN or infinite", c->id);
    out->push_back(text);
  }
}

}  // namespace

void StartLedgerJournal() {
  gJournal = Journal();
  for (i32 n = 0; Company* c = GetCompanyByIndex(n); ++n) {
    CompanyBooks& books = gJournal.startCompanies[i32{c->id}];
    books.cash = c->accounts[ACCT_CASH];
    books.accountSum = AccountSum(c);
    for (i32 k = 0; k < INCOME_CATEGORY_COUNT; ++k) books.income[k] = c->incomeLifetime[k];
  }
  for (i32 n = 0; Player* p = GetPlayerByIndex(n); ++n) gJournal.startPlayers[i32{p->id}] = p->cash;
  gLedgerObserver = Observe;
}

void StopLedgerJournal() {
  // Leaves an observer alone that someone else has installed since.
  if (gLedgerObserver == Observe) gLedgerObserver = nullptr;
}

std::vector<std::string> CheckLedgerJournal() {
  // Has to come before the faults are copied, as it may add some. A check made between a payout
  // and its receipt would report that receipt as missing.
  CloseRun();
  ++gJournal.counts.checks;
  std::vector<std::string> out = gJournal.faults;
  // Event faults are handed out once, whereas differences in the balances are worked out afresh
  // and return at each check while they last.
  gJournal.faults.clear();
  for (i32 n = 0; const Company* c = GetCompanyByIndex(n); ++n) CheckCompany(c, &out);
  for (i32 n = 0; const Player* p = GetPlayerByIndex(n); ++n) {
    const auto start = gJournal.startPlayers.find(i32{p->id});
    const f64 base = start != gJournal.startPlayers.end() ? start->second : 0;
    const auto moved = gJournal.playerMoves.find(i32{p->id});
    const f64 journaled = base + (moved != gJournal.playerMoves.end() ? moved->second : 0);
    char text[256];
    // The finite test is needed beside Near, whose tolerance grows to infinity with an infinite
    // balance and would accept it.
    if (!std::isfinite(p->cash) || !Near(p->cash, journaled)) {
      snprintf(text, sizeof text, "player %d cash %.4f, the journal %.4f", p->id, p->cash, journaled);
      out.push_back(text);
    }
  }
  return out;
}

const LedgerJournalCounts& GetLedgerJournalCounts() { return gJournal.counts; }
