// Random numbers and the 32-bit checksum.
//
// Three sources, chosen by who may see the result:
//  - the game generator (RandomRange): every draw that changes the shared
//    world; all machines of a network game make the same draws in the same
//    order, so its sequence is part of the lockstep contract;
//  - the seeded generator (SeededRandomRange): a pure function of a seed, for
//    values that must be repeatable without consuming the shared sequence;
//  - the local generator (LocalRandomRange): the C library's rand, for what
//    only this machine sees.
// Checksum32 guards saved-game headers, file lists and network packets.
#pragma once

#include "fvn_types.h"

extern u32 gRandomSeed;  // the game generator's state; 7 at process start
// Calls of RandomRange since process start (a diagnostic for traces; wraps).
extern u32 gRandomDrawCount;

// A number in [lo, hi] from the game generator. A range wider than 32767
// takes two steps; lo == hi takes none; a reversed range takes one step and
// gives lo. Identical on every machine for the same seed and arguments.
i32 RandomRange(i32 lo, i32 hi);
void SetRandomSeed(u32 seed);
u32 GetRandomSeed();
// A number in [lo, hi] that depends only on the arguments; gRandomSeed is
// untouched. A reversed range gives lo.
i32 SeededRandomRange(i32 seed, i32 lo, i32 hi);
// A number in [lo, hi] from the C library's rand; lo when hi <= lo.
i32 LocalRandomRange(i32 lo, i32 hi);
// The game's 32-bit checksum of length bytes; 0 for a length of 0 or less.
u32 Checksum32(const void* bytes, i32 length);
