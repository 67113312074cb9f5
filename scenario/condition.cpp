// The condition language: words, tokens, the level-by-level evaluation and
// the keywords' values.
#include "scenario/condition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/language.h"
#include "engine/random.h"
#include "scenario/events.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/rail_network.h"
#include "sim/station.h"
#include "sim/territory_rights.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

// Turns condition text into a number. CompileEventCondition stores the text, TokenizeCondition
// turns its words into keyword ids and constants, and the tokens are kept with the event before it
// is run once. EvaluateCondition reduces a token list to a single value through Evaluation, level
// by level and with a separate frame for each group, calling GetConditionValue wherever a keyword
// needs a value for the given company, player and territory. Failures return 0 and leave their
// text number in gConditionFailureText, which successful tokenizing or evaluation resets to 0.
i32 gLastTerritoryLoads = 0;
i32 gConditionFailureText = 0;

namespace {

enum : i32 {
  KW_RANDOM = 0,
  CARGO_TYPES_COUNTED = 44,  // cargo parameters 0..43
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Each of these characters is a word by itself, even without blanks around it.
bool IsSingle(char c) { return c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/'; }
// Neighbouring characters of this set stay together as one word, so >= is not split.
bool IsComparison(char c) { return c == '<' || c == '=' || c == '>' || c == '!'; }

// ASCII letters alike in either case; other bytes as they are, so that every
// machine matches the same way.
bool SameWord(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
    // Both characters are equal at this point, so a zero here means both words have ended
    // together.
    if (!x) return true;
  }
}

// Fills the message with text n and its arguments, within the buffer.
int Fail(char* message, i32 capacity, i32 refusalText, const char* a1 = nullptr, const char* a2 = nullptr) {
  // Recorded even when there is no message buffer, so a caller without one can still learn the
  // reason. The fixed return of 0 lets callers fail with a single return statement.
  gConditionFailureText = refusalText;
  if (message && capacity > 0) FormatText(message, capacity, GetText(refusalText), a1, a2);
  return 0;
}

// Indexes the table without a check, so the id must already be a valid table row.
const char* NameOf(i32 id) { return ConditionKeywordTable[id].name; }
bool HasScope(const ConditionKeyword& k) { return k.company || k.player || k.territory; }

// Money as a condition reads it: truncated toward zero, -2147483648 when the
// amount does not fit (or is not a number).
i32 MoneyValue(f64 amount) {
  // The test is written as a negation because comparisons with a not-a-number value are false,
  // which sends it to INT32_MIN. The open limits admit what truncation brings into range:
  // 2147483647.9 becomes 2147483647.
  if (!(amount > -2147483649.0 && amount < 2147483648.0)) return INT32_MIN;
  return static_cast<i32>(amount);
}

// Callers compute in unsigned arithmetic, where overflow is defined, and convert back here:
// 2147483647 + 1 becomes -2147483648.
i32 Wrap(u32 value) { return static_cast<i32>(value); }

// The per-territory block of the company for territory id t, or null.
const CompanyTerritoryBlock* Block(const Company* company, i32 t) {
  return company && t >= 0 && t < COMPANY_TERRITORY_BLOCKS ? &company->territories[t] : nullptr;
}

i32 CountTravelledTrack() {
  i32 count = 0;
  if (!gTrackPiecePool) return 0;
  for (const int id : gTrackPiecePool->UsedIds())
    if (GetTrackPiece(id)->flags & TRACK_TRAVELLED) ++count;
  return count;
}

// Looks for one cell of the territory that is not water and stops there with 0. A territory
// without cells, or a missing map, therefore gives 1.
i32 IsTerritoryFlooded(i32 t) {
  for (i32 i = 0; gMapCells && i < gMapWidth * gMapHeight; ++i)
    if (gMapCells[i].territory == t && !IsWaterCell(gMapCells[i])) return 0;
  return 1;
}

i32 CampaignOption() { return gNewGameOptions.campaignChoice; }

// The value of a keyword that takes no class operator. Records that are not
// in scope (id 0) or not in use give 0.
i32 KeywordValue(i32 keyword, i32 n, i32 c, i32 l, i32 t, i32 localRandom) {
  const ConditionKeyword& k = ConditionKeywordTable[keyword];
  Company* company = k.company ? GetCompany(c) : nullptr;
  const Player* player = k.player ? GetPlayer(l) : nullptr;
  const Territory* territory = k.territory ? GetTerritory(t) : nullptr;
  // After this line the cases may use the company, player or territory their table row claims
  // without a null test. A wrong scope flag in the table would break that.
  if ((k.company && !company) || (k.player && !player) || (k.territory && !territory)) return 0;
  const GameState& g = gGameState;
  // May be null even when the company exists, if t is outside the block array; the cases that use
  // it test for that.
  const CompanyTerritoryBlock* block = Block(company, t);
  const bool territoryN = GetTerritory(n) != nullptr && n < COMPANY_TERRITORY_BLOCKS;
  const bool cargoN = n >= 0 && n < CARGO_TYPES_COUNTED;
  const f64 cash = company ? GetLedgerValue(company, ACCT_CASH) : 0;
  // Is 0 or below. With cash at -50 and a bonds balance of -200, keyword 24 gives 250, while
  // keyword 25 adds 50 to the total assets.
  const f64 negativeCash = cash < 0 ? cash : 0;
  switch (keyword) {
    // The caller picks the generator. Each reading draws a new number, so two uses in one
    // condition are independent.
    case KW_RANDOM: return localRandom ? LocalRandomRange(1, 10000) : RandomRange(1, 10000);
    case 1: return 1;
    case 2: return 0;
    case 3: return CountActivePlayers();
    case 4: return CountActiveCompanies();
    case 5: return GetLiveCompany(n) != nullptr;
    case 6: return GetLivePlayer(n) != nullptr;
    // Counts years since the start, moving ahead by one on 28 December: for a start in 1850 that
    // day in 1850 gives 1, and so does January 1851.
    case 7: return g.Date.year - g.StartDate.year + (g.Date.month == 12 && g.Date.day == 28 ? 1 : 0);
    case 8: return g.StartDate.year;
    case 9: return g.Date.year;
    case 10: return g.Date.month;
    // Year and month form one sortable number, so March 1851 is 185103.
    case 11: return g.Date.year * 100 + g.Date.month;
    case 12: return g.EconomicState;
    case 13: return g.LoadsHauledThisYear;
    case 14: return g.LoadsHauledLifetime;
    case 15: return g.TrackCells;
    case 16: return g.SingleTrackCells;
    case 17: return g.DoubleTrackCells;
    case 18: return g.ElectricTrackCells;
    // The four ids map to variables 0 to 3, so they must stay consecutive. The company, player and
    // territory variables below rely on the same layout.
    case 19: case 20: case 21: case 22: return g.GameVariables[keyword - 19];
    case 23: return MoneyValue(cash);
    case 24: return MoneyValue(-(GetLedgerValue(company, ACCT_BONDS) + negativeCash));
    case 25: return MoneyValue(GetLedgerValue(company, ACCT_TOTAL_ASSETS) - negativeCash);
    case 26: return MoneyValue(GetLedgerValue(company, ACCT_BOOK_VALUE));
    case 27: return MoneyValue(GetIncome(company, INCOME_REVENUE));
    case 28: return MoneyValue(GetLifetimeIncome(company, INCOME_REVENUE));
    case 29: return MoneyValue(GetIncome(company, INCOME_NET));
    case 30: return MoneyValue(GetLifetimeIncome(company, INCOME_NET));
    case 31: return company->loadsThisYear;
    case 32: return company->loadsLifetime;
    case 33: return company->trackCells;
    case 34: return company->singleTrackCells;
    case 35: return company->doubleTrackCells;
    case 36: return company->electricTrackCells;
    case 37: return GetCompanyGoodwill(company, 0) / 100;
    case 38: return c;
    case 39: case 40: case 41: case 42: return company->variables[keyword - 39];
    // The fourth argument says what n is, 0 for a territory and 1 for a city. The last names the
    // company, and keywords 67 and 68 pass 0 there.
    case 43: return territoryN ? AreConnectedByRail(t, 0, n, 0, c) : 0;
    case 44: return GetCity(n) ? AreConnectedByRail(t, 0, n, 1, c) : 0;
    case 45: return GetCompanyGoodwill(company, t) / 100;
    // The rights are separate bits and do not follow the keyword order: stations test 8 and
    // industry purchase tests 4. Rights of 9 mean trains and stations.
    case 46: return block ? (block->rights & 1) != 0 : 0;  // trains
    case 47: return block ? (block->rights & 2) != 0 : 0;  // track
    case 48: return block ? (block->rights & 8) != 0 : 0;  // stations
    case 49: return block ? (block->rights & 4) != 0 : 0;  // industry purchase
    case 50: return block ? block->rights != 0 : 0;
    case 51: return block ? block->trackCells : 0;
    case 52: return block ? block->loadsToThisYear : 0;
    case 53: return block ? block->loadsToLifetime : 0;
    case 54: return MoneyValue(player->cash);
    case 55: return MoneyValue(GetStockHoldingsValue(player, 0));
    case 56: return MoneyValue(GetPlayerNetWorth(player));
    case 57: return player->chairedCompany > 0;
    case 58: return player->chairedCompany > 0 ? player->chairedCompany : 0;
    case 59: return l;
    case 60: case 61: case 62: case 63: return player->variables[keyword - 60];
    case 64: return static_cast<u16>(territory->trackPieces);
    case 65: return static_cast<u16>(territory->loadsSinceClear);
    case 66: return territory->loadsTotal;
    case 67: return territoryN ? AreConnectedByRail(t, 0, n, 0, 0) : 0;
    case 68: return GetCity(n) ? AreConnectedByRail(t, 0, n, 1, 0) : 0;
    case 69: return t;
    case 70: case 71: case 72: case 73: return territory->gameCounters[keyword - 70];
    // The value is also left in gLastTerritoryLoads, as in the other load keywords that do this,
    // and a missing block or bad parameter stores 0 there.
    case 91: return gLastTerritoryLoads = block && territoryN ? block->loadsToFrom[n] : 0;
    case 92:
      return gLastTerritoryLoads = block && territoryN ? block->loadsToFrom[n] + block->loadsFromTo[n] : 0;
    // Counts from 1 so that 0 can mean the game is not a campaign.
    case 93: return IsCampaignGame() ? CampaignOption() + 1 : 0;
    case 94: return IsCampaignGame() ? gNewGameOptions.startKind + 1 : 0;
    case 95: {
      const Station* station = GetStation(n);
      return station ? station->visited : 0;
    }
    case 96: return CountVisitedStations();
    case 97:
    case 101:
      // A company founded in the current year has no previous year to read and gives 0.
      return company->foundingYear < g.Date.year
                 ? MoneyValue(GetIncomeInYear(company, g.Date.year - 1, INCOME_INDUSTRY))
                 : 0;
    case 98: return MoneyValue(GetLedgerValue(company, ACCT_INDUSTRIES));
    case 99: return g.ScenarioStartValue;
    case 100: return !g.ScenarioStartValue;
    case 102: return MoneyValue(GetLifetimeIncome(company, INCOME_INDUSTRY));
    case 103: case 104: return 0;  // accepted, read nothing
    case 105: return gLastTerritoryLoads = block && territoryN ? block->loadsFromTo[n] : 0;
    case 106: return gLastTerritoryLoads = block && cargoN ? block->loadsToByCargoThisYear[n] : 0;
    case 107: return gLastTerritoryLoads = block && cargoN ? block->loadsToByCargoLifetime[n] : 0;
    case 108: return gLastTerritoryLoads = block && cargoN ? block->loadsFromByCargoThisYear[n] : 0;
    case 109: return gLastTerritoryLoads = block && cargoN ? block->loadsFromByCargoLifetime[n] : 0;
    case 110:
    case 111: {
      if (!cargoN) return 0;
      i32 sum = 0;
      for (const CompanyTerritoryBlock& b : company->territories)
        sum += keyword == 110 ? b.loadsToByCargoThisYear[n] : b.loadsToByCargoLifetime[n];
      return sum;
    }
    case 112:
      // The divisor is at least 1, which avoids a division by zero before anything was hauled. A
      // sum of 6000 over 100 gives 60.
      return company->speedLoadDistanceThisYear / std::max(i32{company->loadDistanceThisYear}, 1);
    case 113:
      return company->speedLoadDistanceLifetime / std::max(i32{company->loadDistanceLifetime}, 1);
    case 114: return CountTravelledTrack();
    case 115: return IsTerritoryFlooded(t);
    case 116: return company->trackCellsRemaining;
    case 117: {
      // Reads the company of the scope although the keyword claims none.
      const Company* own = GetCompany(c);
      return own && n >= 1 && n < COMPANY_TERRITORY_BLOCKS && GetTerritory(n) ? own->territories[n].rights != 0 : 0;
    }
    default: return 0;  // not a value keyword
  }
}

// One token of a list being reduced.
struct Token {
  // Row number in ConditionKeywordTable. Operators, brackets and constants have rows there as well
  // as keywords.
  i32 id;
  // Carries meaning for constants; TokenizeCondition stores 0 for the rest.
  i32 value;
};

bool IsConstant(const Token& t) { return t.id == TOKEN_CONSTANT; }
Token Constant(i32 value) { return Token{TOKEN_CONSTANT, value}; }

// Comparisons and the logical operators give 1 or 0, and the logical ones accept any nonzero
// operand as true, so 3 and 2 give 1.
i32 Apply(i32 op, i32 a, i32 b) {
  switch (op) {
    case TOKEN_TIMES: return Wrap(static_cast<u32>(a) * static_cast<u32>(b));
    case TOKEN_DIVIDE:
      // Dividing by zero leaves the left operand unchanged, so 7 / 0 is 7 and the evaluation goes
      // on.
      if (b == 0) return a;
      if (b == -1) return Wrap(0u - static_cast<u32>(a));  // INT32_MIN / -1 stays INT32_MIN
      // Integer division drops the fraction toward zero: -7 / 2 is -3.
      return a / b;
    case TOKEN_PLUS: return Wrap(static_cast<u32>(a) + static_cast<u32>(b));
    case TOKEN_MINUS: return Wrap(static_cast<u32>(a) - static_cast<u32>(b));
    case TOKEN_GREATER_EQUAL: return a >= b;
    case TOKEN_LESS_EQUAL: return a <= b;
    case TOKEN_GREATER: return a > b;
    case TOKEN_LESS: return a < b;
    case TOKEN_EQUAL: return a == b;
    case TOKEN_NOT_EQUAL: return a != b;
    case TOKEN_AND: return a != 0 && b != 0;
    case TOKEN_OR: return a != 0 || b != 0;
    default: return 0;
  }
}

// A list at some level of its reduction. A group's inside is reduced in a
// frame of its own, stacked on the heap so that deep nesting cannot exhaust
// the program's stack.
struct Frame {
  std::vector<Token> list;
  // Position and level are kept in the frame so that Run can carry on where it stopped once a
  // group has been reduced.
  size_t at = 0;
  i32 level = 0;
  size_t groupOpen = 0, groupClose = 0;  // the group being reduced in the next frame
};

// Done means the value member holds the frame's result, Group asks Evaluate to reduce the marked
// range in a new frame, and Failed means the failure has been recorded.
enum class Step { Done, Group, Failed };

// EvaluateCondition fills this by position, so the order of the first members must match its
// initializer. The value member passes each finished frame's result on to Evaluate.
struct Evaluation {
  const ScenarioEvent* event;
  i32 c, l, t;
  char* message;
  i32 capacity;
  i32 value = 0;

