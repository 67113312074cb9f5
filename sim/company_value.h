// Company valuation and the share price.
#pragma once

#include "fvn_types.h"

struct Company;

// The company's whole-number share price including the effect of `trade`
// shares just bought (positive) or sold (negative); with commit set the new
// trade pressure and the price are stored in the record. 0 for a dissolved company.
f32 GetSharePrice(Company* company, i32 trade, i32 commit);
