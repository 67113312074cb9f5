// Lockstep command batches from the network: the fuzzer's bytes are a phase
// byte (bit 0 set: the lobby, before any game starts; clear: a game runs),
// then a series of message-8 payloads (each a u16 length, then that many
// bytes) handed to ReceiveCommandBatch on a client, with the clock following
// each grant and the due commands run through a recording executor, or in
// the lobby through ProcessLobbyCommands and the game's setup record.
//
// Properties: every executed command is whole and well formed and runs no
// earlier than its minute; the setup record keeps fields in their ranges;
// the parked batches stay within their bounds; clearing the pools frees
// every copy (the leak check).
//
// The executor, the session queries and the network send are this file's:
// the target links with --allow-multiple-definition and its definitions come
// first, as the tests replace them.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "sim/command_batch.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"
#include "support/fuzz_support.h"
#include "world/world_create.h"
#include "world/world_pools.h"

namespace {

bool gHost = false;
std::vector<std::vector<u8>> gSent;
i32 gExecuted = 0;

// A client of a two-player session with a game running, or in its lobby.
void StartClient(bool lobby = false) {
  ClearCommandBuffers();
  ResetBatchSequences();
  gHost = false;
  gSent.clear();
  gExecuted = 0;
  gGameStarted = lobby ? 0 : 1;
  ResetGameSetup();
  gScenarioPrepared = 1;
  gGrantsEnabled = 0;
  gGrantedMinute = gCommandCatchUpMinute = gHostGrantMinute = 0;
  gCommandAwaitingReturn = gCommandQueueBusy = gRunningDueCommands = 0;
  gGameState.Minute = 1000;
  gGameState.Speed = 3;
}

// The clock of the client: up to the grant, running commands as they fall due.
void RunClock() {
  for (int guard = 0; guard < 1000; ++guard) {
    const i32 due = GetNextCommandMinute();
    if (due != 0 && due > gGameState.Minute && due <= GetGrantedMinute(0)) {
      gGameState.Minute = due;
    } else if (due == 0 || due > gGameState.Minute) {
      break;
    }
    if (ProcessCommandQueue() == 0) break;
  }
  if (GetGrantedMinute(0) > gGameState.Minute) gGameState.Minute = GetGrantedMinute(0);
}

void WriteSeeds(const std::string& dir) {
  if (!gScheduledCommandPool) CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  StartClient();
  gHost = true;
  gGrantsEnabled = 1;
  // Real batches: an idle grant, then batches of the host's own commands.
  SendCommandBatch();
  std::vector<u8> command(64);
  const i32 types[] = {CMD_SET_STOP_CARS, CMD_LAY_TRACK, CMD_SELL_TRAIN, CMD_FOUND_COMPANY, CMD_TRADE_STOCK};
  for (i32 type : types) {
    InitGameCommand(command.data(), type, GameCommandSize(type));
    command[12] = 1;
    PostGameCommand(command.data());
    PostGameCommand(command.data());
  }
  // And the lobby's commands, each at its size with a payload of ones.
  for (i32 type = CMD_LOBBY_SET_PRESET; type <= CMD_LOBBY_FILE_STATUS; ++type) {
    std::vector<u8> payload(static_cast<size_t>(GameCommandSize(type) - GAME_COMMAND_HEADER_SIZE), 1);
    PostLobbyCommand(type, payload.data(), static_cast<i32>(payload.size()));
  }
  std::vector<u8> all = {0}, lobby = {1};
  for (size_t k = 0; k < gSent.size(); ++k) {
    std::vector<u8> one(3);
    StoreLe16(one.data() + 1, static_cast<u16>(gSent[k].size()));
    one.insert(one.end(), gSent[k].begin(), gSent[k].end());
    FuzzWriteSeed(dir, "batch" + std::to_string(k), one.data(), one.size());
    all.insert(all.end(), one.begin() + 1, one.end());
    lobby.insert(lobby.end(), one.begin() + 1, one.end());
  }
  FuzzWriteSeed(dir, "all", all.data(), all.size());
  FuzzWriteSeed(dir, "lobby", lobby.data(), lobby.size());
  // The same batches out of order.
  std::vector<u8> reversed = {0};
  for (size_t k = gSent.size(); k-- > 0;) {
    u8 head[2];
    StoreLe16(head, static_cast<u16>(gSent[k].size()));
    reversed.insert(reversed.end(), head, head + 2);
    reversed.insert(reversed.end(), gSent[k].begin(), gSent[k].end());
  }
  FuzzWriteSeed(dir, "reversed", reversed.data(), reversed.size());
  ClearCommandBuffers();
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

// --- The replaced operations ---------------------------------------------------

void ExecuteGameCommand(const u8* command) {
  const i32 size = LoadLeI32(command + 4);
  FUZZ_CHECK(IsWellFormedCommand(command, size));
  // A speed change bypasses the schedule once a scenario is prepared; every
  // other command waits for its minute.
  if (!(LoadLeI32(command) == CMD_SET_SPEED && gScenarioPrepared)) FUZZ_CHECK(LoadLeI32(command + 8) <= gGameState.Minute);
  ++gExecuted;
}
i32 CountHumanPlayers() { return 2; }
i32 GetSessionPlayerCount() { return 2; }
i32 IsSessionHost() { return gHost ? 1 : 0; }
i32 GetHostPlayerId() { return 1; }
void SendNetMessage(i32, i32, const void* data, i32 size) {
  const u8* bytes = static_cast<const u8*>(data);
  gSent.emplace_back(bytes, bytes + size);
}
void AdvanceGameClock(u32) { RunClock(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!gScheduledCommandPool) CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  if (size == 0) return 0;
  StartClient((data[0] & 1) != 0);
  for (size_t at = 1; at + 2 <= size;) {
    const size_t length = std::min<size_t>(LoadLe16(data + at), size - at - 2);
    // A copy of exactly the message, so that a read past it is caught.
    std::vector<u8> message(data + at + 2, data + at + 2 + length);
    ReceiveCommandBatch(static_cast<i32>(length), message.empty() ? nullptr : message.data());
    at += 2 + length;
    FUZZ_CHECK(gParkedBatchPool->GetCount() <= MAX_PARKED_BATCHES);
    i64 parked = 0;
    for (int id = gParkedBatchPool->GetFirstId(); id; id = gParkedBatchPool->GetNextId(id))
      parked += GetParkedBatch(id)->length;
    FUZZ_CHECK(parked <= MAX_PARKED_BATCH_BYTES);
    RunClock();
    const GameSetup& g = gGameSetup;
    FUZZ_CHECK(g.preset <= PRESET_CUSTOM && g.opponents < GAME_SETUP_SEATS);
    FUZZ_CHECK(GetSetupDifficultyX() <= DIFFICULTY_SETTING_MAX && GetSetupDifficultyY() <= DIFFICULTY_SETTING_MAX);
    FUZZ_CHECK(g.humanRevenueLevel <= GAME_SETUP_MAX_REVENUE_LEVEL && g.computerRevenueLevel <= GAME_SETUP_MAX_REVENUE_LEVEL);
  }
  ClearCommandBuffers();
  return 0;
}
