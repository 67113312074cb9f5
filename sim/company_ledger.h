// The company ledger: balance accounts and income categories.
#pragma once

#include "fvn_types.h"

struct Company;

// Income categories (revenues positive, expenses negative).
enum : i32 {
  INCOME_TRAIN_REVENUE = 0,
  INCOME_TRAIN_REVENUE_OTHER = 1,
  INCOME_STATION_REVENUE = 2,
  INCOME_INDUSTRY = 3,
  INCOME_OTHER = 4,
  INCOME_TRACK_AND_STATIONS = 5,
  INCOME_TRAIN_COSTS_1 = 6,
  INCOME_TRAIN_COSTS_2 = 7,
  INCOME_TRAIN_COSTS_3 = 8,
  INCOME_INTEREST = 9,
  INCOME_OVERHEAD = 10,
  INCOME_SALARIES = 11,
  INCOME_FEES = 12,
  INCOME_CATEGORY_COUNT = 13,
};

// Adds the amount to the company's income of the category (this year and
// lifetime) and books it to cash.
void PostIncome(Company* company, i32 category, f64 amount);
// Account 0..7 as stored (0 is cash); 8 the total assets (accounts 0..5);
// any other the book value (account 7 negated).
f64 GetLedgerValue(const Company* company, i32 account);
