// Stock trading: players buy and sell the shares of the active companies in
// blocks, on margin and short where the rules allow, paying the broker's fee.
// A company is named by its index i in the active company list (the holdings
// column). Every trade moves the price and may set off margin calls.
#pragma once

#include "fvn_types.h"

struct Company;
struct Player;

extern i32 gMarginCallsRunning;  // re-entry guard of RunMarginCalls
extern i32 gMarginCallsAgain;    // another pass was asked for

// Half the value of the positions held (at the last stored prices), one and
// a half times that of the short ones.
f64 GetMarginValue(const Player* player);
// Nonzero when the player may buy (sell) n shares (0: the block) of company i.
i32 CanBuyShares(Player* player, i32 i, i32 allowMargin, i32 n);
i32 CanSellShares(Player* player, i32 i, i32 allowShort, i32 limit, i32 n);
// Companies with holdings above 0 (nonzero with countShorts).
i32 CountHoldings(const Player* player, i32 countShorts);
// Index of the n-th most valuable holding at last month's prices; past the
// holdings the index taken last, -1 when none.
i32 GetNthLargestHolding(const Player* player, i32 n, i32 includeShorts);
// Holdings of the company over its shares outstanding; 0 when it has none or is not listed.
f64 GetOwnershipFraction(const Player* player, const Company* company);
// Nonzero when the player holds every share of the company (id 0: never).
i32 HoldsAllShares(const Player* player, i32 companyId);
