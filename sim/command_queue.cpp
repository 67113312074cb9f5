// Posting, scheduling and running game commands (declared in
// sim/game_command.h).
#include <cstdlib>
#include <cstring>

#include "byte_order.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "sim/command_batch.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/sim_services.h"
#include "world/world_pools.h"

// Keeps RunDueCommands from starting again inside itself when a command it runs leads back to the
// queue.
i32 gRunningDueCommands = 0;
i32 gGameStarted = 0;
i32 gScenarioPrepared = 0;
// Raised when a machine that is not the host sends its command away instead of queueing it.
i32 gCommandAwaitingReturn = 0;

namespace {

// Appends an owned copy of a well-formed command to a command pool; a full
// pool (65535 entries) drops it.
void AppendCopy(RecordPool* pool, const u8* command) {
  if (!pool) return;
  // The length comes from the command's own header, so callers must have passed it through
  // IsWellFormedCommand.
  const i32 size = LoadLeI32(command + 4);
  u8* copy = static_cast<u8*>(malloc(static_cast<size_t>(size)));
  if (!copy) return;
  memcpy(copy, command, static_cast<size_t>(size));
  const int id = pool->Add(nullptr);
  GameCommandEntry* entry = id ? static_cast<GameCommandEntry*>(pool->Get(id)) : nullptr;
  if (!entry) {
    free(copy);
    return;
  }
  // The pool entry owns the copy from here on; on the failures above it is freed or was never
  // made.
  entry->command = copy;
}

const u8* FirstCommand(RecordPool* pool) {
  const GameCommandEntry* entry = pool ? static_cast<GameCommandEntry*>(pool->Get(pool->GetFirstId())) : nullptr;
  // The pointer is only borrowed and ends with its pool entry. Null means that nothing is queued.
  return entry ? entry->command : nullptr;
}

}  // namespace

void PostGameCommand(const void* command) {
  const u8* bytes = static_cast<const u8*>(command);
  if (!bytes || !IsWellFormedCommand(bytes, LoadLeI32(bytes + 4))) return;
  // Three routes: alone, the command is scheduled and the clock is advanced at once; the host
  // queues it for all; any other machine only sends it to the host and does not run it yet.
  if (GetSessionPlayerCount() <= 1) {
    ScheduleGameCommand(bytes);
    AdvanceGameClock(0);
  } else if (IsSessionHost()) {
    QueueHostCommand(bytes);
    gCommandCatchUpMinute = gHostGrantMinute;
  } else {
    gCommandAwaitingReturn = 1;
    SendNetMessage(NET_COMMAND, GetHostPlayerId(), bytes, LoadLeI32(bytes + 4));
  }
}

void PostGameSpeedCommand(i32 speed) {
  u8 command[CMD_SET_SPEED_SIZE];
  InitGameCommand(command, CMD_SET_SPEED, CMD_SET_SPEED_SIZE);
  command[sizeof(GameCommandHeader)] = 127;  // a speed, not a step
  command[sizeof(GameCommandHeader) + 1] = static_cast<u8>(speed);
  PostGameCommand(command);
}

void ScheduleGameCommand(const void* command) {
  const u8* bytes = static_cast<const u8*>(command);
  if (!bytes || !IsWellFormedCommand(bytes, LoadLeI32(bytes + 4))) return;
  // Once the scenario is prepared, a speed change runs at once instead of waiting in the pool.
  if (LoadLeI32(bytes) == CMD_SET_SPEED && gScenarioPrepared) {
    ExecuteGameCommand(bytes);
    return;
  }
  AppendCopy(gScheduledCommandPool, bytes);
}

void QueueHostCommand(const void* command) {
  const u8* bytes = static_cast<const u8*>(command);
  if (!bytes || !IsWellFormedCommand(bytes, LoadLeI32(bytes + 4))) return;
  // The command must be in the pending pool before the batch is sent, or it would miss that batch.
  AppendCopy(gPendingCommandPool, bytes);
  SendCommandBatch();
  ProcessCommandQueue();
}

i32 GetNextCommandMinute() {
  const u8* first = FirstCommand(gScheduledCommandPool);
  if (!first) return 0;
  // With one human the stamped minute is ignored and the command is due now, as in RunDueCommands.
  if (CountHumanPlayers() <= 1) return gGameState.Minute;
  return LoadLeI32(first + 8);
}

const u8* PeekScheduledCommand() { return FirstCommand(gScheduledCommandPool); }
const u8* PeekPendingCommand() { return FirstCommand(gPendingCommandPool); }

void DropFirstScheduledCommand() {
  if (gScheduledCommandPool) DeleteScheduledCommand(gScheduledCommandPool->GetFirstId());
}
void DropFirstPendingCommand() {
  if (gPendingCommandPool) DeletePendingCommand(gPendingCommandPool->GetFirstId());
}

i32 RunDueCommands() {
  if (gRunningDueCommands || !gScheduledCommandPool) return 0;
  gRunningDueCommands = 1;
  ++gScreenUpdateLock;
  const bool single = CountHumanPlayers() <= 1;
  i32 removed = 0;
  // The first entry is fetched afresh each time: an execution may post
  // commands, which join the end of the pool and run in this same pass.
  for (int id = gScheduledCommandPool->GetFirstId(); id != 0; id = gScheduledCommandPool->GetFirstId()) {
    const u8* command = GetScheduledCommand(id)->command;
    // The pass stops at the first command of a later minute, so entries behind it wait even if
    // they are due.
    if (!single && LoadLeI32(command + 8) > gGameState.Minute) break;
    ExecuteGameCommand(command);
    // Deleted only after it has run, because the command bytes belong to the entry.
    DeleteScheduledCommand(id);
    ++removed;
  }
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
  gRunningDueCommands = 0;
  return removed;
}

i32 ProcessCommandQueue() {
  if (gCommandQueueBusy) return 0;
  gCommandQueueBusy = 1;
  i32 removed = 0;
  // Before the game starts only lobby commands are handled, and the result is 0.
  if (!gGameStarted)
    ProcessLobbyCommands();
  else
    removed = RunDueCommands();
  gCommandQueueBusy = 0;
  return removed;
}
