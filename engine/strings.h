// Small text helpers used everywhere.
#pragma once

#include "fvn_types.h"

// 1 for null, empty, or only bytes that are at most 32 as signed chars.
int IsBlankString(const char* text);
// Decimal, or hexadecimal after "x"; '-' anywhere negates. 1 and the value,
// or 0 with the output untouched when a character is not understood.
int ParseInteger(const char* text, i32* out);
// An entry field's number: leading blanks, an optional sign and decimal
// digits, read in 64 bits saturating and clamped to low..high; text that does
// not start as a number reads as 0 (then clamped). Null reads as 0.
i64 ParseClampedInteger(const char* text, i64 low, i64 high);
// Sort predicate: 1 when a sorts before b ignoring case.
int LessNoCase(const char* a, const char* b);
// First occurrence of the needle, case-sensitive when the flag is set; null when none.
const char* FindText(const char* haystack, const char* needle, int caseSensitive);
char* FindText(char* haystack, const char* needle, int caseSensitive);
// Replaces the first (or, with `all`, every) case-insensitive occurrence of
// text by replacement in buffer, which holds at most size - 1 characters;
// the result is cut to size - 1 characters.
void ReplaceText(char* buffer, int size, const char* text, const char* replacement, int all);
// Frees the variable's string and stores a heap copy of text (null stays null).
void AssignString(char** variable, const char* text);
// Frees the block held by the variable and clears it.
void FreeAndNull(void** variable);
// The same as FreeAndNull.
void ReleaseBuffer(void** variable);
// Copies at most n characters of source (null: none), fills the rest of the
// first n bytes with zeros and writes a zero at dest[n]: dest holds n + 1
// bytes. Nothing is written for n below 0. Returns dest.
char* CopyTextBounded(char* dest, const char* source, int n);
// Upper case of 'a'..'z' and of the bytes 240..255; others unchanged.
char ToUpper(char c);
// ToUpper in place.
void UpperCaseChar(char* c);

// Fills a format into dest: "%1".."%7" take arguments 1..7; "%" with any
// other digit, or two digits making 10 or more ("%10"), takes argument 8;
// "%s"/"%S" takes the argument numbered by the count of placeholders so far
// (empty past the eighth). Null arguments give the empty text; any other
// "%" is copied. Returns dest.
char* FormatText(char* dest, int capacity, const char* format, const char* a1 = nullptr,
                 const char* a2 = nullptr, const char* a3 = nullptr, const char* a4 = nullptr,
                 const char* a5 = nullptr, const char* a6 = nullptr, const char* a7 = nullptr,
                 const char* a8 = nullptr);
