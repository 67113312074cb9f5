// Seat assignment: which human of the session and which computer opponent
// takes which of the 32 seats of gGameSetup, with which personality.
//
// The limits come from gGameSetup (bytes 40..45, the chosen file's); the
// chosen scenario's seat table, its most players in all and its allowed
// personalities from gScenarioSettings (net/game_setup.h reads the header
// there when a file is chosen). In a session the seats are laid out plainly,
// humans first, and computers take their seat number + 1 as personality, so
// every machine agrees; on a single machine a bounded trial respects each
// seat's human and computer flags and personalities come from the setup seed.
// The world start (InitNewGameWorld) reads the result.
#pragma once

#include "fvn_types.h"

enum : i32 { SEAT_TRIAL_STEPS = 99 };  // the single machine's trial gives up after this many steps

// Lays out the seats; nothing unless the setup status is SETUP_FITS or
// SETUP_MISFIT. With reclamp the opponents are first clamped into the file's
// limits and the trial starts from free seats (and the seats take the
// scenario's personalities); without, it starts from the seats as they are.
// Seats that cannot be filled (the limits do not hold, or the trial's steps
// run out) hold the humans only, and the status becomes SETUP_MISFIT.
void AssignPlayerSlots(i32 reclamp);
// Gives the seats their personalities: with take first the scenario's for
// each seat; then every taken seat without one (and in a session every
// computer's seat) gets the seat number + 1 in a session, else
// PickRandomPersonality.
void SetSeatDefaults(i32 take);
// A personality 1..40 that none of the first seats (up to the scenario's most
// players) holds, among those the scenario allows computers (all unused ones
// when it allows none of them), drawn with the setup seed; 1 when none is left.
i32 PickRandomPersonality();
// The first taken seat holding human `index` (human set) or computer `index`;
// -1 when there is none.
i32 FindSeat(i32 human, i32 index);
// Whether h humans and c computers fit the chosen file's limits: each count
// within its own and their sum within the players' in all.
bool FitsPlayerLimits(i32 humans, i32 computers);
// One more opponent (while humans and opponents are below 32) or one fewer
// (while there is one); then the seats without re-clamp and the seat list.
void AddOpponent();
void RemoveOpponent();
