// Language texts ("default2.lng") and number, money and date formatting.
#pragma once

#include "fvn_types.h"

extern i32 gLanguage;  // 0 English, 1 German, 2 French, 3 Italian, 4 Spanish

// Frees any loaded table and parses "default2.lng".
void LoadLanguage();
// Frees the loaded table.
void UnloadLanguage();
// Text by number (1..65534); never null.
const char* GetText(i32 number);
// Fills "%1".."%7", other digits (argument 8) and "%s" into dest, at most
// capacity - 1 characters; returns dest.
char* FormatText(char* dest, int capacity, const char* format, const char* a1 = nullptr,
                 const char* a2 = nullptr, const char* a3 = nullptr, const char* a4 = nullptr,
                 const char* a5 = nullptr, const char* a6 = nullptr, const char* a7 = nullptr,
                 const char* a8 = nullptr);
