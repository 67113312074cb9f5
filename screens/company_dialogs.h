// The finance dialogs of the company detail screen: stock issue and
// buy-back, bond issue and repayment, dividend, manager hiring and territory
// rights. Each acts for the selected company, shows an offer or a refusal,
// and on confirmation posts one game command.
#pragma once

#include "fvn_types.h"

void ShowIssueStockDialog();
void ShowBuyBackStockDialog();
void ShowIssueBondDialog();
// Repays bond `index` (0-based) of the company.
void ShowRepayBondDialog(i32 index);
void ShowDividendDialog();
void ShowManagerDialog();
// The rights of top territory row + 1.
void ShowTerritoryRightsDialog(i32 row);
