// The condition language on a small real world: the edge cases of the
// evaluation as a table of values and refusals, the arithmetic's mends, raw
// token arrays from files, messages within their buffers, every keyword on a
// world of known values, the class operators, and compiling (the needs and
// scope flags, the dry run and its draws).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/random.h"
#include "scenario/condition.h"
#include "scenario/events.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/territory_rights.h"
#include "small_world.h"
#include "support/sample_texts.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/terrain.h"
#include "world/territory.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Carries one evaluation's result out of the helper below. On success text is 0 and message stays
// empty; on a refusal both describe it, and value is no result.
struct Outcome {
  bool ok = false;
  i32 value = 0;
  i32 text = 0;  // the refusal's text number
  std::string message;
};

// Tokenizes and evaluates a condition as an event of the trigger does, for
// company c, player l and territory t.
Outcome Evaluate(const char* condition, i32 c = 0, i32 l = 0, i32 t = 0, i32 trigger = TRIGGER_MONTH_END_LAST,
                 i32 capacity = CONDITION_MESSAGE_BYTES) {
  ScenarioEvent event;
  // The whole record is zeroed before InitEvent, since the event lives on the stack and would
  // otherwise start with stray bytes. The trigger is set last, so that the initialisation cannot
  // replace it.
  memset(static_cast<void*>(&event), 0, sizeof event);
  InitEvent(&event);
  event.trigger = trigger;
  // The buffer starts full of 'x' rather than zeros, so an untouched buffer does not pass for an
  // empty message. A refusal has to write its own terminator, because the message is read as a C
  // string below.
  std::vector<char> message(static_cast<size_t>(capacity), 'x');
  std::vector<i32> ids, values;
  Outcome r;
  // ids and values run in parallel, one value for each token id. The && stops at a failed
  // tokenizing, so evaluation sees only a complete token list, and both steps report through the
  // same buffer and gConditionFailureText.
  r.ok = TokenizeCondition(condition, &ids, &values, message.data(), capacity) &&
         EvaluateCondition(&event, static_cast<i32>(ids.size()), ids.data(), values.data(), c, l, t, message.data(),
                           capacity, &r.value);
  // The global failure number is copied only after a refusal. A success reports 0 whatever an
  // earlier refusal left there.
  r.text = r.ok ? 0 : gConditionFailureText;
  if (!r.ok) r.message = message.data();
  // The message has been copied into the Outcome by now, so nothing returned depends on the event
  // or on the local buffer.
  ReleaseEvent(&event);
  return r;
}

// A small world on 1886-01-01: three players (the first human), each chairing
// the company of his number, and two territories.
class Conditions : public ::testing::Test {
 protected:
  // The sample texts are loaded once for the whole suite. The tests that compare the wording of
  // refusals depend on them.
  static void SetUpTestSuite() { LoadSampleTexts(); }
  static void TearDownTestSuite() { UnloadSampleTexts(); }
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = 16, .height = 8, .players = 3, .companies = 3, .trainsPerCompany = 0});
    // The date is set after the world is built. Tests rely on it by number: GameYear is 1886 and
    // GameYearMonth 188601.
    SetGameDate(PackGameDate(1886, 1, 1, 0, 0));
    // Territory numbers come from the pool and 0 means none was made, hence the assertion below.
    // Tests use t1 and t2 instead of fixed numbers, also when they put conditions together as
    // text.
    t1 = CreateTerritory();
    t2 = CreateTerritory();
    ASSERT_TRUE(t1 && t2);
    // Founded in the current year, a company has no last year to report, so its last-year keyword
    // reads 0. A test that wants history to be read must set an earlier year.
    for (i32 c : world.companies) GetCompany(c)->foundingYear = 1886;
  }
  void TearDown() override { EndSmallWorldGame(); }
  // C and P give the records, c and p below give the ids that conditions and scopes take. k is a
  // position in the builder's lists, counted from 0, and not an id.
  Company* C(i32 k) { return GetCompany(world.companies[static_cast<size_t>(k)]); }
  Player* P(i32 k) { return GetPlayer(world.players[static_cast<size_t>(k)]); }
  i32 c(i32 k) { return world.companies[static_cast<size_t>(k)]; }
  i32 p(i32 k) { return world.players[static_cast<size_t>(k)]; }
  SmallWorld world;
  i32 t1 = 0, t2 = 0;
};

