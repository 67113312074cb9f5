// Cost modifiers and the interest rate.
//
// Almost every price, cost, rate and chance of the simulation is scaled by
// percentage modifiers that scenarios, events and managers set at four
// levels, all indexed by the same modifier index 0..349: the game
// (gGameState.gCostModifiers), a company (Company::costModifiers), a player
// (Player::modifiers) and a territory (Territory::modifiers). A percentage p
// stands for the factor 1 + p / 100; anything below -98 for 0.01.
//
// GetCostModifier multiplies the factors of the levels it is given; a
// company given without a player brings its chairman as the player. Ids of
// 0, or of records that do not exist, leave their level out. The arithmetic
// runs in double and is rounded to f32 each time the factor is stored, so
// every machine of a network game gets the same bits.
#pragma once

#include "fvn_types.h"

enum : i32 {
  COST_MODIFIER_INTEREST = 32,  // the interest rate, as a sum of percentage points
};

// The combined factor of the index for the company, player and territory
// (0 = none), at least 0.01. An index outside 0..349 gives 1.0.
f32 GetCostModifier(i32 index, i32 company, i32 player, i32 territory);
// GetCostModifier of each of `count` indexes into out, with one look-up of the levels' records.
void GetCostModifiers(const i32* indexes, i32 count, i32 company, i32 player, i32 territory, f32* out);
// The percentages of COST_MODIFIER_WINDOW indexes in a row at the four
// levels (game, company, player, territory; an absent level 0). Equal windows
// give equal factors for every index they hold. The windows themselves are
// shared, one for each first index and records asked for; what a caller keeps
// is a ticket to one: which window it holds and the change it last saw, a few
// bytes beside its other kept answers rather than the percentages.
constexpr i32 COST_MODIFIER_WINDOW = 16;
struct CostModifierWindow {
  i32 first = -1, company = 0, player = 0, territory = 0;  // what the ticket was taken for
  u32 slot = 0;                                          // the shared window
  u32 seen = 0;                                          // its change number when last brought up to date
  u32 table = 0;                                         // the set of shared windows the slot counts in
};
// Brings the shared window of the indexes first .. first + COST_MODIFIER_WINDOW - 1
// up to date for the levels GetCostModifier would read; true when the ticket
// shows that it already was since this ticket last asked (a fresh ticket, or
// one asked for other records, never was). A window reaching outside 0..349
// is never up to date.
bool RefreshCostModifierWindow(i32 first, i32 company, i32 player, i32 territory, CostModifierWindow* window);
// The plain sum of the four percentages of the index, with the same rules of
// who counts (no floor for values below -98). 0 for an index outside 0..349.
i32 GetModifierSum(i32 index, i32 company, i32 player, i32 territory);
// The yearly interest rate for the company (0 = none): the prime rate plus
// the interest modifier's points, cut to whole percent after adding 0.1 %.
f32 GetInterestRate(i32 company);
