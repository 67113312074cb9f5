// Lockstep command batches: the host's time grants and the batches of game
// commands that every machine of a session executes at the same minute.
#pragma once

#include "fvn_types.h"

// Set by the session layer when this machine has become the host; cleared
// by SetGameDate and by the next batch.
extern i32 gHostChanged;

// The minute up to which the clock may run in a session; the current game
// minute when no grant is set. The argument is not read.
i32 GetGrantedMinute(i32 unused);
