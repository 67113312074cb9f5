// The year-end report's record: built at each year end from the year's
// figures, read back by the book and checked when a saved game brings one.
#include "screens/year_end_report.h"

#include <cstddef>
#include <cstring>

#include "engine/language.h"
#include "scenario/events.h"
#include "screens/screen_services.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/managers.h"
#include "sim/player.h"
#include "sim/stock_trading.h"
#include "truncate.h"
#include "world/world_pools.h"

// BuildYearEndReport assembles a zeroed local record, filling the local company's block and then
// the ranked lists, and copies it over the raw bytes in one piece. The event text is added
// straight to those bytes afterwards, so that order has to stay. Reading is a memcpy into a local
// record, which asks no alignment of the bytes and gives the caller a copy of its own. Companies
// and players share one ranking routine, fed with arrays gathered from the active lists.
YearEndReport ReadYearEndReport(const u8* bytes) {
  YearEndReport report;
  memcpy(&report, bytes, sizeof report);
  return report;
}

void WriteYearEndReport(const YearEndReport& report, u8* bytes) { memcpy(bytes, &report, sizeof report); }

bool IsYearEndReportSound(const YearEndReport& report) {
  if (!report.valid) return true;
  return report.companyCount >= 0 && report.companyCount <= MAX_ACTIVE_COMPANIES && report.playerCount >= 0 &&
         report.playerCount <= MAX_ACTIVE_PLAYERS && report.years <= YEAR_END_MAX_YEARS;
}

namespace {

constexpr i32 TEXT_NO_GOALS = 4900;

// A row outside the manager table becomes -1, so the narrow slot holds either a table row or the
// no-candidate mark.
i8 Candidate(i32 row) { return static_cast<i8>(row >= 0 && row < MANAGER_ROWS ? row : i32{YEAR_END_NO_CANDIDATE}); }

void FillCompanyBlock(YearEndReport* r, Company* company) {
  const i32 year = r->year;
  Player* local = GetPlayer(gLocalPlayerId);
  r->holdsAllShares = local && HoldsAllShares(local, company->id) ? 1 : 0;
  r->revenue = GetIncome(company, INCOME_REVENUE);
  r->netIncome = GetIncome(company, INCOME_NET);
  r->ratingLevel = GetChairmanRatingLevel(company);
  r->salary = GetCompanyStatistic(company, STAT_CHAIRMAN_SALARY);
  r->chairmanPayment = company->lastBonus;
  r->loadDistance = GetCompanyStatistic(company, STAT_LOAD_DISTANCE);
  const f64 trainRevenue =
      TruncateToI32(GetIncome(company, INCOME_TRAIN_REVENUE) + GetIncome(company, INCOME_TRAIN_REVENUE_OTHER));
  // Below a distance of 1 the revenue stands undivided, which also avoids dividing by zero: 5000
  // over 0 stays 5000, 5000 over 250 gives 20.
  r->revenuePerDistance = r->loadDistance < 1 ? trainRevenue : trainRevenue / r->loadDistance;
  r->averageSpeed = static_cast<i16>(TruncateToI32(GetCompanyStatistic(company, STAT_AVERAGE_SPEED)));
  // The founding year has no earlier salary to compare with, so 10000 stands in: a salary of 25000
  // then shows a change of 15000.
  const f64 before = year == company->foundingYear
                         ? 10000.0
                         : GetCompanyStatisticInYear(company, year - 1, STAT_CHAIRMAN_SALARY);
  r->salaryChange = r->salary - before;
  // Candidates are reported in odd years only; in even years both slots keep the -1 set before
  // this call.
  if (year % 2 != 0) {
    r->candidates[0] = Candidate(company->managerCandidate1);
    r->candidates[1] = Candidate(company->managerCandidate2);
  }
}

// Places `count` rows by their key, the largest first, ties in list order;
// rank[r] is the row placed at r.
template <typename Key>
void Rank(i32 count, Key key, i32* rank) {
  // Sized for companies but used for players too, whose limit is the lower one.
  bool taken[MAX_ACTIVE_COMPANIES] = {};
  for (i32 r = 0; r < count; ++r) {
    i32 best = -1;
    // The strict comparison leaves the earlier row in front on a tie: keys 5, 9, 9 give the order
    // 1, 2, 0.
    for (i32 n = 0; n < count; ++n)
      if (!taken[n] && (best < 0 || key(n) > key(best))) best = n;
    taken[best] = true;
    rank[r] = best;
  }
}

// The records of an active list, in its order; their count.
template <typename T, int capacity>
i32 GatherActive(const IdList<capacity>& list, T* (*get)(int), T** out) {
  i32 count = 0;
  // Entries without a record are skipped, so the result can be shorter than the list, and ranks
  // index the gathered array, not the active list.
  for (i32 n = 0; n < list.count && n < capacity; ++n)
    if (T* record = get(n)) out[count++] = record;
  return count;
}

void RankCompanies(YearEndReport* r) {
  Company* active[MAX_ACTIVE_COMPANIES];
  const i32 count = GatherActive(gGameState.gActiveCompanies, GetActiveCompany, active);
  r->companyCount = count;
  for (i32 list = 0; list < 2; ++list) {
    const i32 category = list == 0 ? INCOME_REVENUE : INCOME_NET;
    i32 rank[MAX_ACTIVE_COMPANIES];
    Rank(count, [&](i32 n) { return TruncateToI32(GetIncome(active[n], category)); }, rank);
    for (i32 place = 0; place < count; ++place) {
      Company* company = active[rank[place]];
      r->companyIds[list][place] = company->id;
      for (i32 k = 0; k < YEAR_END_HISTORY_YEARS; ++k) {
        const i32 year = r->year - k;
        // Years before the founding carry a mark because 0 could be a real income. For a company
        // founded in 1850 and a report of 1852, k = 0 to 2 hold figures and k = 3 onwards the
        // mark.
        r->companyValues[list][place][k] =
            year < company->foundingYear ? YEAR_END_MISSING : GetIncomeInYear(company, year, category);
      }
    }
  }
}

void RankPlayers(YearEndReport* r) {
  Player* active[MAX_ACTIVE_PLAYERS];
  const i32 count = GatherActive(gGameState.gActivePlayers, GetActivePlayer, active);
  r->playerCount = count;
  i32 rank[MAX_ACTIVE_PLAYERS];
  Rank(count, [&](i32 n) { return TruncateToI32(GetPlayerNetWorth(active[n])); }, rank);
  for (i32 place = 0; place < count; ++place) {
    const Player* player = active[rank[place]];
    r->playerIds[place] = player->id;
    for (i32 k = 0; k < YEAR_END_HISTORY_YEARS; ++k)
      r->playerWorth[place][k] = GetPlayerNetWorthInYear(player, r->year - k, 2);
  }
}

}  // namespace

