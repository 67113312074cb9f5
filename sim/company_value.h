// Company valuation, the share price and the share counts.
//
// CompanyValue weighs the recent earnings, revenue, dividends and book value
// per share; it is cached for the game minute (a posting invalidates it).
// GetSharePrice moves the value by the trade pressure and the size of the
// issue, damped by soft limits; with commit the price is stored in the record.
// Holdings are the players' columns at the company's place in the active list.
#pragma once

#include "fvn_types.h"

struct Company;

// Value per share (at least 1); 0 for a dissolved company.
f32 CompanyValue(Company* company);
// The company's whole-number share price including the effect of `trade`
// shares just bought (positive) or sold (negative); with commit the new
// trade pressure and the price are stored in the record. 0 for a dissolved
// company or one without shares.
f32 GetSharePrice(Company* company, i32 trade, i32 commit);
// The soft limits on the price factor h.
f64 DampPriceFactor(f64 h);
f32 GetLastSharePrice(const Company* company);
f32 GetLastMonthSharePrice(const Company* company);
// Place in the active company list (the holdings column), -1 when absent.
i32 GetCompanyIndex(const Company* company);
// shares less the positive holdings of active players.
i32 GetUnheldShares(const Company* company);
// The negative holdings, as a positive number.
i32 GetShortedShares(const Company* company);
i32 GetHalfUnheldShares(const Company* company);
// Half the unheld shares (a quarter with halve) less the shorted ones.
i32 GetTradableShares(const Company* company, i32 halve);
// Positive holdings of human players.
i32 GetHumanHeldShares(const Company* company);
// Players with positive holdings (and negative ones with includeShort); 0 for a dissolved company.
i32 CountShareholders(const Company* company, i32 includeShort);
// Position in the active player list of the n-th largest holder (n from 1);
// -1 for a dissolved company or n < 1; the last picked (0 none) when fewer qualify.
i32 GetNthLargestShareholder(const Company* company, i32 n, i32 includeShort);