// Runs each condition with no company, player or territory in scope, so the results come from the
// grammar and the arithmetic. A row expects either a value or a refusal number, never both.
TEST_F(Conditions, EdgeCasesEvaluateToTheirValuesOrRefuseWithTheirTexts) {
  struct Case {
    const char* condition;
    i32 value;
    i32 text;  // 0: evaluates to value
  };
  // Operators of equal rank go left to right: 5 - 3 - 1 is 2 - 1 = 1. OR and AND share a rank, so
  // 1 OR 0 AND 0 is (1 OR 0) AND 0 = 0, and only parentheses make it 1. Division drops the
  // fraction toward zero, -7 / 2 = -3, and a zero divisor leaves the left side, 7 / 0 = 7. An
  // unknown word has a separate text when nothing stands before it.
  const Case cases[] = {
      {"GameYear>=1886", 1, 0},
      {"gameyear >= 1886", 1, 0},
      {"GameYear>1886", 0, 0},
      {"5 - 3 - 1", 1, 0},
      {"2 + 3 * 4", 14, 0},
      {"(2 + 3) * 4", 20, 0},
      {"-5 < 3", 1, 0},
      {"3 > -5", 1, 0},
      {"5 - - 3", 0, TEXT_MISSING_OPERAND},
      {"7 / 0", 7, 0},
      {"-7 / 2", -3, 0},
      {"1 OR 0 AND 0", 0, 0},
      {"1 OR (0 AND 0)", 1, 0},
      {"1 = 1 and 2 > 1", 1, 0},
      {"GameExistsCompanyId", 0, TEXT_MISSING_PARAMETER},
      {"GameExistsCompanyId(CompanyId)", 0, TEXT_MISSING_PARAMETER},
      {"GameExistsCompanyId(1", 0, TEXT_MISSING_PARAMETER},
      {"GameExistsCompanyId(1)", 1, 0},
      {"", 0, TEXT_NO_SINGLE_VALUE},
      {"()", 0, TEXT_EMPTY_GROUP},
      {"(1", 0, TEXT_OPEN_WITHOUT_CLOSE},
      {"1)", 0, TEXT_CLOSE_WITHOUT_OPEN},
      {"1 2", 0, TEXT_NO_SINGLE_VALUE},
      {"((3))", 3, 0},
      {"0x1F = 31", 1, 0},
      {"3!=4", 1, 0},
      {"3 =! 4", 0, TEXT_UNKNOWN_WORD},
      {"Unknown > 1", 0, TEXT_UNKNOWN_FIRST_WORD},
      {"1 + 1", 2, 0},
      {"1 +", 0, TEXT_MISSING_OPERAND},
      {"* 2", 0, TEXT_MISSING_OPERAND},
      {"IsHighestInClass", 0, TEXT_MISPLACED_CLASS},
      {"(IsLowestInClass)", 0, TEXT_MISPLACED_CLASS},
      {"True(IsHighestInClass)", 0, TEXT_CLASS_WITHOUT_SCOPE},
      {"CompanyCash(IsHighestInClass)", 0, TEXT_NOTHING_TO_COMPARE},
      {"xface", 64206, 0},
      {"constant", 0, 0},
      // The arithmetic wraps in 32 bits, and the one quotient that does not fit stays.
      {"2147483647 + 1", INT_MIN, 0},
      {"65536 * 65536", 0, 0},
      {"0 - 2147483647 - 2", INT_MAX, 0},
      {"(0 - 2147483647 - 1) / (0 - 1)", INT_MIN, 0},
      {"-2147483648 < 0", 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.condition);
    const Outcome r = Evaluate(k.condition);
    // A text of 0 in the table means success, so this one comparison catches both an unexpected
    // refusal and a condition that should have been refused.
    EXPECT_EQ(r.ok, k.text == 0);
    if (k.text) {
      EXPECT_EQ(r.text, k.text);
      EXPECT_FALSE(r.message.empty());  // the sample texts give every refusal words
    } else {
      EXPECT_EQ(r.value, k.value);
    }
  }
  // The parameter groups go at level 1 and the outer parentheses at level 2.
  const Outcome parsed = Evaluate(
      ("TerritoryConnectedToCity(96) and TerritoryId=" + std::to_string(t2) +
       " and (TerritoryConnectedToCity(9))=FALSE and GameYear<=1886")
          .c_str(),
      0, 0, t2);
  // The terms are joined by and, and the first is already 0, so the value tells nothing about the
  // later ones. That evaluation succeeds is what shows both kinds of nesting being parsed.
  EXPECT_TRUE(parsed.ok) << parsed.message;
  EXPECT_EQ(parsed.value, 0);  // no city 96 is reached
}

// Checks the wording of refusals, which quote words of the condition, and then the two limits on
// length: that of the quoted words and that of the caller's buffer.
TEST_F(Conditions, RefusalsNameTheirWordsWithinTheBuffer) {
  EXPECT_EQ(Evaluate("3 =! 4").message, "The condition does not know the word '=!' after '3'.");
  // The message names '*' and not '+', although '+' comes first and lacks a value too.
  // Multiplication binds tighter, as 2 + 3 * 4 = 14 shows, and is the one reported.
  EXPECT_EQ(Evaluate("+ *").message, "'*' lacks a value on one of its sides.");
  EXPECT_EQ(Evaluate("GameYear(IsHighestInClass)").message,
            "'GameYear' belongs to no company, player or territory, so 'IsHighestInClass' has nothing to compare it "
            "with.");
  // The words before an unknown one run together, cut at 4999 characters;
  // the message is cut to its buffer.
  std::string condition;
  // The 6000 ones take 12000 characters with their spaces but 6000 when run together, which is
  // still past the limit of 4999.
  for (int k = 0; k < 6000; ++k) condition += "1 ";
  condition += "Unknown";
  // 10000 bytes leave room for the 4999 quoted characters and the sentence around them, so only
  // the limit on the quoted words can cut here.
  const Outcome wide = Evaluate(condition.c_str(), 0, 0, 0, TRIGGER_MONTH_END_LAST, 10000);
  EXPECT_EQ(wide.text, TEXT_UNKNOWN_WORD);
  // The quotes on both sides make the search exact: a run of 4998 or 5000 ones would not match.
  EXPECT_NE(wide.message.find("after '" + std::string(4999, '1') + "'"), std::string::npos);
  const Outcome narrow = Evaluate(condition.c_str(), 0, 0, 0, TRIGGER_MONTH_END_LAST, 100);
  // A buffer of 100 bytes holds 99 characters and the terminator, so the cut message fills it
  // completely.
  EXPECT_EQ(narrow.message.size(), 99u);
}

