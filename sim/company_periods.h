// A company's month end, year end and the roll of its yearly books, run by
// the game clock for every active company (never in the map editor).
//
// The month end books track maintenance, overhead, interest and salaries and
// pays the quarterly dividend to every holder (a short seller pays it). The
// year end rates the chairman, sets salary and bonus, goodwill and efficiency,
// renews the manager candidates in odd years, and may depose the chairman or
// dissolve a company failing for three years. The roll-over moves the
// histories down a row, sets the overhead from the revenue, repays bonds due
// next year and splits expensive shares. Receipts of players are whole money.
#pragma once

#include "fvn_types.h"

struct Company;

// Month-end processing of an active company; nothing for a dissolved one.
void CompanyMonthly(Company* company);
// Year-end processing (December, after the month end); may dissolve the company.
void CompanyYearEnd(Company* company);
// Shifts the yearly histories and follows up (overhead, maturing bonds, split).
void CompanyYearRollover(Company* company);
// Does nothing: the hook the year end, loading and scenario start call.
void EmptyCompanyHook();
// The chairman's new yearly salary from the old one, the year's revenue, his
// rating (after this year's rating) and the finance level 0..7: a multiple
// of 1000, at least 1000.
i32 ComputeChairmanSalary(i32 salary, f64 revenue, i32 rating, i32 financeLevel);
// The bonus of a chairman of that salary and rating: at least 5000.
i32 ComputeChairmanBonus(i32 salary, i32 rating);
// The split factor for a price, lowered until shares and every holding stay
// within i32; 1 means no split.
i32 GetShareSplitFactor(const Company* company);
