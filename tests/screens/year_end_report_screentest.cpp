// The year-end report's record, built on the fixture game (1841, started
// 1830): Tester_Lines (company 1, founded 1830, the local company of player
// 4), Rival_Rail (2) and New_Venture (4, founded 1841); players 1, 4, 5, 6, 7.
// Each test gives the companies and players known figures first.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "scenario/condition.h"
#include "scenario/events.h"
#include "scenario/scenario_event.h"
#include "screens/screen_services.h"
#include "screens/year_end_report.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "support/screen_support.h"
#include "world/world_pools.h"

namespace {

enum : i32 { YEAR = 1841, LOCAL_PLAYER = 4 };

// Ranked ids read out of the packed record one by one.
template <typename... Id>
std::vector<i32> Ids(Id... ids) {
  // The parameters are taken by value, so no reference to an unaligned field of the packed record
  // is formed.
  return {ids...};
}

class YearEndReportTest : public screentest::ScreenTest {
 protected:
  // The asserts pin down the facts of the fixture that the expected figures are worked out from.
  // All three companies then start with no income this year, so a test only sets what it needs;
  // earlier years keep the fixture's values.
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gGameState.Date.year, YEAR);
    ASSERT_EQ(gGameState.StartDate.year, 1830);
    ASSERT_EQ(gLocalPlayerId, LOCAL_PLAYER);
    ASSERT_EQ(gLocalCompanyId, 1);
    ASSERT_EQ(static_cast<i32>(gGameState.gActiveCompanies.count), 3);
    for (i32 n = 0; n < 3; ++n) SetIncomes(GetActiveCompany(n), 0, 0);
  }
  // This year's revenue (all train revenue) and a net income (the rest salaries).
  static void SetIncomes(Company* c, f64 revenue, f64 net) {
    // The salaries line takes up the difference, so the sum of the lines is the net income:
    // revenue 600000 and net -5000 book -605000 as salaries.
    memset(c->incomeThisYear, 0, sizeof c->incomeThisYear);
    c->incomeThisYear[INCOME_TRAIN_REVENUE] = revenue;
    c->incomeThisYear[INCOME_SALARIES] = net - revenue;
  }
  // Building writes the packed bytes into the game state, and the returned copy is read from those
  // bytes, so each test also covers writing and reading the record.
  static YearEndReport Build() {
    BuildYearEndReport(gGameState.YearEndReport);
    return ReadYearEndReport(gGameState.YearEndReport);
  }
  static i32 ActivePlace(i32 companyId) {
    // A player's holdings are indexed by this place among the active companies, not by company id.
    // The -1 for an inactive company must not be used as an index.
    for (i32 n = 0; n < gGameState.gActiveCompanies.count; ++n)
      if (gGameState.gActiveCompanies.ids[n] == companyId) return n;
    return -1;
  }
};

