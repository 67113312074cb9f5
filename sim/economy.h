// The economic cycle: five economic states from the deepest depression (0)
// to the strongest boom (4), the prime rate that follows the state, and the
// factor table that scales production, construction, revenue, valuation and
// city growth by the state.
//
// The month end runs StepEconomicCycle in months 2 and 8. Each step builds
// pressure from the time spent away from the normal state 2, draws two game
// random numbers (always both, so all machines draw alike) and may move the
// state one step along the trend. A change is announced as a news story or a
// company message and reprices every company's shares.
#pragma once

#include "fvn_types.h"

enum : i32 {
  ECONOMIC_STATE_COUNT = 5,
  ECONOMIC_STATE_DEEPEST = 0,
  ECONOMIC_STATE_BOOM = 4,
};

// Rows of the factor table.
enum EconomicFactorRow : i32 {
  ECONOMIC_PRODUCTION = 0,    // cargo production of industries
  ECONOMIC_CONSTRUCTION = 1,  // track construction cost
  ECONOMIC_REVENUE = 2,       // delivery revenue
  ECONOMIC_VALUATION = 3,     // company value and credit rating
  ECONOMIC_CITY_GROWTH = 4,   // city growth
  ECONOMIC_CITY_DEMAND = 5,   // city growth, second factor
  ECONOMIC_FACTOR_ROWS = 6,
};

// Economic-state factors by row and state (compiled from data/tables/economic_factors.txt).
extern const f32 gEconomicFactors[ECONOMIC_FACTOR_ROWS][ECONOMIC_STATE_COUNT];

// The factor of a row in the current EconomicState (a state outside 0..4 is
// taken as the nearest end; a row outside the table gives 1.0).
f32 GetEconomicFactor(EconomicFactorRow row);

// One step of the cycle; nothing in a static world or when the last step
// was in the same month.
void StepEconomicCycle();
// Sets the state (0..4) and the prime rate 0.09 - 0.01 x state and commits
// every active company's share price; nothing when the state is unchanged.
void SetEconomicState(i32 state);

// Nonzero when the preference turns newspaper stories into messages.
bool StoriesAsMessages();
