// Automatic finance of a computer-run company, once per computer turn:
// refinance expensive bonds when that saves interest, borrow when cash runs
// low, repay expensive bonds and buy back shares when rich, declare
// bankruptcy after failing years, and set the dividend at the year's end.
// Each kind of action runs only while its rule flag is on.
//
// The refinancing is tried on a copy of the company record that is put back
// after each round; while it runs, company messages are held back and the
// ledger observer hears nothing, so the trial leaves no trace.
#pragma once

#include "fvn_types.h"

enum : i32 {
  AUTO_BOND_AMOUNT = 500000,  // every bond the computer issues
  AUTO_BOND_YEARS = 30,
  AUTO_REFINANCE_COST = 8000,  // per bond refinanced
  AUTO_BUY_BACK_BLOCK = 1000,
};

// One finance step of the company; nothing for an unknown or dissolved one.
void AutoFinance(i32 companyId);