TEST_F(YearEndReportTest, TheLocalCompanysBlockHoldsTheYearsFigures) {
  Company* c = GetCompany(1);
  memset(c->incomeThisYear, 0, sizeof c->incomeThisYear);
  c->incomeThisYear[INCOME_TRAIN_REVENUE] = 300000.9;
  // Train revenue is 300000.9 + 99999.6 = 400000.5. Revenue adds the industry's 50000 for
  // 450000.5, and net income takes off 20000.5 for 430000. Only the quotient is cut first: 400000
  // / 1600 = 250.
  c->incomeThisYear[INCOME_TRAIN_REVENUE_OTHER] = 99999.6;  // with the above, 400000 once truncated
  c->incomeThisYear[INCOME_INDUSTRY] = 50000;
  c->incomeThisYear[INCOME_SALARIES] = -20000.5;
  c->loadDistanceThisYear = 1600;
  // The average speed is this sum divided by the load distance, so 1600 * 37 over 1600 gives 37.
  c->speedLoadDistanceThisYear = 1600 * 37;
  c->chairmanSalary = 25000;
  c->statisticHistory[0][STAT_CHAIRMAN_SALARY] = 22000;  // last year's
  c->chairmanRating = 32;                                // level (32 + 58) / 9
  c->lastBonus = 7000;
  c->managerCandidate1 = 5;
  c->managerCandidate2 = 17;
  gGameState.EconomicState = 3;
  Player* local = GetPlayer(LOCAL_PLAYER);
  local->holdings[ActivePlace(1)] = c->shares;

  const YearEndReport r = Build();
  EXPECT_EQ(r.valid, 1);
  EXPECT_EQ(r.year, YEAR);
  EXPECT_EQ(r.years, 9);  // twelve years played, nine shown
  EXPECT_EQ(r.companyId, 1);
  EXPECT_DOUBLE_EQ(r.revenue, 450000.5);
  EXPECT_DOUBLE_EQ(r.netIncome, 430000.0);
  EXPECT_EQ(r.ratingLevel, 10);
  EXPECT_DOUBLE_EQ(r.salary, 25000);
  EXPECT_DOUBLE_EQ(r.chairmanPayment, 7000);
  EXPECT_EQ(r.word, 4);
  EXPECT_EQ(r.economicState, 3);
  EXPECT_DOUBLE_EQ(r.loadDistance, 1600);
  EXPECT_DOUBLE_EQ(r.revenuePerDistance, 250.0);
  EXPECT_EQ(r.averageSpeed, 37);
  EXPECT_DOUBLE_EQ(r.salaryChange, 3000);
  EXPECT_EQ(r.candidates[0], 5);  // 1841 is odd
  EXPECT_EQ(r.candidates[1], 17);
  EXPECT_EQ(r.holdsAllShares, 1);
  // The bytes stand where a saved game keeps them.
  const u8* b = gGameState.YearEndReport;
  f64 quotient;
  // The quotient starts at byte 65, which is not aligned for an f64, so it is copied out rather
  // than read through a cast pointer.
  memcpy(&quotient, b + 65, sizeof quotient);
  EXPECT_DOUBLE_EQ(quotient, 250.0);
  EXPECT_EQ(b[56], 3);
  EXPECT_EQ(static_cast<i8>(b[83]), 5);
  EXPECT_EQ(b[85], 1);

  // Below one unit of distance the quotient is the sum itself; one share
  // short is not every share.
  c->loadDistanceThisYear = 0;
  local->holdings[ActivePlace(1)] = c->shares - 1;
  const YearEndReport small = Build();
  EXPECT_DOUBLE_EQ(small.revenuePerDistance, 400000.0);
  EXPECT_EQ(small.holdsAllShares, 0);
}

TEST_F(YearEndReportTest, CandidatesComeInOddYearsAndTheFoundingYearCountsFromTenThousand) {
  Company* c = GetCompany(1);
  c->managerCandidate1 = 5;
  c->managerCandidate2 = 17;
  c->chairmanSalary = 12500;
  c->statisticHistory[0][STAT_CHAIRMAN_SALARY] = 22000;
  // The change is this year's salary less last year's: 12500 - 22000 = -9500. In the founding year
  // 10000 takes the place of last year's figure, giving 2500. In the even year both candidates
  // read -1, although the company still holds 5 and 17.
  const struct {
    i32 year, foundingYear;
    i8 first, second;
    f64 change;
  } kCases[] = {
      {1841, 1830, 5, 17, -9500},
      {1841, 1841, 5, 17, 2500},
      {1842, 1830, -1, -1, 12500},  // last year's row (1841) is empty
  };
  for (const auto& k : kCases) {
    gGameState.Date.year = static_cast<u16>(k.year);
    c->foundingYear = k.foundingYear;
    // The cleared history is not restored, so the 1842 case has to stay last; the 1830 case before
    // it needs the 22000.
    if (k.year == 1842) memset(c->statisticHistory, 0, sizeof c->statisticHistory);
    const YearEndReport r = Build();
    EXPECT_EQ(r.candidates[0], k.first) << k.year;
    EXPECT_EQ(r.candidates[1], k.second) << k.year;
    EXPECT_DOUBLE_EQ(r.salaryChange, k.change) << k.year << " " << k.foundingYear;
  }
}

