/*
 * Fills gSessionState directly. The player table is a malloc block owned by that state, so both
 * replacing and clearing it free the old block first.
 */
#include "support/session_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "net/session.h"

SessionPlayer MakeTestSessionPlayer(i32 playerId, u32 address) {
  SessionPlayer player;
  // Zeroes the whole record, so fields not set below are 0.
  memset(&player, 0, sizeof player);
  player.playerId = playerId;
  player.address = address;
  player.created = SESSION_PLAYER_CREATED;
  player.rulesVersion = RULES_VERSION_CURRENT;
  return player;
}

void SetTestSessionPlayers(std::vector<SessionPlayer> players) {
  // Stable, so players with equal ids keep the order they were given in.
  std::stable_sort(players.begin(), players.end(),
                   [](const SessionPlayer& a, const SessionPlayer& b) { return a.playerId < b.playerId; });
  free(gSessionState.players);
  gSessionState.players = nullptr;
  gSessionState.playerCount = static_cast<i32>(players.size());
  // An empty list leaves a null table with count 0.
  if (players.empty()) return;
  gSessionState.players = static_cast<SessionPlayer*>(malloc(sizeof(SessionPlayer) * players.size()));
  memcpy(gSessionState.players, players.data(), sizeof(SessionPlayer) * players.size());
}

void ClearTestSession() {
  free(gSessionState.players);
  // Runs before the state is zeroed, while its pointers can still be reached.
  ClearSessionListings();
  gSessionState = {};
}