// Feeds token arrays straight to the evaluator, as a file would supply them, without the tokenizer
// that would otherwise keep the ids in range.
TEST_F(Conditions, RawTokenArraysRefuseIdsOutsideTheTableAndSurviveDeepNesting) {
  struct Raw {
    std::vector<i32> ids, values;
    i32 value, text;
  };
  // Ids beyond either end of the table, 118 and -1, must end in an ordinary refusal. In the third
  // row the constants 40 and 2 take their numbers from values, while the 0 beside the plus is just
  // a filler that keeps the arrays parallel.
  const Raw raws[] = {
      {{TOKEN_CONSTANT, 118, TOKEN_CONSTANT}, {1, 0, 2}, 0, TEXT_NO_SINGLE_VALUE},
      {{-1}, {0}, 0, TEXT_NO_SINGLE_VALUE},
      {{TOKEN_CONSTANT, TOKEN_PLUS, TOKEN_CONSTANT}, {40, 0, 2}, 42, 0},
      {{TOKEN_CONSTANT}, {-7}, -7, 0},
      // A constant's value read from a file is its own; a keyword's is not.
      {{9}, {12345}, 1886, 0},
  };
  for (const Raw& r : raws) {
    // Works on copies, so the table rows stay as written whatever the evaluation does with its
    // arrays.
    std::vector<i32> ids = r.ids, values = r.values;
    char message[CONDITION_MESSAGE_BYTES];
    i32 value = 0;
    // No event is passed; the evaluator has to accept a null one for token lists like these.
    const int ok = EvaluateCondition(nullptr, static_cast<i32>(ids.size()), ids.data(), values.data(), 0, 0, 0, message,
                                     sizeof message, &value);
    EXPECT_EQ(ok, r.text == 0);
    if (ok) {
      EXPECT_EQ(value, r.value);
    } else {
      EXPECT_EQ(gConditionFailureText, r.text);
    }
  }
  // Five thousand groups deep: they are reduced without the program's stack.
  std::vector<i32> ids(5000, TOKEN_OPEN), values(10001, 0);
  // The list is 5000 opening tokens, one constant and 5000 closing ones, 10001 in all. The
  // constant therefore sits at index 5000, which is where its value 9 is stored below.
  ids.push_back(TOKEN_CONSTANT);
  ids.insert(ids.end(), 5000, TOKEN_CLOSE);
  values[5000] = 9;
  char message[CONDITION_MESSAGE_BYTES];
  i32 value = 0;
  ASSERT_TRUE(EvaluateCondition(nullptr, static_cast<i32>(ids.size()), ids.data(), values.data(), 0, 0, 0, message,
                                sizeof message, &value));
  EXPECT_EQ(value, 9);
  // One closing token more than there are opening ones. A value is added with it, because the
  // evaluator reads both arrays by the one count it is given.
  ids.push_back(TOKEN_CLOSE);
  values.push_back(0);
  EXPECT_FALSE(EvaluateCondition(nullptr, static_cast<i32>(ids.size()), ids.data(), values.data(), 0, 0, 0, message,
                                 sizeof message, &value));
  EXPECT_EQ(gConditionFailureText, TEXT_CLOSE_WITHOUT_OPEN);
}

// A draw from the game's generator must happen alike on every machine, so the test counts draws
// for a shared trigger and requires the seed to stay untouched for briefings and reports.
TEST_F(Conditions, RandomDrawsFromTheGameGeneratorExceptInBriefingsReportsAndLocalEvents) {
  SetRandomSeed(77);
  const u32 draws = gRandomDrawCount;
  const Outcome shared = Evaluate("Random1To10000");
  EXPECT_EQ(gRandomDrawCount, draws + 1);
  EXPECT_GE(shared.value, 1);
  EXPECT_LE(shared.value, 10000);
  // Seeding again with the same number puts the generator back, so the next evaluation has to give
  // the same value as the first.
  SetRandomSeed(77);
  EXPECT_EQ(Evaluate("Random1To10000").value, shared.value);  // the same draw on every machine
  for (i32 trigger : {TRIGGER_BRIEFING, TRIGGER_REPORT}) {
    SetRandomSeed(77);
    // The condition only asks for a value above 0, since a draw made outside the game's generator
    // cannot be foretold from the seed 77.
    const Outcome local = Evaluate("Random1To10000 > 0", 0, 0, 0, trigger);
    EXPECT_EQ(local.value, 1);
    EXPECT_EQ(GetRandomSeed(), 77u) << trigger;
  }
}