TEST_F(YearEndReportTest, WithoutALocalCompanyTheBlockStaysZero) {
  gLocalCompanyId = 0;
  gGameState.EconomicState = 2;
  SetIncomes(GetCompany(1), 900000, 800000);
  const YearEndReport r = Build();
  EXPECT_EQ(r.valid, 1);
  EXPECT_EQ(r.companyId, 0);
  EXPECT_EQ(r.candidates[0], -1);
  EXPECT_EQ(r.candidates[1], -1);
  const u8* b = gGameState.YearEndReport;
  for (size_t at = 16; at < 86; ++at) {
    // Bytes 52 and 56 hold the word and the economic state, which are filled in even without a
    // company, and 83 and 84 hold the two candidates, whose -1 is not a zero byte. The rest of the
    // block must be zero, although company 1 has income.
    if (at == 52 || at == 56 || at == 83 || at == 84) continue;
    EXPECT_EQ(b[at], 0) << "byte " << at;
  }
  EXPECT_EQ(r.word, 4);
  EXPECT_EQ(r.economicState, 2);
  EXPECT_EQ(r.companyCount, 3);  // the rankings are there all the same
}

TEST_F(YearEndReportTest, CompaniesRankByTruncatedValuesTiesInActiveOrder) {
  // 1 and 2 earn the same once truncated; 4 earns most but loses most.
  SetIncomes(GetCompany(1), 500000.3, 1000);
  SetIncomes(GetCompany(2), 500000.9, 2000);
  SetIncomes(GetCompany(4), 600000, -5000);
  GetCompany(1)->incomeHistory[0][INCOME_TRAIN_REVENUE] = 111000;  // 1840
  const YearEndReport r = Build();
  ASSERT_EQ(r.companyCount, 3);
  // Both revenues cut to 500000, so the order of the active companies decides. With ids 1 and 2, 3
  // - firstOfTied is the other one.
  const i32 firstOfTied = ActivePlace(1) < ActivePlace(2) ? 1 : 2;
  EXPECT_EQ(Ids(r.companyIds[0][0], r.companyIds[0][1], r.companyIds[0][2]),
            (std::vector<i32>{4, firstOfTied, 3 - firstOfTied}));
  EXPECT_EQ(Ids(r.companyIds[1][0], r.companyIds[1][1], r.companyIds[1][2]), (std::vector<i32>{2, 1, 4}));

  // New_Venture, founded this year: only this year's value.
  EXPECT_DOUBLE_EQ(r.companyValues[0][0][0], 600000);
  for (i32 k = 1; k < YEAR_END_HISTORY_YEARS; ++k) {
    EXPECT_DOUBLE_EQ(r.companyValues[0][0][k], YEAR_END_MISSING) << k;
    EXPECT_DOUBLE_EQ(r.companyValues[1][2][k], YEAR_END_MISSING) << k;
  }
  // Tester_Lines, founded 1830: every one of ten years is its own.
  const i32 place = firstOfTied == 1 ? 1 : 2;
  EXPECT_DOUBLE_EQ(r.companyValues[0][place][0], 500000.3);
  EXPECT_DOUBLE_EQ(r.companyValues[0][place][1], 111000);
  for (i32 k = 0; k < YEAR_END_HISTORY_YEARS; ++k)
    EXPECT_NE(r.companyValues[0][place][k], YEAR_END_MISSING) << k;
  EXPECT_DOUBLE_EQ(r.companyValues[1][1][0], 1000);
}

