// The runner's "journal" line, in the runner built for tests: keeps the
// ledger journal over a run and checks the books against it at every month
// end.
//
//   journal on      start the journal (the books as they stand count as given)
//   journal check   check now; prints "journal ok" with what was seen, or
//                   every difference found since the start, and then fails
//   journal off     stop listening
#include <cstdio>
#include <string>
#include <vector>

#include "ledger_journal.h"
#include "sim/game_clock.h"
#include "tools/fvntool/world_script.h"

namespace {

void (*gChainedMonthEnd)() = nullptr;
std::vector<std::string> gFaults;
i32 gMonthsChecked = 0;

void CheckAtMonthEnd() {
  if (gChainedMonthEnd) gChainedMonthEnd();
  ++gMonthsChecked;
  for (const std::string& fault : CheckLedgerJournal())
    if (gFaults.size() < 50) gFaults.push_back(fault);
}

bool RunJournal(ScriptLine* line, FILE* out) {
  if (!line->Expect(2, 2, nullptr)) return false;
  const std::string& what = line->words[1];
  if (what == "on") {
    StartLedgerJournal();
    if (gMonthEndObserver != CheckAtMonthEnd) gChainedMonthEnd = gMonthEndObserver;
    gMonthEndObserver = CheckAtMonthEnd;
    gFaults.clear();
    gMonthsChecked = 0;
    return true;
  }
  if (what == "off") {
    StopLedgerJournal();
    if (gMonthEndObserver == CheckAtMonthEnd) gMonthEndObserver = gChainedMonthEnd;
    return true;
  }
  if (what != "check") return line->Fail("journal on|check|off");
  CheckAtMonthEnd();
  const LedgerJournalCounts& counts = GetLedgerJournalCounts();
  if (!gFaults.empty()) {
    for (const std::string& fault : gFaults) fprintf(out, "journal fault: %s\n", fault.c_str());
    return line->Fail(std::to_string(gFaults.size()) + " differences between the books and the journal");
  }
  fprintf(out, "journal ok months=%d events=%d salaries=%d bonuses=%d dividends=%d mergers=%d\n", gMonthsChecked,
          counts.events, counts.payouts[0], counts.payouts[1], counts.payouts[2], counts.payouts[3]);
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(journal, "journal on|check|off   keep the ledger journal and check the books at every month end",
                  RunJournal);