  // Without an event the shared generator is used.
  bool LocalRandom() const {
    return event && (event->trigger == TRIGGER_BRIEFING || event->trigger == TRIGGER_REPORT ||
                     event->localCompanyOnly || event->localPlayerOnly);
  }

  // Reduces the frame until it is one value, needs a group reduced first, or fails.
  Step Run(Frame& f) {
    std::vector<Token>& list = f.list;
    // Each level is one pass from left to right, so a token of a lower level binds tighter, and
    // tokens of equal level are worked off in reading order.
    for (; f.level <= 7; ++f.level, f.at = 0) {
      while (f.at < list.size()) {
        const size_t i = f.at;
        const ConditionKeyword& row = ConditionKeywordTable[list[i].id];
        if (row.level != f.level) {
          ++f.at;
          continue;
        }
        switch (f.level) {
          case 0: {  // K ( op ) -> the class value
            // The operator sits inside the brackets after its keyword, as in K ( op ). This has to
            // be settled at level 0, because level 1 would read K as a plain value and lose the
            // comparison.
            const bool placed = i >= 2 && i + 1 < list.size() && list[i - 1].id == TOKEN_OPEN &&
                                list[i + 1].id == TOKEN_CLOSE &&
                                ConditionKeywordTable[list[i - 2].id].kind == KEYWORD_VALUE;
            if (!placed) return Fail(message, capacity, TEXT_MISPLACED_CLASS, row.name, row.name), Step::Failed;
            i32 v;
            if (!GetConditionValue(&v, message, capacity, list[i - 2].id, 0, c, l, t, list[i].id, LocalRandom()))
              return Step::Failed;
            list[i - 2] = Constant(v);
            list.erase(list.begin() + static_cast<ptrdiff_t>(i - 1), list.begin() + static_cast<ptrdiff_t>(i + 2));
            if (list.size() == 1) return value = v, Step::Done;
            // Four tokens have become one. With the operator at index 2, the constant is at 0 and
            // the next unread token at 1, which is i - 1.
            f.at = i - 1;
            break;
          }
          case 1: {  // a keyword, with its "(" constant ")" parameter
            i32 parameter = 0;
            if (row.parameter) {
              // The parameter must be one literal number. Groups are reduced a level later, so K(1
              // + 2) is refused here: a plus sign stands where the closing bracket is expected.
              if (i + 3 >= list.size() || list[i + 1].id != TOKEN_OPEN || !IsConstant(list[i + 2]) ||
                  list[i + 3].id != TOKEN_CLOSE)
                return Fail(message, capacity, TEXT_MISSING_PARAMETER, row.name), Step::Failed;
              parameter = list[i + 2].value;
              list.erase(list.begin() + static_cast<ptrdiff_t>(i + 1), list.begin() + static_cast<ptrdiff_t>(i + 4));
            }
            i32 v;
            // The -1 asks for the plain value, without a class comparison.
            if (!GetConditionValue(&v, message, capacity, list[i].id, parameter, c, l, t, -1, LocalRandom()))
              return Step::Failed;
            list[i] = Constant(v);
            ++f.at;
            break;
          }
          case 2: {
            // The closing bracket of a reduced group disappears with the group, so one that the
            // scan itself meets has no partner.
            if (list[i].id == TOKEN_CLOSE) return Fail(message, capacity, TEXT_CLOSE_WITHOUT_OPEN), Step::Failed;
            size_t close = i + 1;
            // Depth counts nested openings, so in ( a ( b ) c ) the search passes the inner
            // closing bracket and stops at the last one.
            for (i32 depth = 1; close < list.size(); ++close) {
              if (list[close].id == TOKEN_OPEN) ++depth;
              if (list[close].id == TOKEN_CLOSE && --depth == 0) break;
            }
            if (close >= list.size()) return Fail(message, capacity, TEXT_OPEN_WITHOUT_CLOSE), Step::Failed;
            if (close == i + 1) return Fail(message, capacity, TEXT_EMPTY_GROUP), Step::Failed;
            // Evaluate needs both positions after the inner frame has finished, to replace the
            // group with its value.
            f.groupOpen = i;
            f.groupClose = close;
            return Step::Group;
          }
          case 3: ++f.at; break;
          default: {  // operators and comparisons
            const bool before = i > 0 && IsConstant(list[i - 1]);
            const bool after = i + 1 < list.size() && IsConstant(list[i + 1]);
            // Just plus and minus may stand without a left operand, as a sign. On the right a
            // finished constant is required for every operator.
            const bool sign = list[i].id == TOKEN_PLUS || list[i].id == TOKEN_MINUS;
            if (!after || (!before && !sign)) return Fail(message, capacity, TEXT_MISSING_OPERAND, row.name), Step::Failed;
            if (!before) {  // unary
              const i32 v = list[i].id == TOKEN_MINUS ? Wrap(0u - static_cast<u32>(list[i + 1].value)) : list[i + 1].value;
              list[i] = Constant(v);
              list.erase(list.begin() + static_cast<ptrdiff_t>(i + 1));
              // With the tokens - 5 the sign is at 0; the list becomes the constant -5 and the
              // scan goes on at 1.
              f.at = i + 1;
            } else {
              const i32 v = Apply(list[i].id, list[i - 1].value, list[i + 1].value);
              list[i - 1] = Constant(v);
              list.erase(list.begin() + static_cast<ptrdiff_t>(i), list.begin() + static_cast<ptrdiff_t>(i + 2));
              // The result takes the left operand's place, so index i is now the token after the
              // right operand. 10 - 4 - 3 thus becomes 6 - 3 and then 3.
              f.at = i;
            }
            if (list.size() == 1) return value = list[0].value, Step::Done;
          }
        }
      }
    }
    // Catches an empty list and values left side by side with no operator to join them.
    if (list.size() != 1) return Fail(message, capacity, TEXT_NO_SINGLE_VALUE), Step::Failed;
    value = list[0].value;
    return Step::Done;
  }