TEST_F(YearEndReportTest, PlayersRankByTruncatedNetWorth) {
  const struct {
    i32 id;
    f64 cash;
  } kWorth[] = {{1, 1000.4}, {4, 5000}, {5, 1000.9}, {6, 3000}, {7, 200}};
  ASSERT_EQ(gGameState.gActivePlayers.count, 5);
  for (const auto& w : kWorth) {
    Player* p = GetPlayer(w.id);
    // Without holdings the net worth is the cash alone. Players 1 and 5 both cut to 1000 and tie,
    // and 6 - firstOfTied names the other one.
    memset(p->holdings, 0, sizeof p->holdings);
    p->cash = w.cash;
    p->history[0] = {w.cash / 2, 10};
  }
  const YearEndReport r = Build();
  ASSERT_EQ(r.playerCount, 5);
  i32 place1 = -1, place5 = -1;
  for (i32 n = 0; n < 5; ++n) {
    if (gGameState.gActivePlayers.ids[n] == 1) place1 = n;
    if (gGameState.gActivePlayers.ids[n] == 5) place5 = n;
  }
  const i32 firstOfTied = place1 < place5 ? 1 : 5;
  EXPECT_EQ(Ids(r.playerIds[0], r.playerIds[1], r.playerIds[2], r.playerIds[3], r.playerIds[4]),
            (std::vector<i32>{4, 6, firstOfTied, 6 - firstOfTied, 7}));
  EXPECT_DOUBLE_EQ(r.playerWorth[0][0], 5000);
  // Last year's worth is the sum of both parts of the newest history row: 5000 / 2 + 10 = 2510.
  EXPECT_DOUBLE_EQ(r.playerWorth[0][1], 2510);  // last year's cash and stock
}

// A report event of the given text, fired by the report collection.
void AddReportEvent(const std::string& text) {
  // The event is put together in a scratch copy and enters the pool only once its condition has
  // compiled. The scratch event is released after the copy, since CopyEvent still reads from it.
  ScenarioEvent scratch;
  memset(static_cast<void*>(&scratch), 0, sizeof scratch);
  InitEvent(&scratch);
  scratch.trigger = TRIGGER_REPORT;
  SetEventText(&scratch, EVENT_TEXT_MESSAGE, text.c_str());
  char message[CONDITION_MESSAGE_BYTES];
  ASSERT_TRUE(CompileEventCondition(&scratch, "1", message, sizeof message)) << message;
  const int id = gScenarioEventPool->Add(nullptr);
  CopyEvent(GetScenarioEvent(id), &scratch);
  ReleaseEvent(&scratch);
}

TEST_F(YearEndReportTest, EventTextsStayWithinTheirBytes) {
  // Three messages of the longest a message keeps: about 6000 characters.
  for (char c : {'a', 'b', 'c'}) AddReportEvent(std::string(1999, c));
  const YearEndReport r = Build();
  const char* text = reinterpret_cast<const char*>(gGameState.YearEndReport) + 86;
  // Two messages of 1999 characters, each with its newline, fill bytes 0 to 3999. The third is cut
  // after 100 characters, so byte 4099 is the last one and a 'c'.
  EXPECT_EQ(strnlen(text, YEAR_END_EVENT_TEXT_BYTES), 4100u);
  EXPECT_NE(strstr(text, "aaa\nbbb"), nullptr);
  EXPECT_EQ(text[4099], 'c');
  // What follows the text is the rankings, untouched.
  EXPECT_EQ(r.companyCount, 3);
  EXPECT_EQ(r.playerCount, 5);
  // The sum is 7 in whatever order the three companies rank.
  EXPECT_EQ(r.companyIds[0][0] + r.companyIds[0][1] + r.companyIds[0][2], 1 + 2 + 4);
}

TEST(YearEndReportCheck, CountsThatIndexPastTheArraysAreRefused) {
  // The first case stands at every upper limit at once: 9 years, 36 companies and 32 players. The
  // refused cases go past one limit each or use a negative count. A record that is not valid
  // passes with any counts.
  const struct {
    i32 valid, years, companies, players;
    bool sound;
  } kCases[] = {
      {1, 9, 36, 32, true},  {1, 10, 3, 5, false}, {1, 9, 37, 5, false}, {1, 9, -1, 5, false},
      {1, 9, 3, 33, false},  {1, 9, 3, -2, false}, {0, 99, 99, 99, true},  // unbuilt: never read
  };
  for (const auto& k : kCases) {
    YearEndReport r;
    memset(&r, 0, sizeof r);
    r.valid = k.valid;
    r.years = k.years;
    r.companyCount = k.companies;
    r.playerCount = k.players;
    EXPECT_EQ(IsYearEndReportSound(r), k.sound) << k.years << " " << k.companies << " " << k.players;
  }
}

}  // namespace
