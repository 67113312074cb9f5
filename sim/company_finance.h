// Stock, bonds, dividends and credit: how a company raises money and pays it back.
//
// Every change goes through the ledger (sim/company_ledger.h). No operation
// checks cash: the posting side checks affordability before the command.
#pragma once

#include "fvn_types.h"

struct Company;

enum : i32 {
  MAX_COMPANY_BONDS = 20,
  MIN_SHARES_LEFT = 1000,  // a buy-back never leaves fewer
};

// The block a stock issue offers: a thousand shares per 20000 outstanding, at least 1000.
i32 GetShareIssueBlock(const Company* company);
// Adds n shares. Unless founding: the price moves by the sale (trunc of
// GetSharePrice(trunc(-0.7 n), commit)), a 5 % fee is charged and the issue
// date stored; n x price is booked to cash against equity. 0 when no price
// could be made (nothing changed), else the price used.
i32 IssueStock(Company* company, i32 n, i32 founding, i32 price);
// Buys n shares back at the price moved by the purchase, with the stock fee;
// 0 (nothing changed) for more than the unheld shares, for leaving fewer than
// 1000, or when there is no price; else 1.
i32 BuyBackStock(Company* company, i32 n);
// 1 issued, 0 refused (20 bonds, or a rating below MinBondRating without tools).
i32 IssueBond(Company* company, i32 amount, i32 years, i32 chargeFee);
// Repays bond n (0-based) and moves the later ones up; other n do nothing.
void RepayBond(Company* company, i32 n, i32 chargeFee);
// The interest rate plus (10 - rating with the extra debt) points.
f32 GetBondInterestRate(Company* company, i32 amount, i32 years);
// Amount-weighted rate of the bonds; 0 without bonds or for a dissolved company.
f64 GetAverageBondRate(const Company* company);
// Index of the bond with the highest rate (first on a tie), -1 without bonds.
i32 FindHighestRateBond(const Company* company);
// Credit rating 0..10 with extraDebt more bonds; 0 for a dissolved company.
f32 GetCreditRating(Company* company, f64 extraDebt);
// Yearly rate on cash: borrowing when negative, earning when positive; 0 for a dissolved company.
f32 GetCashInterestRate(Company* company);
void SetDividend(Company* company, f32 value);
// Highest dividend per share per year the company may pay (never below 0).
f64 GetMaxDividend(Company* company);
// Halves the bonds, loses the cash (halves a debt), may issue half as many
// shares again (rules above 9009); nothing for a dissolved company.
void DeclareBankruptcy(Company* company);
// Why the company may not declare bankruptcy now: text 23 (the rule), 297
// (it did within the last four years), 3412 (founded after the year before
// last, or a profit in one of the last two years); 0 when it may.
i32 GetBankruptcyRefusal(const Company* company);
