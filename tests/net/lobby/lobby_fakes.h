// Recording fakes for the lobby's tests: a session table the test fills, the
// session's start-up steps, the setup screen's displays and the world's
// start, each noting its call in one log, in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fvn_types.h"

namespace lobbyfakes {

struct SessionEntry {
  i32 id;
  u32 installation;
  u8 flags;
};

extern std::vector<SessionEntry> session;  // the session table, table order
extern i32 hostId;                         // GetHostPlayerId
extern std::vector<std::string> calls;     // "Name" or "Name(arguments)", in order
extern int startResult;                    // what StartScenario and LoadGame answer
// Run by RefreshDifficultyControls after noting it, as the screen's scroll
// bars' change callback would run; none when empty.
extern std::function<void()> onRefreshDifficulty;
// Run by WaitForGameFile after noting it; none when empty.
extern std::function<void()> onWaitForGameFile;

// Empties the log and the table (no session: gSessionOpen 0), the host is 0,
// and the world's start succeeds.
void Reset();
// A session of the given players (ids 101, 102, ...; installation 0 for the
// first, so that it is this machine), gSessionOpen set.
void OpenSession(i32 players);
// The calls whose names start with prefix, in order.
std::vector<std::string> CallsOf(const std::string& prefix);

}  // namespace lobbyfakes
