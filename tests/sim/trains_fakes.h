// Recording fakes for the train and schedule tests (trains_fakes.cpp).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fvn_types.h"

namespace trainfakes {

extern std::vector<std::string> calls;  // "Name(args)" in call order
extern std::map<i32, f32> modifiers;    // GetCostModifier by index; 1 when unset
extern i32 rulesVersion;                // GetRulesVersion
extern std::map<i32, std::vector<i32>> companyStations;  // GetNthCompanyStation by company

void Reset();
std::vector<std::string> CallsStartingWith(const std::string& prefix);

}  // namespace trainfakes
