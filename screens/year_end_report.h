// The year-end report: the year's figures frozen at each year end into the
// game state's report bytes (and so saved with the game), for the book that
// shows them. The block keeps the bytes; the record is copied out and in.
#pragma once

#include "fvn_types.h"
#include "sim/game_state.h"

enum : i32 {
  YEAR_END_HISTORY_YEARS = 10,    // values stored per ranked row
  YEAR_END_MAX_YEARS = 9,         // N, the years the charts show
  YEAR_END_EVENT_TEXT_BYTES = 4101,
  YEAR_END_NO_CANDIDATE = -1,
  YEAR_END_REPORT_WORD = 4,       // the constant word the record carries
};

// A year before a company's founding.
constexpr f64 YEAR_END_MISSING = 12343.0;

struct FVN_PACKED YearEndReport {
  i32 valid;
  i32 year;
  i32 years;      // N = min(year - start year + 1, 9)
  i32 companyId;  // the local company, 0 none
  f64 revenue;
  f64 netIncome;
  i32 ratingLevel;
  f64 salary;            // company statistic 13 now
  f64 chairmanPayment;   // paid at this year end, 0 none
  i32 word;
  u8 economicState;
  f64 loadDistance;      // company statistic 9
  f64 revenuePerDistance;
  i16 averageSpeed;      // company statistic 11, truncated
  f64 salaryChange;
  i8 candidates[2];      // manager table rows, -1 none
  u8 holdsAllShares;
  char eventText[YEAR_END_EVENT_TEXT_BYTES];
  i32 companyCount;
  i32 companyIds[2][MAX_ACTIVE_COMPANIES];  // list 0 by revenue, 1 by net income
  f64 companyValues[2][MAX_ACTIVE_COMPANIES][YEAR_END_HISTORY_YEARS];  // [k]: year - k
  i32 playerCount;
  i32 playerIds[MAX_ACTIVE_PLAYERS];
  f64 playerWorth[MAX_ACTIVE_PLAYERS][YEAR_END_HISTORY_YEARS];
};
FVN_RECORD_SIZE(YearEndReport, YEAR_END_REPORT_BYTES);
FVN_FIELD_AT(YearEndReport, year, 4);
FVN_FIELD_AT(YearEndReport, years, 8);
FVN_FIELD_AT(YearEndReport, companyId, 12);
FVN_FIELD_AT(YearEndReport, revenue, 16);
FVN_FIELD_AT(YearEndReport, netIncome, 24);
FVN_FIELD_AT(YearEndReport, ratingLevel, 32);
FVN_FIELD_AT(YearEndReport, salary, 36);
FVN_FIELD_AT(YearEndReport, chairmanPayment, 44);
FVN_FIELD_AT(YearEndReport, word, 52);
FVN_FIELD_AT(YearEndReport, economicState, 56);
FVN_FIELD_AT(YearEndReport, loadDistance, 57);
FVN_FIELD_AT(YearEndReport, revenuePerDistance, 65);
FVN_FIELD_AT(YearEndReport, averageSpeed, 73);
FVN_FIELD_AT(YearEndReport, salaryChange, 75);
FVN_FIELD_AT(YearEndReport, candidates, 83);
FVN_FIELD_AT(YearEndReport, holdsAllShares, 85);
FVN_FIELD_AT(YearEndReport, eventText, 86);
FVN_FIELD_AT(YearEndReport, companyCount, 4187);
FVN_FIELD_AT(YearEndReport, companyIds, 4191);
FVN_FIELD_AT(YearEndReport, companyValues, 4479);
FVN_FIELD_AT(YearEndReport, playerCount, 10239);
FVN_FIELD_AT(YearEndReport, playerIds, 10243);
FVN_FIELD_AT(YearEndReport, playerWorth, 10371);

// The record held in a block's report bytes, and back.
YearEndReport ReadYearEndReport(const u8* bytes);
void WriteYearEndReport(const YearEndReport& report, u8* bytes);

// Whether a report read from a file can be used: its counts index the
// record's arrays. An unbuilt report always passes.
bool IsYearEndReportSound(const YearEndReport& report);

// The text of a goals page: the scenario's event reports, or the note that
// it reports none (text 4900), so that the page is never blank.
const char* GoalsPageText(const char* reports);

// BuildYearEndReport, which fills the bytes at a year end, is declared with
// the other screen services (screens/screen_services.h).
