// Runner lines for the generated map and the computer opponents: make a
// generated world, start computer-run companies on it and report, every
// month, what each company has built and the messages it posts.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scenario/editor_services.h"
#include "sim/ai_company.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_clock.h"
#include "sim/game_state.h"
#include "sim/message_history.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/station_improvements.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "tools/fvntool/world_script.h"
#include "world/city.h"
#include "world/city_growth.h"
#include "world/generated_map.h"
#include "world/world_create.h"
#include "world/world_pools.h"

namespace {

// Script lines that generate a world, put computer players on it, set game options, and report on
// or check the running game. Each handler parses its words first and returns false with an error
// when one is wrong; 'computer' and 'companies' also need a world to exist. Some lines only
// install hooks that the game calls later: 'companies monthly' stores the output stream in
// gReportOut for its month and message hooks, while 'invariants on' collects faults at month ends
// until 'invariants check' prints them. The entries at the end tie each script word to its
// handler.
FILE* gReportOut = nullptr;

// Reads the game clock at the moment of the call, so a report line carries the date it was written
// on. Padding keeps the width fixed: year 1905, month 3, day 7 gives 1905-03-07.
std::string Date() {
  char text[32];
  const GameDate d = gGameState.Date;
  snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// generate [SEED] W H CITIES: without a seed of its own, the run's --seed.
bool RunGenerate(ScriptLine* line, FILE* out) {
  // The run's seed is the default; a seed word on the line overwrites it below.
  long seed = gWorldRunOptions.seed, w, h, cities;
  if (!line->Expect(4, 5, nullptr)) return false;
  // Counts back from the end so the optional seed does not shift the other numbers. "generate 7
  // 200 200 5" has five words, so W is word 2; without the 7 there are four and W is word 1. The
  // word count must be checked first, or the subtraction could wrap.
  const size_t at = line->words.size() - 3;  // W
  if (at == 2 && !line->Number(1, 0, 0xffffffffL, &seed)) return false;
  if (at == 1 && !gWorldRunOptions.seedGiven) return line->Fail("no seed: give one, or run with --seed N");
  if (!line->Number(at, GENERATED_MIN_SIDE, WORLD_MAX_SIDE, &w) ||
      !line->Number(at + 1, GENERATED_MIN_SIDE, WORLD_MAX_SIDE, &h) ||
      !line->Number(at + 2, 1, GENERATED_MAX_CITIES, &cities))
    return false;
  // Reached only when every argument has passed, so a mistyped line leaves the current world
  // alone.
  PrepareHeadlessWorld();
  GeneratedMap map;
  if (!GenerateMap(static_cast<u32>(seed), static_cast<i32>(w), static_cast<i32>(h), static_cast<i32>(cities), &map))
    return line->Fail("the world was not made");
  fprintf(out, "generated %ldx%ld cities=%zu territory=%d\n", w, h, map.cities.size(), map.territory);
  for (i32 id : map.cities) {
    City* c = GetCity(id);
    i32 houses = 0, others = 0, weighted = 0;
    // The weighted count is filled because the call asks for it; only the other two are printed.
    TallyCityBuildings(c, &houses, &others, &weighted);
    fprintf(out, "  city %d %s at %d,%d size=%d houses=%d others=%d\n", c->id, c->name, c->centreX, c->centreY,
            c->sizeClass, houses, others);
  }
  return true;
}

// computer COUNT CASH [investors]: COUNT computer players, each chairing a
// new company with CASH; with "investors" each holds CASH itself and founds
// (and trades) on its own.
bool RunComputer(ScriptLine* line, FILE* out) {
  long count, cash;
  if (!line->Expect(3, 4, nullptr) || !line->Number(1, 1, 16, &count) || !line->Number(2, 10000, 1000000000L, &cash))
    return false;
  const bool investors = line->words.size() == 4;
  if (investors && line->words[3] != "investors") return line->Fail("computer COUNT CASH [investors]");
  if (!gPlayerPool || !gCompanyPool) return line->Fail("no world yet (use 'generate' or 'new' first)");
  for (long k = 0; k < count; ++k) {
    // Gives out personality rows in turn, starting at 1 so row 0 is never used, and wraps when
    // they run out. With a PERSONALITY_COUNT of 5, players 1 to 6 would get rows 1, 2, 3, 4, 1, 2.
    const i32 row = static_cast<i32>(1 + k % (PERSONALITY_COUNT - 1));
    char name[48];
    snprintf(name, sizeof name, "Computer %ld", k + 1);
    const int player = CreatePlayer(gPersonalities[row].portrait, name, "", row);
    // Stops at the first failure; players made in earlier rounds of the loop stay in the world.
    if (!player) return line->Fail("no player was made");
    Player* p = GetPlayer(player);
    p->human = 0;
    if (investors) {
      // Adds the difference, not CASH itself, so the player ends at exactly CASH whatever it was
      // created with. A player created with 50000 and a CASH of 200000 gets 150000 more.
      AddPlayerCashF64(p, static_cast<f64>(cash) - p->cash);
      fprintf(out, "computer player %d cash=%.0f\n", player, p->cash);
      continue;
    }
    snprintf(name, sizeof name, "Computer %ld Railway", k + 1);
    const int id = FoundCompany(player, -1, name, static_cast<f64>(cash));
    Company* company = GetCompany(id);
    if (!company) return line->Fail("no company was founded");
    // The same correction for a company, posted through the ledger: whatever founding left in the
    // cash account is brought up or down to CASH.
    PostLedger(company, ACCT_CASH, static_cast<f64>(cash) - company->accounts[ACCT_CASH]);
    fprintf(out, "computer player %d company %d %s cash=%.0f\n", player, id, company->name,
            company->accounts[ACCT_CASH]);
  }
  return true;
}

// options [difficulty=0..2] [market=0|1] [rules=all]: the game options a new
// game's setup would give (market: margin buying, short selling and the open
// market; rules=all: every rule flag on).
bool RunOptions(ScriptLine* line, FILE* out) {
  static const char* const kFields[] = {"difficulty", "market", "rules", nullptr};
  long difficulty, market;
  // The current settings are passed as defaults, so a field left out keeps its value.
  if (!line->Expect(1, 1, kFields) || !line->FieldNumber("difficulty", 0, 2, gGameState.DifficultyLevel, &difficulty) ||
      !line->FieldNumber("market", 0, 1, gGameState.OpenMarketOption, &market))
    return false;
  if (line->fields.count("rules")) {
    // Checked before anything is written, so a bad rules word leaves the options unchanged.
    if (line->fields["rules"] != "all") return line->Fail("rules takes 'all'");
    memset(gGameState.RuleFlags, 1, sizeof gGameState.RuleFlags);
  }
  gGameState.DifficultyLevel = static_cast<u8>(difficulty);
  // Both options follow from the difficulty: 0 turns easy production on, 2 turns demand pricing
  // on, and 1 turns both off. They are set again even when the line names no difficulty, from the
  // level already in force.
  gGameState.DemandPricingOption = difficulty > 1;
  gGameState.EasyProductionOption = difficulty == 0;
  // One value drives all three. Without a market field the default comes from OpenMarketOption
  // alone, so margin buying and short selling are brought into line with it.
  gGameState.MarginOption = gGameState.ShortOption = gGameState.OpenMarketOption = static_cast<u8>(market);
  fprintf(out, "options difficulty=%d market=%d\n", gGameState.DifficultyLevel, gGameState.OpenMarketOption);
  return true;
}

// tools 0|1: the editing tools of this machine, as the editor switches them
// (gToolsEnabled; not saved with the game).
bool RunTools(ScriptLine* line, FILE* out) {
  long on;
  if (!line->Expect(2, 3, nullptr) || !line->Number(1, 0, 1, &on)) return false;
  const bool option = line->words.size() == 3;
  if (option && line->words[2] != "option") return line->Fail("the third word can only be \"option\"");
  gToolsEnabled = static_cast<i32>(on);
  // "option" also sets the game's own editing-tools setting (saved); 0 clears both.
  if (option || !on) gGameState.ToolsOption = static_cast<i32>(on);
  fprintf(out, "tools %d\n", gToolsEnabled);
  return true;
}

// Shared by the 'companies' line and the monthly report, so both print the same format.
void PrintCompanies(FILE* out) {
  for (i32 i = 0; i < CountActiveCompanies(); ++i) {
    const Company* c = GetActiveCompany(i);
    if (!c) continue;
    // The line count is read from aiState2, which runs one ahead of it: 4 prints as 3 lines, while
    // 0 and 1 both print as none.
    const i32 lines = c->aiState2 > 1 ? c->aiState2 - 1 : 0;
    fprintf(out, "%s company %d %s stations=%d track=%d lines=%d cash=%.0f trains=%d chairman=%d\n", Date().c_str(),
            c->id, c->name, c->stationCount, c->trackCells, lines, c->accounts[ACCT_CASH], c->trainCount, c->chairman);
  }
}

// Each company's stations: size class and improvement bits.
void PrintCompanyStations(FILE* out) {
  for (i32 i = 0; i < CountActiveCompanies(); ++i) {
    const Company* c = GetActiveCompany(i);
    if (!c) continue;
    // Stations are asked for by position counting from 1, unlike the companies, which count from
    // 0.
    for (i32 n = 1; n <= c->stationCount; ++n) {
      const Station* s = GetStation(GetNthCompanyStation(c, n));
      if (!s) continue;
      std::string codes;
      // Bit n of improvements stands for row n of the type table. A value of 5 has bits 0 and 2
      // set, so the codes of rows 0 and 2 are printed with a comma between them.
      for (i32 bit = 0; bit < kStationImprovementTypeCount; ++bit)
        if (s->improvements & (1 << bit)) {
          if (!codes.empty()) codes += ',';
          codes += gStationImprovementTypes[bit].code;
        }
      fprintf(out, "  station %d company=%d size=%d improvements=%s\n", s->id, c->id, s->sizeClass, codes.c_str());
    }
  }
}

// The month hook passes no arguments, so the stream has to come from gReportOut.
void ReportMonth() {
  if (gReportOut) PrintCompanies(gReportOut);
}

void ReportMessage(const CompanyMessage& m) {
  if (!gReportOut) return;
  char text[COMPANY_MESSAGE_TEXT_BYTES] = {};
  snprintf(text, sizeof text, "%s", m.text);
  fprintf(gReportOut, "%s message kind=%d company=%d %s\n", Date().c_str(), m.kind, m.company, text);
}

// companies [monthly|off]
bool RunCompanies(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 2, nullptr)) return false;
  if (!gCompanyPool) return line->Fail("no world yet (use 'generate' or 'new' first)");
  if (line->words.size() == 1) {
    PrintCompanies(out);
    PrintCompanyStations(out);
    return true;
  }
  if (line->words[1] != "monthly" && line->words[1] != "off") return line->Fail("companies takes 'monthly' or 'off'");
  const bool on = line->words[1] == "monthly";
  // The stream is kept after this line returns and must stay open while monthly reporting is on.
  // The stream and both hooks are set and cleared together.
  gReportOut = on ? out : nullptr;
  gScriptMonthReport = on ? ReportMonth : nullptr;
  gCompanyMessageObserver = on ? ReportMessage : nullptr;
  return true;
}

