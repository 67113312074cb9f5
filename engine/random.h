// Random numbers: the game's synchronised generator and the machine's own.
#pragma once

#include "fvn_types.h"

// A number in [lo, hi] from the C library's generator (lo when hi <= lo);
// for choices only this machine sees: ambient sounds, CD tracks.
i32 LocalRandomRange(i32 lo, i32 hi);
