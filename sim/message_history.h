// The message history of the info panel: trip reports and company messages.
#pragma once

#include "fvn_types.h"

enum : i32 {
  COMPANY_MESSAGE_TEXT_BYTES = 401,  // text of a company message, with its terminator
};

// A company message (text cut to 400 characters) of a kind with two values,
// about a company (0 = none), shown in the info panel and kept in the history.
void ShowCompanyMessage(const char* text, i32 kind, i32 value1, i32 value2, i32 company);
