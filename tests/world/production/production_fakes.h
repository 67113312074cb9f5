// Recording fakes for the building production test.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fvn_types.h"

// Calls in order, as "Name:id".
extern std::vector<std::string> gProductionCalls;
// GetCostModifier by index (1.0 when absent) and the economic factor.
extern std::map<i32, f32> gFakeCostModifiers;
extern f32 gFakeEconomicFactor;
// IsRecipeAvailable's answers, one per call in order (0 past the end).
extern std::vector<i32> gFakeAvailableRows;
// Companies IsCompanyHumanControlled accepts.
extern std::set<i32> gFakeHumanCompanies;
struct FakeIncome {
  i32 company;
  i32 category;
  f64 amount;
};
extern std::vector<FakeIncome> gFakeIncomes;
