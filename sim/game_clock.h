// The game clock: the only place where game time passes.
//
// The frame step hands AdvanceGameClock the minutes real time made, and
// PostGameCommand hands it 0 to run a command at once. An advance runs the
// game commands due inside it at their minutes, crosses every day end one at
// a time (a day end may run the week end, which may run the month end, which
// may run the year end) and moves the trains. The order of the period steps
// is fixed: every machine of a session runs them identically, and later steps
// read what earlier ones wrote. gGameState.Minute and .Date always agree.
#pragma once

#include "fvn_types.h"

extern i32 gCommandQueueBusy;  // nonzero while the command queue runs; the clock stands still
extern i32 gNetworksDirty;     // set by track laying; the month end renumbers the rail networks

// Diagnostic observers (the headless runner's trace): called when a day end
// (with the period ends it ran) is over, and at the start of every month end.
extern void (*gDayEndObserver)();
extern void (*gMonthEndObserver)();

// Advances the game by up to n minutes (in a session never past the granted
// minute). Nothing happens while the command queue is being processed.
void AdvanceGameClock(u32 n);
// End of the current day, called at 23:59; leaves the clock at 00:00 of the
// next day (of the next year after the year end).
void RunDayEnd();
// End of a week (days 7, 14, 21, 28).
void RunWeekEnd();
// End of a month (after day 28).
void RunMonthEnd();
// End of a year (after month 12).
void RunYearEnd();
// Moves every train n minutes; a train may remove itself while stepped.
void StepAllTrains(i32 n);

// The month end's chance (in 10001) that a city offers a reward for a new
// station: zero or negative far from 1860 and outside months 1..10 of the year.
i32 CityRewardChance(i32 year, i32 mapWidth);
// The price level after the year end of `year`: (1 + rate) ^ (year - start + 1)
// x base percent / 100, in double, rounded once to f32.
f32 ComputePriceLevel(i32 year, i32 startYear, f32 rate, i32 basePercent);
// Whether the automatic-save setting (0..4) asks for a save after month m of year y.
bool IsAutosaveMonth(i32 setting, i32 month, i32 year);
