// Recording fakes for the command and batch tests, which link the real game
// library (pools, world records, the clock) and replace, at link time, the
// executor and the session queries:
//   - ExecuteGameCommand records (minute, bytes) and may run a hook;
//   - the session is single play, or a host or client of `players` players;
//     SendNetMessage records what it sends, or hands it to `send` when set.
#pragma once

#include <functional>
#include <vector>

#include "fvn_types.h"

namespace cmdfakes {

struct Executed {
  i32 minute;
  std::vector<u8> bytes;
};
extern std::vector<Executed> executed;
extern std::function<void(const u8* command)> onExecute;  // runs inside ExecuteGameCommand

enum class Role { Single, Host, Client };
extern Role role;
extern i32 players;      // session players (1 in single play)
extern i32 hostId;       // GetHostPlayerId
extern i32 lobbyRuns;    // ProcessLobbyCommands calls

struct Sent {
  i32 type;
  i32 destination;
  std::vector<u8> data;
};
extern std::vector<Sent> sent;
// When set, SendNetMessage hands each message here instead of recording it.
extern std::function<void(i32 type, i32 destination, const u8* data, i32 size)> send;

// Single play, nothing recorded, every command global of the queue and the
// batches back to its start value, the sequence table cleared.
void Reset();
void SetRole(Role r, i32 sessionPlayers = 2);

}  // namespace cmdfakes
