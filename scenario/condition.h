// The condition language of scenario events.
//
// A designer writes a condition ("GameYear<=1876 and CompanyCash>=1000000");
// CompileEventCondition splits it into words, looks each up in the keyword
// table (a token id is a row number; numbers become "constant" tokens with
// their value), recomputes the scopes the event needs and dry-runs it. When
// the event runs, EvaluateCondition reduces a copy of the token list level by
// level (class operators, keywords, groups, constants, * /, + -, comparisons,
// AND OR) for one company, player and territory; GetConditionValue reads one
// keyword through the owners' own operations. All arithmetic is signed
// 32-bit with wrap-around; a value other than 0 holds.
//
// Failures fill the caller's message buffer with a language text (cut to the
// buffer) and return 0; gConditionFailureText keeps its number.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

struct ScenarioEvent;

enum : i32 {
  CONDITION_KEYWORD_COUNT = 118,
  // Kinds of the keyword table.
  KEYWORD_VALUE = 0,
  KEYWORD_COMPARISON = 1,
  KEYWORD_OPEN = 2,
  KEYWORD_CLOSE = 3,
  KEYWORD_OPERATOR = 4,
  KEYWORD_CLASS = 5,
  // Token ids the evaluation names.
  TOKEN_HIGHEST_IN_CLASS = 74,
  TOKEN_LOWEST_IN_CLASS = 75,
  TOKEN_GREATER_EQUAL = 76,
  TOKEN_LESS_EQUAL = 77,
  TOKEN_GREATER = 78,
  TOKEN_LESS = 79,
  TOKEN_EQUAL = 80,
  TOKEN_NOT_EQUAL = 81,
  TOKEN_OPEN = 82,
  TOKEN_CLOSE = 83,
  TOKEN_AND = 84,
  TOKEN_OR = 85,
  TOKEN_PLUS = 86,
  TOKEN_MINUS = 87,
  TOKEN_TIMES = 88,
  TOKEN_DIVIDE = 89,
  TOKEN_CONSTANT = 90,
  // Texts of the failures.
  TEXT_UNKNOWN_FIRST_WORD = 122,
  TEXT_UNKNOWN_WORD = 123,
  TEXT_MISPLACED_CLASS = 124,
  TEXT_CLOSE_WITHOUT_OPEN = 125,
  TEXT_OPEN_WITHOUT_CLOSE = 126,
  TEXT_MISSING_OPERAND = 127,
  TEXT_EMPTY_GROUP = 128,
  TEXT_CLASS_WITHOUT_SCOPE = 129,
  TEXT_MISSING_PARAMETER = 2200,
  TEXT_NO_SINGLE_VALUE = 2202,
  TEXT_NOTHING_TO_COMPARE = 2859,
  CONDITION_RUN_TOGETHER_MAX = 4999,  // text 123's words before the unknown one
  CONDITION_MESSAGE_BYTES = 1000,     // the message buffers of the game's callers
};

// One row of the keyword table: a token kind.
struct ConditionKeyword {
  const char* name;   // matched without regard to case
  i32 kind;           // KEYWORD_*
  u8 level;           // 0..7, when EvaluateCondition reduces it
  u8 parameter;       // 1: followed by "(", an integer and ")"
  u8 company;         // 1: company scope
  u8 player;          // 1: player scope
  i32 territory;      // 1: territory scope
  const char* alias;  // a second accepted name, or null
};
// The 118 rows, from data/tables/condition_keywords.txt.
extern const ConditionKeyword ConditionKeywordTable[CONDITION_KEYWORD_COUNT];

// The value the territory-to-territory and cargo-by-territory keywords read
// last (the "(COMPANY_T2T_LOADS)" placeholder); RunEvent clears it.
extern i32 gLastTerritoryLoads;
// The text number of the last failure of this module; 0 after a success.
extern i32 gConditionFailureText;

// Splits a text into words: blanks separate and are dropped; "(", ")",
// "*", "+", "-" and "/" are words alone; inside other characters a word also
// ends where a comparison character ("<", "=", ">", "!") meets one that is
// not. A null text has no words.
std::vector<std::string> SplitConditionWords(const char* text);
// Looks every word up (name, then alias, rows in order, any case), else
// reads it as an integer (a "constant" with the number as its value). 1
// with the ids and values, or 0 with both empty and text 122 (the first
// word) or 123 (a later word, and the words before it run together) in the
// message.
int TokenizeCondition(const char* text, std::vector<i32>* ids, std::vector<i32>* values, char* message,
                      i32 capacity);
// With a text, the event's condition text becomes a copy of it; without,
// the stored one is used. The tokens are rebuilt from it, the three needs
// flags recomputed and the scope flags the tokens need set (never cleared);
// then the dry run (RunEvent without applying). 1, or 0 with the message.
int CompileEventCondition(ScenarioEvent* event, const char* text, char* message, i32 capacity);
// Reduces the token list (count ids and values, changed in place: pass
// copies) for company c, player l and territory t (0: none). 1 with the
// value in *result, or 0 with the message. An id outside 0..117 fails with
// text 2202.
int EvaluateCondition(const ScenarioEvent* event, i32 count, i32* ids, i32* values, i32 c, i32 l, i32 t,
                      char* message, i32 capacity, i32* result);
// The value of one keyword (a token id) with its parameter, for company c,
// player l and territory t; classOperator is TOKEN_HIGHEST_IN_CLASS,
// TOKEN_LOWEST_IN_CLASS or -1; localRandom draws "Random1To10000" from this
// machine's generator. 1 with *value, or 0 with the message.
int GetConditionValue(i32* value, char* message, i32 capacity, i32 keyword, i32 parameter, i32 c, i32 l, i32 t,
                      i32 classOperator, i32 localRandom);