  bool Evaluate(std::vector<Token> tokens) {
    // The bottom frame is the whole condition, and each frame above it is the inside of a group in
    // the one below.
    std::vector<Frame> stack(1);
    stack[0].list = std::move(tokens);
    for (;;) {
      const Step step = Run(stack.back());
      if (step == Step::Failed) return false;
      if (step == Step::Group) {
        Frame& outer = stack.back();
        Frame inner;
        // Copies what lies between the brackets, leaving them out. The new frame must be complete
        // before the push, which can reallocate the stack and end the validity of outer.
        inner.list.assign(outer.list.begin() + static_cast<ptrdiff_t>(outer.groupOpen + 1),
                          outer.list.begin() + static_cast<ptrdiff_t>(outer.groupClose));
        stack.push_back(std::move(inner));
        continue;
      }
      // Done: the group becomes one constant in the frame below.
      for (;;) {
        stack.pop_back();
        // No frame remains, so the value member is the result of the whole condition.
        if (stack.empty()) return true;
        Frame& outer = stack.back();
        // The constant replaces the opening bracket, and the rest of the group up to its closing
        // bracket is erased.
        outer.list[outer.groupOpen] = Constant(value);
        outer.list.erase(outer.list.begin() + static_cast<ptrdiff_t>(outer.groupOpen + 1),
                         outer.list.begin() + static_cast<ptrdiff_t>(outer.groupClose + 1));
        // An outer list that has shrunk to this one constant is finished too, with the same value,
        // so it is popped in turn. ((7)) collapses this way without another Run.
        if (outer.list.size() != 1) break;
      }
      // Continues behind the new constant at the same level, so groups further right are reduced
      // next.
      stack.back().at = stack.back().groupOpen + 1;
    }
  }
};

}  // namespace

// Cuts the text at blanks, around single characters, and where comparison characters meet others,
// so Year>=1850*(2) gives Year, >=, 1850, *, (, 2 and ). A null text gives no words.
std::vector<std::string> SplitConditionWords(const char* text) {
  std::vector<std::string> words;
  std::string word;
  auto flush = [&] {
    if (!word.empty()) words.push_back(std::move(word));
    // A moved-from string has no promised content, so it is cleared before the next word is
    // collected.
    word.clear();
  };
  for (const char* p = text; p && *p; ++p) {
    if (IsBlank(*p)) {
      flush();
    } else if (IsSingle(*p)) {
      flush();
      words.emplace_back(1, *p);
    } else {
      if (!word.empty() && IsComparison(word.back()) != IsComparison(*p)) flush();
      word.push_back(*p);
    }
  }
  flush();
  return words;
}

int TokenizeCondition(const char* text, std::vector<i32>* ids, std::vector<i32>* values, char* message,
                      i32 capacity) {
  // The two outputs are parallel and start empty. They are emptied again on failure, so a caller
  // does not see half a condition.
  ids->clear();
  values->clear();
  const std::vector<std::string> words = SplitConditionWords(text);
  std::string before;  // the words so far, run together
  for (size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    i32 id = -1, value = 0;
    // The first matching row wins, by name or by alias, and a word is tried as a number after the
    // table has been searched without a match.
    for (i32 k = 0; k < CONDITION_KEYWORD_COUNT && id < 0; ++k) {
      const ConditionKeyword& row = ConditionKeywordTable[k];
      if (SameWord(word.c_str(), row.name) || (row.alias && SameWord(word.c_str(), row.alias))) id = k;
    }
    if (id < 0 && ParseInteger(word.c_str(), &value)) id = TOKEN_CONSTANT;
    if (id < 0) {
      ids->clear();
      values->clear();
      // The first word has a message of its own because there is no preceding text to quote.
      if (w == 0) return Fail(message, capacity, TEXT_UNKNOWN_FIRST_WORD, word.c_str());
      return Fail(message, capacity, TEXT_UNKNOWN_WORD, word.c_str(), before.c_str());
    }
    ids->push_back(id);
    values->push_back(id == TOKEN_CONSTANT ? value : 0);
    // Keeps the accepted words without blanks for the failure message, cut at a fixed length so
    // that a long condition cannot make it grow without limit.
    if (before.size() < CONDITION_RUN_TOGETHER_MAX)
      before.append(word, 0, CONDITION_RUN_TOGETHER_MAX - before.size());
  }
  gConditionFailureText = 0;
  return 1;
}

int CompileEventCondition(ScenarioEvent* event, const char* text, char* message, i32 capacity) {
  if (message && capacity > 0) message[0] = '\0';
  // A null text compiles the condition the event already holds.
  if (text) SetEventText(event, EVENT_TEXT_CONDITION, text);
  const std::string condition = GetEventText(event, EVENT_TEXT_CONDITION);
  // The old tokens go first, so a text that fails to tokenize leaves the event without tokens
  // instead of with those of its previous condition.
  SetEventTokens(event, 0, nullptr, nullptr);
  std::vector<i32> ids, values;
  if (!TokenizeCondition(condition.c_str(), &ids, &values, message, capacity)) return 0;
  SetEventTokens(event, static_cast<i32>(ids.size()), ids.data(), values.data());
  // The needs flags are worked out afresh from the tokens. The scope flags are switched on below
  // but not cleared here, so a wider scope set earlier survives.
  event->needsCompanies = event->needsPlayers = event->needsTerritories = 0;
  for (const i32 id : ids) {
    const ConditionKeyword& row = ConditionKeywordTable[id];
    if (row.company) event->needsCompanies = event->companyScope = 1;
    if (row.player) event->needsPlayers = event->playerScope = 1;
    if (row.territory) event->needsTerritories = event->territoryScope = 1;
  }
  i32 value = 0;
  // Some mistakes, such as a missing operand, pass the tokenizer and show up during evaluation, so
  // the event is run once. The value is dropped and RunEvent's answer is returned.
  return RunEvent(event, &value, message, capacity, 0);
}

int EvaluateCondition(const ScenarioEvent* event, i32 count, i32* ids, i32* values, i32 c, i32 l, i32 t,
                      char* message, i32 capacity, i32* result) {
  std::vector<Token> tokens;
  tokens.reserve(count > 0 ? static_cast<size_t>(count) : 0);
  for (i32 k = 0; k < count; ++k) {
    // The ids index the keyword table throughout the evaluation, so each is checked before any
    // token is used.
    if (ids[k] < 0 || ids[k] >= CONDITION_KEYWORD_COUNT) return Fail(message, capacity, TEXT_NO_SINGLE_VALUE);
    tokens.push_back(Token{ids[k], values ? values[k] : 0});
  }
  Evaluation evaluation{event, c, l, t, message, capacity};
  // On failure the caller's result is left untouched.
  if (!evaluation.Evaluate(std::move(tokens))) return 0;
  *result = evaluation.value;
  gConditionFailureText = 0;
  return 1;
}

// Gives a keyword's plain value, or with a class operator 1 or 0 for whether the record in scope
// beats the others of its kind.
int GetConditionValue(i32* value, char* message, i32 capacity, i32 keyword, i32 parameter, i32 c, i32 l, i32 t,
                      i32 classOperator, i32 localRandom) {
  if (keyword < 0 || keyword >= CONDITION_KEYWORD_COUNT) return Fail(message, capacity, TEXT_NO_SINGLE_VALUE);
  const ConditionKeyword& k = ConditionKeywordTable[keyword];
  if (classOperator < 0) {
    *value = KeywordValue(keyword, parameter, c, l, t, localRandom);
    return 1;
  }
  const char* op = NameOf(classOperator);
  // A keyword tied to no company, player or territory has no records to compare.
  if (!HasScope(k)) return Fail(message, capacity, TEXT_CLASS_WITHOUT_SCOPE, NameOf(keyword), op);
  // The kind compared, and every record of it in pool order, active or not.
  RecordPool* pool;
  i32 own;
  // The first kind that has an id in scope and is read by the keyword is compared: company, then
  // player, then territory. With company 3 and territory 5 in scope, a keyword using both compares
  // companies within territory 5.
  if (c && k.company) {
    pool = gCompanyPool, own = c;
  } else if (l && k.player) {
    pool = gPlayerPool, own = l;
  } else if (t && k.territory) {
    pool = gTerritoryPool, own = t;
  } else {
    return Fail(message, capacity, TEXT_NOTHING_TO_COMPARE, NameOf(keyword), op);
  }
  const bool highest = classOperator == TOKEN_HIGHEST_IN_CLASS;
  const i32 mine = KeywordValue(keyword, parameter, c, l, t, localRandom);
  // Stays false when the record in scope is alone, in which case it wins. Otherwise the win must
  // be strict: 5 against a best of 5 gives 0.
  bool others = false;
  i32 best = 0;
  for (i32 n = 0; pool && n < pool->GetCount(); ++n) {
    const i32 id = pool->GetNthId(n);
    if (id == own) continue;
    // Replaces the id of the compared kind and keeps the rest of the scope, so the records are
    // measured under equal conditions.
    const i32 v = KeywordValue(keyword, parameter, pool == gCompanyPool ? id : c, pool == gPlayerPool ? id : l,
                               pool == gTerritoryPool ? id : t, localRandom);
    // The first other record sets the starting point. Beginning from 0 would be wrong for the
    // highest value when the others are all negative, and for the lowest when they are all
    // positive.
    best = !others ? v : highest ? std::max(best, v) : std::min(best, v);
    others = true;
  }
  *value = !others || (highest ? mine > best : mine < best);
  return 1;
}
