// The finance dialogs of the company detail screen: stock issue and
// buy-back, bond issue and repayment, dividend, manager hiring and territory
// rights.
//
// Each dialog acts for the selected company: it works out an offer from the
// game's rules and the company's means, shows it (or a one-button refusal),
// and on confirmation posts one game command; the simulation carries the
// command out and checks it again. A dialog keeps the company's id, never
// its record: after every box it fetches the company again and posts
// nothing when the company is gone or no longer the one shown.
//
// The arithmetic the offers rest on is exposed below as pure functions.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Window;
struct Company;

// Control ids of the custom dialogs.
enum : i32 {
  MANAGER_HIRE_FIRST = 1681,     // 1681 + candidate (0, 1)
  DIVIDEND_RAISE = 1683,
  DIVIDEND_LOWER = 1684,
  DIVIDEND_VALUE = 1685,         // the dividend per share
  DIVIDEND_TOTAL = 1686,         // shares x dividend
  RIGHTS_BUY_FIRST = 4601,       // 4601 + right
  RIGHTS_PRICE_FIRST = 4605,     // 4605 + right
  ISSUE_MIN_PRICE = 4,           // an issue needs a share price above this
};

// The dialogs, opened by the company detail screen's page buttons.
void ShowIssueStockDialog();
void ShowBuyBackStockDialog();
void ShowIssueBondDialog();
// Repays bond `index` (0-based) of the company.
void ShowRepayBondDialog(i32 index);
void ShowDividendDialog();
void ShowManagerDialog();
// The rights of top territory row + 1.
void ShowTerritoryRightsDialog(i32 row);

// The dialogs' state while one is open.
extern f32 gDividendWorking;          // dividend per share being edited
extern i32 gManagerFees[2];           // hiring fee of each candidate
extern i32 gChosenTerritory;          // territory of the rights dialog

// Message box callbacks of the custom dialogs. The build callbacks add the
// controls into the room under the text; the dividend handler returns 0 for
// a click it handled, the others always 1.
void BuildDividendDialog(Window* window, i32 left, i32 top, i32 width, i32 height);
int HandleDividendDialog(Window* window, InputEvent* msg);
// Rewrites controls 1685 and 1686 from the working value.
void RefreshDividendDialog(Window* window);
void BuildManagerDialog(Window* window, i32 left, i32 top, i32 width, i32 height);
int HandleManagerDialog(Window* window, InputEvent* msg);
void BuildTerritoryRightsDialog(Window* window, i32 left, i32 top, i32 width, i32 height);
int HandleTerritoryRightsDialog(Window* window, InputEvent* msg);

// Money rounded to the nearest thousand (half up), as the offers show it.
f64 RoundToThousand(f64 amount);
// What an issue of `block` shares at `price` brings after the 5 % fee, to the thousand.
f64 StockIssueProceeds(i32 price, i32 block);
// The dividend after one press of raise (up) or lower: steps of about a
// sixth of it in multiples of 0.05, at least 0.05; never below 0, never
// above `maximum` when raising.
f32 StepDividend(f32 working, bool up, f64 maximum);
// Raising stops here: the working value is within a hundredth of the maximum.
bool IsDividendAtMaximum(f32 working, f64 maximum);
// Half the salary, rounded down to a thousand.
i32 ManagerHiringFee(i32 salary);
// The goodwill factor of a rights price: x x x for x = (15000 - goodwill) /
// 10000 up to 1, steeper above (4.75 at goodwill 0, 0.25 at 10000).
f32 TerritoryRightsFactor(i32 goodwill);
// Rights the company can buy in the territory: 0, 1 or 2 (0 for no company
// or territory). A single-right territory sells its one right only to a
// company holding none of the four access bits.
i32 CountBuyableTerritoryRights(Company* company, i32 territory);
// Whether right 0 or 1 of the territory is for sale to the company.
bool IsTerritoryRightBuyable(Company* company, i32 territory, i32 right);
