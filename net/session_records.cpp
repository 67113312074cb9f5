// The session state and the lookups of its tables.
#include "net/session_records.h"

#include <cstdlib>

// Holds the session state, finds a player by linear scan, and clears listings so that a repeated
// clear frees only null and leaves the count at 0.
SessionState gSessionState = {};
i32 gNetLastPollTick = 0;

SessionPlayer* FindSessionPlayer(i32 playerId) {
  if (!gSessionState.players) return nullptr;
  for (i32 i = 0; i < gSessionState.playerCount; ++i) {
    if (gSessionState.players[i].playerId == playerId) return &gSessionState.players[i];
  }
  return nullptr;
}

void ClearSessionListings() {
  free(gSessionState.listings);
  gSessionState.listings = nullptr;
  gSessionState.listingCount = 0;
}
