// A journal of every money movement, kept from the ledger observer, and the
// checks that the books agree with it: for tests and headless runs of the
// economy over years.
//
// StartLedgerJournal notes the books as they stand and installs the
// observer; from then on every posting, write-off, payout and change of a
// player's cash is added up. CheckLedgerJournal compares the records with
// the sums and names each difference:
//   - a company's cash equals its cash at the start plus its cash movements;
//   - a player's cash equals his cash at the start plus his changes;
//   - a company's eight accounts sum to its write-offs (postings balance);
//   - the bond account is minus the sum of the bond list;
//   - lifetime income per category equals the journal's;
//   - every payout to a player is received, truncated to whole money, at
//     once, and is paid out of a posting of the paying company;
//   - no money field is NaN or infinite.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

struct LedgerJournalCounts {
  i32 events = 0;
  i32 payouts[4] = {};  // by payout kind: salary, bonus, dividend, merger
  i32 checks = 0;       // CheckLedgerJournal calls
};

// Clears the journal, notes the books of every company and player record and
// installs the observer (replacing any other).
void StartLedgerJournal();
// Removes the observer; the sums stay for a last check.
void StopLedgerJournal();
// The differences between the records and the journal, one text each; empty when they agree.
std::vector<std::string> CheckLedgerJournal();
const LedgerJournalCounts& GetLedgerJournalCounts();