// The economy's standing rules, checked at every month end while on: no
// turn's company is left set, every holding is whole blocks, and no stop
// names a station that was removed or whose record was freed.
void (*gChainedMonthEnd)() = nullptr;
// Filled by Fault and emptied only by 'invariants on', so faults outlive both 'check' and 'off'.
std::vector<std::string> gInvariantFaults;
i32 gInvariantMonths = 0;

// Keeps the first 50 faults, so a rule broken every month cannot grow the list without end. The
// date in front tells when each was found.
void Fault(const std::string& text) {
  if (gInvariantFaults.size() < 50) gInvariantFaults.push_back(Date() + " " + text);
}

// Trains, their stops, and the stops at a station of another company.
void CheckStandingRules(i32* trains, i32* stops, i32* foreign) {
  *trains = *stops = *foreign = 0;
  // Outside a computer company's turn this id must be 0.
  if (gAiCompanyId != 0) Fault("the turn's company is still " + std::to_string(gAiCompanyId));
  // The player index runs until the lookup gives null. A holding of 3000 passes and one of 2500 is
  // a fault.
  for (i32 n = 0; const Player* p = GetPlayerByIndex(n); ++n)
    for (i32 i = 0; i < 36; ++i)
      if (p->holdings[i] % 1000 != 0)
        Fault("player " + std::to_string(p->id) + " holds " + std::to_string(p->holdings[i]) + " of column " +
              std::to_string(i));
  for (i32 n = 0; const Train* t = GetTrainByIndex(n); ++n) {
    ++*trains;
    for (i32 i = 0; i < t->stopCount; ++i) {
      const i32 id = GetStopStation(t, i);
      // A stop with station id 0 names no station and is left out of the count.
      if (!id) continue;
      ++*stops;
      const Station* s = GetStation(id);
      // A null lookup means the record was freed; a record with its removed flag set still exists
      // but may not be a stop. A live station of another company is no fault and is only counted
      // as foreign.
      if (!s || s->removed)
        Fault("train " + std::to_string(t->id) + " stop " + std::to_string(i) + " names " +
              (s ? "removed" : "freed") + " station " + std::to_string(id));
      else if (s->owner != t->company)
        ++*foreign;
    }
  }
}

