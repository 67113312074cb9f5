// The session player table for tests and probes, filled as the session
// layer fills it (the session operations themselves are not built yet).
#pragma once

#include <vector>

#include "net/session_records.h"

// A session player of the id at the address (network order), flags 0.
SessionPlayer MakeTestSessionPlayer(i32 playerId, u32 address);
// Replaces the player table with copies of the players in ascending id order.
void SetTestSessionPlayers(std::vector<SessionPlayer> players);
// Frees both tables and zeroes the session state.
void ClearTestSession();