// Fills the world with values that mostly differ from one another, so a keyword that reads a
// neighbouring field gives a wrong number. The table further down then reads them back, each row
// with the scope its keyword needs.
TEST_F(Conditions, EveryKeywordReadsTheWorld) {
  GameState& g = gGameState;
  // The start lies 37 years before the fixture's 1886, which is the elapsed time the table
  // expects.
  g.StartDate = PackGameDate(1849, 1, 1, 0, 0);
  g.EconomicState = 3;
  g.LoadsHauledThisYear = 11, g.LoadsHauledLifetime = 22;
  g.TrackCells = 33, g.SingleTrackCells = 20, g.DoubleTrackCells = 13, g.ElectricTrackCells = 5;
  const i32 variables[4] = {7, -8, 9, 10};
  memcpy(g.GameVariables, variables, sizeof variables);

  Company* c1 = C(0);
  // Fractions are cut, not rounded: 1234567.9 reads as 1234567. Total assets add the industries
  // before the cut, 1234567.9 + 250000 = 1484567.9, giving 1484567. Bonds and equity are stored
  // negative and read as positive debt and book value.
  c1->accounts[ACCT_CASH] = 1234567.9;
  c1->accounts[ACCT_BONDS] = -500000;
  c1->accounts[ACCT_INDUSTRIES] = 250000;
  c1->accounts[ACCT_EQUITY] = -900000;
  // Revenue is 1000 + 500 = 1500, and net income takes off the overhead, 1500 - 200.5 = 1299.5,
  // cut to 1299. The lifetime figures follow the same sums: 9700 and 8700.
  c1->incomeThisYear[INCOME_TRAIN_REVENUE] = 1000;
  c1->incomeThisYear[INCOME_INDUSTRY] = 500;
  c1->incomeThisYear[INCOME_OVERHEAD] = -200.5;
  c1->incomeLifetime[INCOME_TRAIN_REVENUE] = 9000;
  c1->incomeLifetime[INCOME_INDUSTRY] = 700;
  c1->incomeLifetime[INCOME_OVERHEAD] = -1000;
  c1->incomeHistory[0][INCOME_INDUSTRY] = 4321;  // last year
  c1->incomeHistory[1][INCOME_INDUSTRY] = 99;    // the year before
  // Overrides the fixture's 1886, so that this company has a last year and its history is read.
  // The second company keeps 1886 and reads 0.
  c1->foundingYear = 1880;
  c1->loadsThisYear = 12, c1->loadsLifetime = 120;
  c1->trackCells = 40, c1->singleTrackCells = 30, c1->doubleTrackCells = 10, c1->electricTrackCells = 4;
  const i32 companyVariables[4] = {1, 2, 3, -4};
  memcpy(c1->variables, companyVariables, sizeof companyVariables);
  // Average speed is the second sum divided by the first: 705 / 10 = 70 after the cut. The
  // lifetime distance of 0 must not divide; the result is then the 900 itself.
  c1->loadDistanceThisYear = 10, c1->speedLoadDistanceThisYear = 705;
  c1->loadDistanceLifetime = 0, c1->speedLoadDistanceLifetime = 900;
  c1->trackCellsRemaining = 55;
  CompanyTerritoryBlock& b1 = c1->territories[t1];
  // Two of the rights are given here and none in the other territory. Train and building access
  // thus read 1, track and station access 0, and the keyword for any access tells the two
  // territories apart.
  b1.rights = 1 | 4;
  b1.goodwill = 4000;
  b1.trackCells = 6, b1.loadsToThisYear = 3, b1.loadsToLifetime = 9;
  // Loads between two territories are the sum of both directions, 4 + 5 = 9, while the keywords
  // for a single direction read one of the two.
  b1.loadsToFrom[t2] = 4, b1.loadsFromTo[t2] = 5;
  // The company's total for a cargo type adds up its territories: 7 here and 3 in the other give
  // 10 this year, and 8 + 6 = 14 over its lifetime.
  b1.loadsToByCargoThisYear[2] = 7, b1.loadsToByCargoLifetime[2] = 8;
  b1.loadsFromByCargoThisYear[2] = 1, b1.loadsFromByCargoLifetime[2] = 2;
  c1->territories[t2].loadsToByCargoThisYear[2] = 3;
  c1->territories[t2].loadsToByCargoLifetime[2] = 6;
  // Cash below zero counts as debt on top of the bonds: 300000.4 + 200000 reads as 500000. It does
  // not lower the total assets below 0.
  C(1)->accounts[ACCT_CASH] = -300000.4;
  C(1)->accounts[ACCT_BONDS] = -200000;
  // Too large for 32 bits, this reads as INT_MIN even though it is positive. The player's -3e9
  // further down gives the same.
  C(2)->accounts[ACCT_CASH] = 5e9;

  P(0)->cash = 4321.7;
  const i32 playerVariables[4] = {21, 22, 23, 24};
  memcpy(P(0)->variables, playerVariables, sizeof playerVariables);
  P(2)->cash = -3e9;
  // The chair is recorded on both sides, in the player and in the company. Both are cleared, so
  // the world stays consistent and this player controls nothing.
  P(2)->chairedCompany = 0;
  C(2)->chairman = 0;

  Territory* territory = GetTerritory(t1);
  territory->trackPieces = 300;
  territory->loadsSinceClear = static_cast<i16>(40000);  // read as unsigned
  territory->loadsTotal = 123456;
  const i32 counters[4] = {11, 12, 13, 14};
  memcpy(territory->gameCounters, counters, sizeof counters);
  // The west half is territory 1, the east half territory 2, all water.
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      GetMapCell(x, y)->territory = static_cast<u8>(x < 8 ? t1 : t2);
      if (x >= 8) PaintTerrain(x, y, 1, 1, TERRAIN_WATER, 0, 1, 0, 1);
    }
  // Three stations, two visited, one of them taken off the map.
  i32 stations[3];
  for (i32 k = 0; k < 3; ++k) {
    // The pool hands out the number, and the record has to be told its own id before anything
    // looks it up by that.
    stations[k] = gStationPool->Add(nullptr);
    GetStation(stations[k])->id = stations[k];
    GetStation(stations[k])->visited = k < 2;
  }
  // Still marked as visited but off the map, this station must not be counted, so of the two
  // visited ones NumberOfStationsVisited gives 1.
  GetStation(stations[1])->removed = 1;
  // The flag is added with |= to keep the other bits of the piece. Three pieces are marked, hence
  // 3 visited track cells in the table.
  for (i32 k = 0; k < 3; ++k) GetTrackPiece(world.trackPieces[static_cast<size_t>(k)])->flags |= TRACK_TRAVELLED;

  // These expectations come from the game's own functions, called once the accounts and rights are
  // filled in. An earlier call could see a different world than the keywords do. The goodwill
  // keywords show a hundredth of the figure.
  const i32 goodwill = GetCompanyGoodwill(c1, 0), territoryGoodwill = GetCompanyGoodwill(c1, t1);
  const i32 stockValue = static_cast<i32>(GetStockHoldingsValue(P(0), 0));
  const i32 netWorth = static_cast<i32>(GetPlayerNetWorth(P(0)));
  const std::string s1 = std::to_string(stations[0]), s2 = std::to_string(stations[2]);
  const std::string tp1 = std::to_string(t1), tp2 = std::to_string(t2);
  // These are ids for the scope columns, unlike c1 above, which points to the record.
  const i32 C1 = c(0), L1 = p(0), T1 = t1;
  // The columns c, l and t are the company, player and territory in scope, with 0 for none.
  struct Case {
    std::string condition;
    i32 c, l, t, value;
  };
  const Case cases[] = {
      {"True", 0, 0, 0, 1},
      {"False", 0, 0, 0, 0},
      {"GameNumPlayers", 0, 0, 0, 3},
      {"GameNumCompanies", 0, 0, 0, 3},
      {"GameExistsPlayerId(" + std::to_string(p(1)) + ")", 0, 0, 0, 1},
      {"GameExistsPlayerId(99)", 0, 0, 0, 0},
      {"GameYearsElapsedSinceStart", 0, 0, 0, 37},
      {"GameStartYear", 0, 0, 0, 1849},
      {"GameYear", 0, 0, 0, 1886},
      {"GameMonth", 0, 0, 0, 1},
      {"GameYearMonth", 0, 0, 0, 188601},
      {"GameEconomicState", 0, 0, 0, 3},
      {"GameLoadsHauledThisYear", 0, 0, 0, 11},
      {"GameLoadsHauledLifetime", 0, 0, 0, 22},
      {"GameTrackCells", 0, 0, 0, 33},
      {"GameSingleTrackCells", 0, 0, 0, 20},
      {"GameDoubleTrackCells", 0, 0, 0, 13},
      {"GameElectricTrackCells", 0, 0, 0, 5},
      {"GameVariable2", 0, 0, 0, -8},
      {"GameVariable4", 0, 0, 0, 10},
      {"CompanyCash", C1, 0, 0, 1234567},
      {"CompanyCash", c(1), 0, 0, -300000},
      {"CompanyCash", c(2), 0, 0, INT_MIN},  // beyond 32 bits
      {"CompanyDebt", C1, 0, 0, 500000},
      {"CompanyDebt", c(1), 0, 0, 500000},
      {"CompanyTotalAssets", C1, 0, 0, 1484567},
      {"CompanyTotalAssets", c(1), 0, 0, 0},
      {"CompanyBookValue", C1, 0, 0, 900000},
      {"CompanyRevenueThisYear", C1, 0, 0, 1500},
      {"CompanyRevenueLifetime", C1, 0, 0, 9700},
      {"CompanyNetIncomeThisYear", C1, 0, 0, 1299},
      {"CompanyNetIncomeLifetime", C1, 0, 0, 8700},
      {"CompanyIndustryProfitsThisYear", C1, 0, 0, 4321},
      {"CompanyIndustryProfitsLastYear", C1, 0, 0, 4321},
      {"CompanyIndustryProfitsLastYear", c(1), 0, 0, 0},  // founded this year
      {"CompanyIndustryProfitsLifetime", C1, 0, 0, 700},
      {"CompanyIndustryInvestments", C1, 0, 0, 250000},
      {"CompanyLoadsHauledThisYear", C1, 0, 0, 12},
      {"CompanyLoadsHauledLifetime", C1, 0, 0, 120},
      {"CompanyTrackCells", C1, 0, 0, 40},
      {"CompanySingleTrackCells", C1, 0, 0, 30},
      {"CompanyDoubleTrackCells", C1, 0, 0, 10},
      {"CompanyElectricTrackCells", C1, 0, 0, 4},
      {"CompanyGoodwill", C1, 0, 0, goodwill / 100},
      {"CompanyId", C1, 0, 0, C1},
      {"CompanyVariable4", C1, 0, 0, -4},
      {"CompanyAverageSpeedThisYear", C1, 0, 0, 70},
      {"CompanyAverageSpeedLifetime", C1, 0, 0, 900},
      {"CompanyTrackCellsRemaining", C1, 0, 0, 55},
      {"CompanyTerritoryGoodwill", C1, 0, T1, territoryGoodwill / 100},
      {"CompanyTerritoryHasTrainAccess", C1, 0, T1, 1},
      {"CompanyTerritoryHasTrackAccess", C1, 0, T1, 0},
      {"CompanyTerritoryHasBuildingBuyAccess", C1, 0, T1, 1},
      {"CompanyTerritoryHasStationAccess", C1, 0, T1, 0},
      {"CompanyTerritoryHasAnyAccess", C1, 0, T1, 1},
      {"CompanyTerritoryHasAnyAccess", C1, 0, t2, 0},
      {"CompanyHasAnyAccessTerritoryParameter(" + tp1 + ")", C1, 0, 0, 1},
      {"CompanyHasAnyAccessTerritoryParameter(" + tp2 + ")", C1, 0, 0, 0},
      {"CompanyHasAnyAccessTerritoryParameter(32)", C1, 0, 0, 0},
      {"CompanyTerritoryTrackCells", C1, 0, T1, 6},
      {"CompanyTerritoryLoadsHauledThisYear", C1, 0, T1, 3},
      {"CompanyTerritoryLoadsHauledLifetime", C1, 0, T1, 9},
      {"CompanyTerritoryLoadsHauledToLifetimeFromTerritory(" + tp2 + ")", C1, 0, T1, 4},
      {"CompanyTerritoryLoadsHauledLifetimeFromTerritory(" + tp2 + ")", C1, 0, T1, 4},
      {"CompanyTerritoryLoadsHauledFromLifetimeToTerritory(" + tp2 + ")", C1, 0, T1, 5},
      {"CompanyTerritoryLoadsHauledLifetimeBetweenTerritory(" + tp2 + ")", C1, 0, T1, 9},
      {"CompanyTerritoryLoadsHauledLifetimeBetweenTerritory(77)", C1, 0, T1, 0},
      {"CompanyTerritoryLoadsHauledFromThisYear(" + tp2 + ")", C1, 0, T1, 0},
      {"CompanyTerritoryLoadsHauledFromLifetime(" + tp2 + ")", C1, 0, T1, 0},
      {"CompanyTerritoryTypeLoadsHauledToThisYear(2)", C1, 0, T1, 7},
      {"CompanyTerritoryTypeLoadsHauledToLifetime(2)", C1, 0, T1, 8},
      {"CompanyTerritoryTypeLoadsHauledFromThisYear(2)", C1, 0, T1, 1},
      {"CompanyTerritoryTypeLoadsHauledFromLifetime(2)", C1, 0, T1, 2},
      {"CompanyTerritoryTypeLoadsHauledToLifetime(44)", C1, 0, T1, 0},
      {"CompanyTypeLoadsHauledThisYear(2)", C1, 0, 0, 10},
      {"CompanyTypeLoadsHauledLifetime(2)", C1, 0, 0, 14},
      {"CompanyTerritoryConnectedToTerritory(" + tp2 + ")", C1, 0, T1, 0},
      {"PlayerCash", 0, L1, 0, 4321},
      {"PlayerCash", 0, p(2), 0, INT_MIN},
      {"PlayerStockValue", 0, L1, 0, stockValue},
      {"PlayerNetWorth", 0, L1, 0, netWorth},
      {"PlayerControlsAnyCompany", 0, L1, 0, 1},
      {"PlayerControlsAnyCompany", 0, p(2), 0, 0},
      {"PlayerControlledCompanyId", 0, L1, 0, C1},
      {"PlayerId", 0, L1, 0, L1},
      {"PlayerVariable3", 0, L1, 0, 23},
      {"TerritoryTrackCells", 0, 0, T1, 300},
      {"TerritoryLoadsHauledToThisYear", 0, 0, T1, 40000},
      {"TerritoryLoadsHauledThisYear", 0, 0, T1, 40000},
      {"TerritoryLoadsHauledToLifetime", 0, 0, T1, 123456},
      {"TerritoryId", 0, 0, T1, T1},
      {"TerritoryVariable1", 0, 0, T1, 11},
      {"TerritoryCompletelyFlooded", 0, 0, T1, 0},
      {"TerritoryCompletelyFlooded", 0, 0, t2, 1},
      {"TerritoryConnectedToCity(1)", 0, 0, T1, 0},
      {"StationVisited(" + s1 + ")", 0, 0, 0, 1},
      {"StationVisited(" + s2 + ")", 0, 0, 0, 0},
      {"NumberOfStationsVisited", 0, 0, 0, 1},
      {"GameTrackCellsVisited", 0, 0, 0, 3},
      {"GameIsMultiPlayer", 0, 0, 0, 0},
      {"GameIsNotMultiPlayer", 0, 0, 0, 1},
      {"CampaignChoice1To3", 0, 0, 0, 0},
      {"CampaignDifficulty1To3", 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    const Outcome r = Evaluate(k.condition.c_str(), k.c, k.l, k.t);
    EXPECT_TRUE(r.ok) << k.condition << ": " << r.message;
    EXPECT_EQ(r.value, k.value) << k.condition;
  }
  // In a campaign chapter: the option chosen and the start kind, each plus 1.
  gScenarioSettings.campaignGame = 1;
  // The start kind 2 reads as difficulty 3, and the option 1 set below as choice 2. Outside a
  // campaign both keywords gave 0 in the table above.
  gNewGameOptions.startKind = 2;
  const i32 option = 1;
  // The option is a 32-bit number at byte 42, which is no multiple of 4, so it is copied bytewise
  // instead of being written through an i32 pointer.
  memcpy(reinterpret_cast<u8*>(&gNewGameOptions) + 42, &option, sizeof option);
  EXPECT_EQ(Evaluate("CampaignChoice1To3").value, 2);
  EXPECT_EQ(Evaluate("CampaignDifficulty1To3").value, 3);
  // The settings are global, so the campaign flag is put back before the checks that follow.
  gScenarioSettings.campaignGame = 0;
  g.ScenarioStartValue = 1;
  EXPECT_EQ(Evaluate("GameIsMultiPlayer").value, 1);
  EXPECT_EQ(Evaluate("GameIsNotMultiPlayer").value, 0);
  // A company that left the business exists no more.
  C(1)->active = 0;
  EXPECT_EQ(Evaluate(("GameExistsCompanyId(" + std::to_string(c(1)) + ")").c_str()).value, 0);
  // A loads keyword leaves what it read for the "(COMPANY_T2T_LOADS)" placeholder.
  gLastTerritoryLoads = 0;
  // Only the side effect matters here. The number was zeroed first because the table's loads
  // keywords had already written it, and 5 is what was stored for loads from the first territory
  // to the second.
  Evaluate(("CompanyTerritoryLoadsHauledFromLifetimeToTerritory(" + tp2 + ") > 0").c_str(), C1, 0, T1);
  EXPECT_EQ(gLastTerritoryLoads, 5);
}

