/*
 * Holds the recording state and the global functions that stand in for the executor and the
 * session. Reset and SetRole write that state, the functions read it or append to it, and a test
 * inspects it afterwards. All of it lives for the whole process, so the fixtures call Reset before
 * and after each test.
 */
#include "command_fakes.h"

#include <algorithm>

#include "engine/frame_pacing.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "sim/command_batch.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"

namespace cmdfakes {

std::vector<Executed> executed;
std::function<void(const u8*)> onExecute;
Role role = Role::Single;
i32 players = 1;
i32 hostId = 0;
i32 lobbyRuns = 0;
std::vector<Sent> sent;
std::function<void(i32, i32, const u8*, i32)> send;

void SetRole(Role r, i32 sessionPlayers) {
  role = r;
  // Single play forces one player, so the header's default of 2 has no effect there.
  players = r == Role::Single ? 1 : sessionPlayers;
}

void Reset() {
  executed.clear();
  onExecute = nullptr;
  SetRole(Role::Single);
  hostId = 0;
  lobbyRuns = 0;
  sent.clear();
  send = nullptr;
  gCommandQueueBusy = gRunningDueCommands = 0;
  gGameStarted = gScenarioPrepared = gCommandAwaitingReturn = 0;
  gRefusedClientCommands = 0;
  gHostChanged = gGrantsEnabled = gScenarioStarting = 0;
  gBatchSequence = gHostGrantMinute = gLastBatchTicks = 0;
  gGrantedMinute = gCommandCatchUpMinute = 0;
  gRefusedBatches = gDroppedBatches = 0;
  gForceStep = 0;
  ResetBatchSequences();
}

}  // namespace cmdfakes

using namespace cmdfakes;

void ExecuteGameCommand(const u8* command) {
  // Only the low 16 bits of the size field are read; the largest type has 194 bytes.
  const i32 size = static_cast<i32>(command[4] | command[5] << 8);
  executed.push_back({gGameState.Minute, std::vector<u8>(command, command + size)});
  // Runs after the recording, so the hook already finds this command last in executed.
  if (onExecute) onExecute(command);
}

i32 CountHumanPlayers() { return std::max(1, players); }
i32 GetSessionPlayerCount() { return players; }
i32 IsSessionHost() { return role == Role::Host ? 1 : 0; }
i32 GetHostPlayerId() { return hostId; }
void ProcessLobbyCommands() { ++lobbyRuns; }
void SendNetMessage(i32 type, i32 destination, const void* data, i32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  if (send)
    send(type, destination, bytes, size);
  else
    sent.push_back({type, destination, std::vector<u8>(bytes, bytes + size)});
}