void BuildYearEndReport(u8* bytes) {
  YearEndReport r;
  memset(&r, 0, sizeof r);
  r.valid = 1;
  r.year = gGameState.Date.year;
  // The start year itself counts: a start in 1850 gives 1 in 1850, 9 in 1858, and the cap holds it
  // at 9 from then on.
  const i32 elapsed = r.year - gGameState.StartDate.year + 1;
  r.years = elapsed < YEAR_END_MAX_YEARS ? elapsed : YEAR_END_MAX_YEARS;
  // Zero would name the first manager row, so the cleared record needs this mark even when there
  // is no local company.
  r.candidates[0] = r.candidates[1] = YEAR_END_NO_CANDIDATE;
  Company* company = gLocalCompanyId ? GetCompany(gLocalCompanyId) : nullptr;
  if (company) {
    r.companyId = gLocalCompanyId;
    FillCompanyBlock(&r, company);
  }
  r.economicState = static_cast<u8>(gGameState.EconomicState);
  r.word = YEAR_END_REPORT_WORD;
  RankCompanies(&r);
  RankPlayers(&r);
  // Has to precede the event collection: the local record's text is all zeros and would wipe out
  // whatever had been collected.
  WriteYearEndReport(r, bytes);
  // Report events write straight into the block's text, within its bytes.
  CollectEventReports(reinterpret_cast<char*>(bytes) + offsetof(YearEndReport, eventText), YEAR_END_EVENT_TEXT_BYTES);
}

// Null and empty text both fall back to the note; the pointer is passed on without a copy.
const char* GoalsPageText(const char* reports) {
  return reports && reports[0] ? reports : GetText(TEXT_NO_GOALS);
}