// Walks the keyword table itself, so a keyword added later is covered without a change here. Each
// scoped value keyword must evaluate without its record and give 0 rather than refuse.
TEST_F(Conditions, KeywordsWithoutTheirScopeReadZero) {
  // The first records hold 5000, so a keyword that fell back on them for want of a scope would not
  // read 0.
  C(0)->accounts[ACCT_CASH] = 5000;
  P(0)->cash = 5000;
  GetTerritory(t1)->gameCounters[0] = 5000;
  for (i32 k = 0; k < CONDITION_KEYWORD_COUNT; ++k) {
    const ConditionKeyword& row = ConditionKeywordTable[k];
    // Rows without any scope are skipped, since they read the game as a whole and have no record
    // to miss.
    if (row.kind != KEYWORD_VALUE || !(row.company || row.player || row.territory)) continue;
    const std::string condition = std::string(row.name) + (row.parameter ? "(1)" : "");
    // Every other scope member is there: only the keyword's own is missing.
    const Outcome r = Evaluate(condition.c_str(), row.company ? 0 : c(0), row.player ? 0 : p(0),
                               row.territory ? 0 : t1);
    EXPECT_TRUE(r.ok) << condition;
    EXPECT_EQ(r.value, 0) << condition;
  }
}

// A class operator reads its keyword for the record in scope and for the others of that kind, and
// gives 1 only when the record's value is strictly beyond all of theirs.
TEST_F(Conditions, ClassOperatorsCompareAgainstEveryOtherRecordOfTheKind) {
  C(0)->accounts[ACCT_CASH] = 900;
  C(1)->accounts[ACCT_CASH] = 500;
  C(2)->accounts[ACCT_CASH] = 100;
  // Expects the evaluation to succeed and returns its value. Player and territory default to 0, so
  // a company check names only its company.
  auto value = [&](const std::string& condition, i32 c, i32 l = 0, i32 t = 0) {
    const Outcome r = Evaluate(condition.c_str(), c, l, t);
    EXPECT_TRUE(r.ok) << condition << ": " << r.message;
    return r.value;
  };
  EXPECT_EQ(value("CompanyCash(IsHighestInClass)", c(0)), 1);
  EXPECT_EQ(value("CompanyCash(IsHighestInClass)", c(1)), 0);
  EXPECT_EQ(value("CompanyCash(IsLowestInClass)", c(2)), 1);
  EXPECT_EQ(value("CompanyCash(IsLowestInClass)", c(1)), 0);
  // The class value, not the keyword's, goes on to the comparison.
  EXPECT_EQ(value("CompanyCash(IsLowestInClass) > 0 and CompanyCash < 200", c(2)), 1);
  // A tie gives 0 to both.
  C(1)->accounts[ACCT_CASH] = 900;
  // Both companies now hold 900, and neither is above the other, so neither is the highest.
  EXPECT_EQ(value("CompanyCash(IsHighestInClass)", c(0)), 0);
  EXPECT_EQ(value("CompanyCash(IsHighestInClass)", c(1)), 0);
  // A company out of business still counts.
  C(1)->accounts[ACCT_CASH] = 1000;
  C(1)->active = 0;
  // The inactive company's 1000 still beats the 900 of the company in scope.
  EXPECT_EQ(value("CompanyCash(IsHighestInClass)", c(0)), 0);
  // Players and territories; the other scope members stay as they are.
  P(0)->cash = 10, P(1)->cash = 20, P(2)->cash = 30;
  EXPECT_EQ(value("PlayerCash(IsHighestInClass)", 0, p(2)), 1);
  EXPECT_EQ(value("PlayerCash(IsLowestInClass)", c(0), p(0)), 1);
  GetTerritory(t1)->gameCounters[0] = 4;
  GetTerritory(t2)->gameCounters[0] = 3;
  EXPECT_EQ(value("TerritoryVariable1(IsHighestInClass)", 0, 0, t1), 1);
  EXPECT_EQ(value("TerritoryVariable1(IsHighestInClass)", 0, 0, t2), 0);
  // A company keyword compared among territories of the company in scope.
  C(0)->territories[t1].trackCells = 2;
  // With the company in scope 8 against 2 would make t2 the highest. Without it both territories
  // read 0, and that tie gives 0.
  C(0)->territories[t2].trackCells = 8;
  EXPECT_EQ(value("CompanyTerritoryTrackCells(IsHighestInClass)", 0, 0, t2), 0);  // no company: 0 everywhere
  // Alone in its pool a record is the highest and the lowest.
  EndSmallWorldGame();
  // The new world replaces the fixture's, so c(0) names its only company and TearDown ends this
  // one. The numbers in t1 and t2 belong to the old world and must not be used from here on.
  world = BuildSmallWorld({.width = 8, .height = 8, .players = 1, .companies = 1, .trainsPerCompany = 0});
  EXPECT_EQ(value("CompanyCash(IsHighestInClass)", c(0)), 1);
  EXPECT_EQ(value("CompanyCash(IsLowestInClass)", c(0)), 1);
}

