// Language texts and the text forms of numbers, money, dates and game times.
//
// Every text the player sees is a numbered entry (1..65534) of the language
// file "default2.lng", plain or gzip, read whole through a file slot:
//   LoadLanguage -> ParseLanguageFile -> ParseLanguageText -> gStringTable
//   GetText(n) -> FormatText(dest, capacity, text, arguments...) -> drawn.
// The file may not carry the text renderer's brackets: "{[" become "(" and
// "}]" become ")" on loading, so markup only ever comes from the program.
//
// Every function that writes text takes the capacity of its destination,
// writes at most capacity - 1 characters and always terminates (nothing is
// written for a capacity of 0 or less). Player names, peer texts and scenario
// texts go through them, so a long argument is cut, never overruns.
// Numbers follow the conventions of gLanguage: outside English "," and "."
// swap roles when the caller asks for localising.
#pragma once

#include <cstddef>

#include "engine/strings.h"  // FormatText
#include "fvn_types.h"
#include "game_date.h"

enum : i32 {
  LANGUAGE_ENGLISH = 0,
  LANGUAGE_GERMAN = 1,
  LANGUAGE_FRENCH = 2,
  LANGUAGE_ITALIAN = 3,
  LANGUAGE_SPANISH = 4,
};

enum : i32 {
  LANGUAGE_TEXT_LAST = 65534,   // highest text number; higher ones are ignored
  LANGUAGE_LINE_MAX = 1999,     // longest line of a language file; longer lines are skipped
};

// The loaded texts: count pointers indexed by text number, null where the
// file has no text. The table owns its texts.
struct StringTable {
  i32 count;     // highest number stored + 1
  char** texts;
};

extern i32 gLanguage;               // LANGUAGE_*; guessed by start-up from two texts
extern StringTable* gStringTable;   // null before loading and after unloading

// Frees any loaded table and loads "default2.lng" (fatal when it is missing:
// text 2939 with the name, then text 4602 naming the install folder);
// from then on the fatal exit prints its texts through GetText.
void LoadLanguage();
// Frees the loaded table; GetText then answers with its fallbacks only.
void UnloadLanguage();
// Parses a language file read through a whole-file slot from the three
// folders; fatal when it opens nowhere. The caller frees the table.
StringTable* ParseLanguageFile(const char* name);
// Parses the bytes of a language file; never null. Bad lines are skipped.
StringTable* ParseLanguageText(const u8* data, size_t size);
// The text number of one line of a language file (no line end) when it is
// an entry that ParseLanguageText would store, else 0 (a blank line, a
// comment, a malformed or too long line).
i32 LanguageLineNumber(const u8* line, size_t length);
// Frees the texts and the table; null is ignored.
void FreeStringTable(StringTable* table);

// Text by number from gStringTable; never null. Without a text: "Fatal Error"
// for 2938, "Could not open file '%1'" for 2939, else the empty text.
const char* GetText(i32 number);

// Number kinds of FormatNumber.
enum : i32 {
  NUMBER_WHOLE = 1,          // "1,234,567"; longer than maxLength: NUMBER_THOUSANDS
  NUMBER_TWO_DECIMALS = 2,   // "1,234.50"
  NUMBER_ONE_DECIMAL = 3,    // "1,234.5"
  NUMBER_PERCENT = 4,        // value x 100: "12%"
  NUMBER_PERCENT_ONE = 5,    // "12.5%"
  NUMBER_PERCENT_TWO = 6,    // "12.50%"
  NUMBER_PLAIN = 7,          // rounded, no separators (years, counts)
  NUMBER_THOUSANDS = 8,      // "1,234K" ("T" in German); longer than maxLength: NUMBER_MILLIONS
  NUMBER_MILLIONS = 9,       // "1M"
};

// A number as text. maxLength applies to kinds 1 and 8 (their fallbacks are
// not localised). With localise set and gLanguage not English, "," and "."
// swap. A negative value shows "-" unless it shows as zero; beyond 10^12 the
// whole part is "Error". Any other kind gives the empty text. Returns dest.
char* FormatNumber(char* dest, int capacity, f64 value, i32 kind, i32 maxLength, i32 localise);

// Money kinds of FormatMoney.
enum : i32 {
  MONEY_THOUSANDS = 1,  // "$1,234K"; full amounts while the display's synch debug switch is on
  MONEY_WHOLE = 2,      // "$1,234,567"
  MONEY_CENTS = 3,      // "$1,234.50"
  MONEY_MILLIONS = 4,   // "$1M"
};

// "$" and the localised amount, "-" before it for a negative value; width
// bounds the text of kinds 1 and 2 (their number falls back to a shorter
// kind). Any other kind leaves dest untouched. Returns dest.
char* FormatMoney(char* dest, int capacity, f64 value, i32 kind, i32 width);

// Kind 1: month name (text 1425 + month) and year. Kind 2: day, month name
// (text 1440 + month) and year in the order of gLanguage. Any other kind gives
// the empty text. Returns dest.
char* FormatDate(char* dest, int capacity, GameDate date, i32 kind);

// Game-time forms of a period-date scenario, where one game year is one day.
// Kind 3: the calendar day numbered (date's year - yearOrigin + firstDayOffset
// - 1 + secondDayOffset) mod 365, as day and month name (text 1426 + m).
// Kind 4: the time of day the month, day and hour stand for, on a 12-hour
// clock with text 2840/2841 in English, else on a 24-hour clock. The second
// argument is not used. Any other kind gives the empty text. Returns dest.
char* FormatGameTime(char* dest, int capacity, i32 yearOrigin, i32 unused, i32 firstDayOffset, GameDate date,
                     i32 kind, i32 secondDayOffset);

// Speeds are shown in the unit they are stored in: returns speed.
f64 ConvertSpeedForDisplay(f64 speed);