// Calls the observer that was installed before this one, then runs the check. The counts are
// dropped here; only new faults and the month count are kept.
void CheckAtMonthEnd() {
  if (gChainedMonthEnd) gChainedMonthEnd();
  ++gInvariantMonths;
  i32 trains, stops, foreign;
  CheckStandingRules(&trains, &stops, &foreign);
}

// invariants on|check|off
bool RunInvariants(ScriptLine* line, FILE* out) {
  if (!line->Expect(2, 2, nullptr)) return false;
  const std::string& what = line->words[1];
  if (what == "on") {
    // The test matters when 'on' is given twice: without it the hook would be chained to itself
    // and call itself forever at the next month end.
    if (gMonthEndObserver != CheckAtMonthEnd) gChainedMonthEnd = gMonthEndObserver;
    gMonthEndObserver = CheckAtMonthEnd;
    gInvariantFaults.clear();
    gInvariantMonths = 0;
    return true;
  }
  if (what == "off") {
    // Unhooks only while this check is the installed observer, so one installed later is not
    // thrown out.
    if (gMonthEndObserver == CheckAtMonthEnd) gMonthEndObserver = gChainedMonthEnd;
    return true;
  }
  if (what != "check") return line->Fail("invariants on|check|off");
  i32 trains, stops, foreign;
  // Checks the present state as well, so 'check' works without a month end or an earlier 'on'.
  // What it finds joins the faults already gathered.
  CheckStandingRules(&trains, &stops, &foreign);
  if (!gInvariantFaults.empty()) {
    for (const std::string& fault : gInvariantFaults) fprintf(out, "invariant fault: %s\n", fault.c_str());
    return line->Fail(std::to_string(gInvariantFaults.size()) + " faults");
  }
  fprintf(out, "invariants ok months=%d trains=%d stops=%d foreign=%d\n", gInvariantMonths, trains, stops, foreign);
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(generate,
                  "generate [SEED] W H CITIES   a generated world (land, cities, a free territory) from the seed, "
                  "else the run's --seed; prints its cities",
                  RunGenerate);
WORLD_SCRIPT_LINE(computer,
                  "computer COUNT CASH [investors]   computer players, each chairing a new company with CASH "
                  "(investors: each holding CASH and founding on its own)",
                  RunComputer);
WORLD_SCRIPT_LINE(invariants,
                  "invariants on|check|off   at every month end: no turn's company left set, holdings in whole "
                  "blocks, no stop at a removed or freed station",
                  RunInvariants);
WORLD_SCRIPT_LINE(tools, "tools 0|1 [option]    the editing tools of this machine off or on (not saved); option: also the game's saved setting", RunTools);
WORLD_SCRIPT_LINE(options, "options [difficulty=0..2] [market=0|1] [rules=all]   the new game's options", RunOptions);
WORLD_SCRIPT_LINE(companies,
                  "companies [monthly|off]   each company's stations, track cells, lines and cash, and its stations' "
                  "sizes and improvements (monthly: the first line at every month end, with the messages companies post)",
                  RunCompanies);