// Compiles several conditions into the same event to show what is replaced and what stays: needs
// and tokens follow the latest text, while scope flags add up.
TEST_F(Conditions, CompilingRecomputesTheNeedsAndOnlySetsTheScopes) {
  ScenarioEvent* event = GetScenarioEvent(gScenarioEventPool->Add(nullptr));
  InitEvent(event);
  char message[CONDITION_MESSAGE_BYTES];
  ASSERT_TRUE(CompileEventCondition(event, "CompanyCash > 0 and PlayerId > 0", message, sizeof message)) << message;
  EXPECT_EQ(static_cast<i32>(event->needsCompanies), 1);
  EXPECT_EQ(event->needsPlayers, 1);
  EXPECT_EQ(event->needsTerritories, 0);
  EXPECT_EQ(event->companyScope, 1);
  EXPECT_EQ(event->playerScope, 1);
  // Two comparisons of three tokens each and the and between them make 7.
  EXPECT_EQ(event->tokenCount, 7);
  ASSERT_TRUE(CompileEventCondition(event, "TerritoryId > 0", message, sizeof message)) << message;
  EXPECT_EQ(event->needsCompanies, 0);
  EXPECT_EQ(event->needsPlayers, 0);
  EXPECT_EQ(event->needsTerritories, 1);
  EXPECT_EQ(event->companyScope, 1);  // scopes are never cleared here
  EXPECT_EQ(event->playerScope, 1);
  EXPECT_EQ(event->territoryScope, 1);
  EXPECT_STREQ(GetEventText(event, EVENT_TEXT_CONDITION), "TerritoryId > 0");
  // Without a text the stored one is compiled again.
  SetEventTokens(event, 0, nullptr, nullptr);
  ASSERT_TRUE(CompileEventCondition(event, nullptr, message, sizeof message));
  EXPECT_EQ(event->tokenCount, 3);
  // A word that is no keyword: the text kept, no tokens, the message.
  EXPECT_FALSE(CompileEventCondition(event, "GameYear > Later", message, sizeof message));
  EXPECT_EQ(gConditionFailureText, TEXT_UNKNOWN_WORD);
  EXPECT_STREQ(GetEventText(event, EVENT_TEXT_CONDITION), "GameYear > Later");
  EXPECT_EQ(event->tokenCount, 0);
  EXPECT_EQ(GetEventTokenIds(event), nullptr);
  EXPECT_STRNE(message, "");
}

