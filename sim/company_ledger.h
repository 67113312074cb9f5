// The company ledger: eight balance accounts and thirteen income categories
// inside the Company record, with this year's, the last ten years' and the
// lifetime figures, the fourteen company statistics and the delivery counters.
//
// Every money movement of a company is PostLedger (an account against cash,
// or cash against equity) or PostIncome (a category, booked to cash); both
// invalidate the company's value cache. A ledger observer, unset in the game,
// is told of every posting, write-off and change of a player's cash.
#pragma once

#include "fvn_types.h"

struct Company;

// Balance accounts (assets positive, bonds and equity negative).
enum : i32 {
  ACCT_CASH = 0,
  ACCT_STATIONS = 1,
  ACCT_RIGHTS = 2,
  ACCT_TRACK = 3,
  ACCT_TRAINS = 4,
  ACCT_INDUSTRIES = 5,
  ACCT_BONDS = 6,
  ACCT_EQUITY = 7,
  ACCT_COUNT = 8,
  ACCT_TOTAL_ASSETS = 8,  // derived: accounts 0..5
  ACCT_BOOK_VALUE = 9,    // derived: -equity
};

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
  INCOME_NET = 13,       // derived: 0..12
  INCOME_REVENUE = 14,   // derived: 0..4
  INCOME_EXPENSES = 15,  // derived (any index above 14): 5..12
  INCOME_LIFETIME_YEAR = 9001,  // GetIncomeInYear's year for the lifetime figures
};

// Company statistics.
enum : i32 {
  STAT_SHARE_PRICE = 0,
  STAT_BOOK_VALUE_PER_SHARE = 1,
  STAT_REVENUE_PER_SHARE = 2,
  STAT_EARNINGS_PER_SHARE = 3,
  STAT_DIVIDEND = 4,
  STAT_SHAREHOLDER_RETURN = 5,
  STAT_CREDIT_RATING = 6,
  STAT_DIVIDENDS_PAID = 7,
  STAT_LOADS = 8,
  STAT_LOAD_DISTANCE = 9,
  STAT_TRACK_LENGTH = 10,
  STAT_AVERAGE_SPEED = 11,
  STAT_CHAIRMAN_RATING = 12,
  STAT_CHAIRMAN_SALARY = 13,
  STAT_COUNT = 14,
};

// What the ledger observer is told.
enum LedgerEventKind : i32 {
  LEDGER_POSTING = 0,      // id company, slot account
  LEDGER_INCOME = 1,       // id company, slot category (the posting to cash follows)
  LEDGER_WRITE_OFF = 2,    // id company, slot account
  LEDGER_PLAYER_CASH = 3,  // id player
  LEDGER_PAYOUT = 4,       // id company, slot player, amount the real payment; his receipt follows
  LEDGER_MERGED = 5,       // id the company bought, slot the buyer, who takes over its books; the payout follows
};
// What a payout is (the category of a LEDGER_PAYOUT event).
enum : i32 {
  PAYOUT_SALARY = 0,
  PAYOUT_BONUS = 1,
  PAYOUT_DIVIDEND = 2,
  PAYOUT_MERGER = 3,
};
struct LedgerEvent {
  LedgerEventKind kind;
  i32 id;
  i32 slot;
  f64 amount;
  i32 category = -1;  // the income category of a write-off, the kind of a payout
};
// Told of every posting, write-off and change of a player's cash; null in the game.
extern void (*gLedgerObserver)(const LedgerEvent& event);
// Tells the observer, when there is one.
void NotifyLedger(LedgerEventKind kind, i32 id, i32 slot, f64 amount, i32 category = -1);

// accounts[account] += amount; the other side is equity for cash, else cash.
void PostLedger(Company* company, i32 account, f64 amount);
// Adds the amount to the category (this year and lifetime) and books it to cash.
void PostIncome(Company* company, i32 category, f64 amount);
// Adds the amount to the account and the category; cash and equity stay.
void PostAssetWriteOff(Company* company, i32 account, f64 amount, i32 category);

// Index 0..7 an account, 8 total assets, 9 book value; other indices 0.
f64 GetLedgerValue(const Company* company, i32 index);
// The current value for the current year, else from the year's history row
// (8 the stored assets, 9 and above assets plus bonds); 0 outside the ten rows.
f64 GetLedgerValueInYear(const Company* company, i32 year, i32 index);
// This year's, the lifetime's or a history row's category or derived index.
f64 GetIncome(Company* company, i32 index);
f64 GetLifetimeIncome(const Company* company, i32 index);
f64 GetPastIncome(const Company* company, i32 row, i32 index);
// GetIncome for the current year, the lifetime for 9001, else the year's row (0 outside the ten rows).
f64 GetIncomeInYear(const Company* company, i32 year, i32 index);
// This year's figure scaled to a whole year, blended with last year's.
f64 GetAnnualizedIncome(const Company* company, i32 index);
// Statistic 0..13; -1 for other indices.
f64 GetCompanyStatistic(Company* company, i32 index);
// The current statistic for the current year, else the year's history row.
f64 GetCompanyStatisticInYear(Company* company, i32 year, i32 index);
// The statistic of that year as the screens show it into text (capacity
// bytes); indices without a format leave text untouched.
void FormatCompanyStatistic(Company* company, char* text, i32 capacity, i32 year, i32 index);
// Weighted return of the last five years; 0 for a dissolved company.
f32 GetShareholderReturn(Company* company);
// Counts one delivery of `loads` loads (cargoTypes holds one cargo type per load).
void RecordCompanyDelivery(Company* company, i32 loads, i32 loadDistance, i32 speed, i32 sourceTerritory,
                           i32 destinationTerritory, const u8* cargoTypes);