// Compiling also tries the condition out on the records of the event's scopes. The number of
// random draws shows how often it was evaluated, and the unchanged world shows that the effects
// were left out.
TEST_F(Conditions, TheDryRunEvaluatesTheScopesThatExistAndAppliesNothing) {
  ScenarioEvent* event = GetScenarioEvent(gScenarioEventPool->Add(nullptr));
  InitEvent(event);
  event->firstEffects[245] = 1;  // game variable 1 += 1
  event->firstEffects[5] = 10;
  // Player scope is set by hand, because the condition compiled below names no player and would
  // not set it.
  event->playerScope = 1;
  char message[CONDITION_MESSAGE_BYTES];
  const u32 draws = gRandomDrawCount;
  const f64 cash = C(0)->accounts[ACCT_CASH];
  ASSERT_TRUE(CompileEventCondition(event, "Random1To10000 > 0", message, sizeof message)) << message;
  // The fixture has three players, so three evaluations with one draw each.
  EXPECT_EQ(gRandomDrawCount, draws + 3);  // one draw per player
  EXPECT_EQ(gGameState.GameVariables[0], 0);
  EXPECT_EQ(C(0)->accounts[ACCT_CASH], cash);
  EXPECT_EQ(event->fired, 0);
  // A condition that cannot be evaluated fails the dry run with its text.
  EXPECT_FALSE(CompileEventCondition(event, "1 2", message, sizeof message));
  EXPECT_EQ(gConditionFailureText, TEXT_NO_SINGLE_VALUE);
  // Company scope with no company active: no scope is evaluated, so it passes.
  event->playerScope = 0;
  event->companyScope = 1;
  for (i32 k = 2; k >= 0; --k) RemoveActiveCompany(c(k));
  const u32 before = gRandomDrawCount;
  // Two values side by side are refused whenever they are evaluated, as just above. Passing here,
  // with the draw count unchanged, proves that no evaluation took place.
  EXPECT_TRUE(CompileEventCondition(event, "Random1To10000 2", message, sizeof message));
  EXPECT_EQ(gRandomDrawCount, before);
  // Nor is an event of another game kind evaluated.
  event->companyScope = 0;
  event->gameKind = 2;  // only in a multiplayer game
  EXPECT_TRUE(CompileEventCondition(event, "1 2", message, sizeof message));
}

}  // namespace
