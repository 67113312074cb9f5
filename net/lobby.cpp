// The lobby between machines: the host's record sent to a new player, the
// clients' reports of whether they hold the chosen file, the file sent to
// those that lack it, and the waits of the game's start.
//
// Every wait keeps the idle hook running (which polls the network) and ends:
// the host's file sending when no player is left waiting, the client's file
// wait when the host leaves or no fragment has come for two minutes, the
// ready wait when every player still in the table is ready or leaving (a
// machine that fails leaves the session and is dropped; the drop itself runs
// in the game, at the same minute on every machine).
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/engine_core.h"
#include "engine/engine_state.h"
#include "engine/file_slot.h"
#include "engine/language.h"
#include "engine/lzhuf.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/search_roots.h"
#include "gui/mouse_pointer.h"
#include "net/game_setup.h"
#include "net/messages.h"
#include "net/net_message.h"
#include "net/session.h"
#include "net/session_records.h"
#include "screens/file_list.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/game_command.h"
#include "world/world_pools.h"

i32 gGameFileFragmentTick = 0;

namespace {

enum : i32 {
  TEXT_WAITING_FOR_PLAYERS = 2692,
  TEXT_WAITING_FOR_FILE = 2693,
  TEXT_FILE_READY = 2694,
  TEXT_PREPARING_FILE = 2695,
  TEXT_SENDING_FILE = 2696,
  TEXT_FILE_NEVER_CAME = 4591,
  TEXT_FILE_TOO_LARGE = 4592,
  FILE_STATUS_PAYLOAD = 9,       // i32 player, i32 checksum, u8 bits
  FILE_STATUS_HAS_FILE = 2,      // bit 0 is the kind
  READY_QUERY_MS = 1000,
  FILE_WAIT_STEP_MS = 1000,
  FILE_SETTLE_MS = 3000,         // after sending, before the start goes on
};

i32 Now() { return static_cast<i32>(PlatformTicks()); }
i32 Since(i32 tick) { return static_cast<i32>(static_cast<u32>(Now()) - static_cast<u32>(tick)); }

void Idle() {
  if (gIdleHook) gIdleHook();
}

void PushBusy() {
  if (gMousePointer) gMousePointer->PushBusy();
}

void PopBusy() {
  if (gMousePointer) gMousePointer->PopBusy();
}

// The idle hook runs until the ms have passed or the session closed.
void IdleFor(i32 ms) {
  const i32 start = Now();
  while (gSessionOpen && Since(start) < ms) {
    Idle();
    PlatformDelay(1);
  }
}

i32 PlayerId(i32 n) {
  const void* record = GetSessionPlayer(n);
  return record ? static_cast<i32>(LoadLe32(static_cast<const u8*>(record))) : 0;
}

// The chosen file as the host holds it: its folder, stem and the current
// extension, else the old one, under the first root that has it (the CD
// folder is the last root).
std::vector<u8> ReadChosenFile(const char* stem, bool saved) {
  const std::string base = std::string(saved ? "games/" : "maps/") + stem;
  for (const char* extension : {saved ? ".gm2" : ".mp2", saved ? ".gam" : ".map"}) {
    char path[4096];
    const int fd = OpenUnderSearchRoots((base + extension).c_str(), O_RDONLY, path, sizeof path);
    if (fd < 0) continue;
    close(fd);
    size_t size = 0;
    u8* bytes = ReadWholeFile(path, NET_FILE_MAX_SIZE, &size);
    if (!bytes) return {};
    std::vector<u8> file(bytes, bytes + size);
    free(bytes);
    return file;
  }
  return {};
}

// The NET_FILE payload of a file; empty when it cannot be read or is too
// large to send (text 4592 says so).
std::vector<u8> BuildFileMessage(const char* stem, bool saved) {
  const std::vector<u8> file = ReadChosenFile(stem, saved);
  if (file.empty()) return {};
  const i64 room = std::max<i64>(static_cast<i64>(file.size()) * 13 / 10 + 500,
                                 LzhufCompressBound(static_cast<i64>(file.size())));
  std::vector<u8> message(NET_FILE_HEAD_BYTES + static_cast<size_t>(room));
  const i32 packed = LzhufCompress(&message[NET_FILE_HEAD_BYTES], static_cast<i32>(room), file.data(),
                                   static_cast<i32>(file.size()));
  if (packed < 0) return {};
  message.resize(NET_FILE_HEAD_BYTES + static_cast<size_t>(packed));
  // The fragment count is 16 bits on the wire: a larger file cannot be sent.
  if (MessageFragmentCount(static_cast<i32>(message.size())) > NET_MAX_FRAGMENTS) {
    char text[512];
    FormatText(text, sizeof text, GetText(TEXT_FILE_TOO_LARGE), stem);
    ShowNetMessage(text);
    return {};
  }
  StoreLe32(&message[0], static_cast<u32>(file.size()));
  StoreLe32(&message[4], static_cast<u32>(saved ? SETUP_FILE_SAVED_GAME : SETUP_FILE_SCENARIO));
  StoreLe32(&message[8], Checksum32(&message[NET_FILE_HEAD_BYTES], packed));
  return message;
}

// A player that has left is not waited for: its drop is on its way.
bool HasFile(i32 flags) { return (flags & SESSION_LEFT) || ((flags & SESSION_FILE_KNOWN) && (flags & SESSION_HAS_FILE)); }

bool AnyPlayerLacksFile() {
  for (i32 n = 1; n <= GetSessionPlayerCount(); ++n)
    if (!HasFile(GetSessionPlayerFlags(n))) return true;
  return false;
}

// True when a drop of the player waits among the scheduled commands (the
// host's batch brought it, though this machine never saw the player leave).
bool IsDropScheduled(i32 playerId) {
  for (int id = gScheduledCommandPool ? gScheduledCommandPool->GetFirstId() : 0; id != 0;
       id = gScheduledCommandPool->GetNextId(id)) {
    const u8* command = GetScheduledCommand(id)->command;
    if (LoadLeI32(command) == CMD_DROP_PLAYER && LoadLeI32(command + GAME_COMMAND_HEADER_SIZE) == playerId) return true;
  }
  return false;
}

// A player the ready wait no longer waits for: ready, or leaving.
bool IsReadyOrGone(i32 n) {
  const i32 flags = GetSessionPlayerFlags(n);
  return (flags & (SESSION_READY_TO_START | SESSION_LEFT)) || IsDropScheduled(PlayerId(n));
}

}  // namespace

void SendLobbyState() {
  if (!gSessionOpen || !IsSessionHost()) return;
  // The commands before the join go out first, so that the record comes after them.
  SendCommandBatch();
  PostLobbyCommand(CMD_LOBBY_SYNC_STATE, &gGameSetup, sizeof gGameSetup);
}

void ReportFileStatus(i32 checksum, i32 kind) {
  if (!gSessionOpen || IsSessionHost()) return;
  u8 payload[FILE_STATUS_PAYLOAD] = {};
  StoreLe32(payload, static_cast<u32>(GetLocalSessionPlayerId()));
  StoreLe32(payload + 4, static_cast<u32>(checksum));
  const bool found = FindFileByChecksum(static_cast<u32>(checksum), kind, gSetupStem) != 0;
  payload[8] = static_cast<u8>((kind & 1) | (found ? FILE_STATUS_HAS_FILE : 0));
  PostLobbyCommand(CMD_LOBBY_FILE_STATUS, payload, sizeof payload);
}

void SendGameFile() {
  if (!gSessionOpen || !IsSessionHost() || GetSessionPlayerCount() < 2 || !AnyPlayerLacksFile()) return;
  PushBusy();
  ShowStatusMessage(GetText(TEXT_PREPARING_FILE));
  const std::vector<u8> message = BuildFileMessage(gSetupStem, gGameSetup.fileKind == SETUP_FILE_SAVED_GAME);
  if (!message.empty()) {
    ShowStatusMessage(GetText(TEXT_SENDING_FILE));
    // A player that never said whether it holds the file is sent it too:
    // waiting for its word here would wait for a command the lobby cannot run.
    for (i32 last = Now(); gSessionOpen && AnyPlayerLacksFile() && Since(last) < GAME_FILE_WAIT_MS;) {
      for (i32 n = 1; n <= GetSessionPlayerCount(); ++n) {
        const i32 flags = GetSessionPlayerFlags(n);
        if (HasFile(flags) || (flags & SESSION_FILE_SENT)) continue;
        SetSessionPlayerFlags(n, flags | SESSION_FILE_SENT);
        SendNetMessage(NET_FILE, PlayerId(n), message.data(), static_cast<i32>(message.size()));
        last = Now();
      }
      Idle();
      PlatformDelay(1);
    }
  }
  PopBusy();
  IdleFor(FILE_SETTLE_MS);
  ShowStatusMessage(GetText(TEXT_FILE_READY));
}

void WaitForGameFile() {
  if (!gSessionOpen || IsSessionHost()) return;
  const u32 checksum = static_cast<u32>(gGameSetup.checksum);
  const i32 kind = gGameSetup.fileKind;
  if (FindFileByChecksum(checksum, kind, gSetupStem)) return;
  PushBusy();
  gNetWaitingForGameFile = 1;
  gGameFileFragmentTick = Now();
  ShowStatusMessage(GetText(TEXT_WAITING_FOR_FILE));
  const i32 host = GetHostPlayerId();
  bool found = false;
  while (!found) {
    if (!gSessionOpen || GetSessionPlayerIndex(host) < 0 || Since(gGameFileFragmentTick) >= GAME_FILE_WAIT_MS) break;
    IdleFor(FILE_WAIT_STEP_MS);
    found = FindFileByChecksum(checksum, kind, gSetupStem) != 0;
  }
  gNetWaitingForGameFile = 0;
  PopBusy();
  if (found) {
    ShowStatusMessage(GetText(TEXT_FILE_READY));
    return;
  }
  ShowStatusMessage("");
  ShowNetMessage(GetText(TEXT_FILE_NEVER_CAME));
  CloseSession();
}

int WaitForAllPlayersReady() {
  if (!gSessionOpen || GetSessionPlayerCount() < 2) return 1;
  SendNetMessage(NET_READY, NET_ALL_PLAYERS, nullptr, 0);
  const i32 own = GetSessionPlayerIndex(GetLocalSessionPlayerId()) + 1;
  SetSessionPlayerFlags(own, GetSessionPlayerFlags(own) | SESSION_READY_TO_START);
  ShowStatusMessage(GetText(TEXT_WAITING_FOR_PLAYERS));
  for (;;) {
    bool all = true;
    for (i32 n = 1; n <= GetSessionPlayerCount(); ++n) {
      if (IsReadyOrGone(n)) continue;
      all = false;
      SendNetMessage(NET_READY_QUERY, PlayerId(n), nullptr, 0);
    }
    if (all || !gSessionOpen) break;
    IdleFor(READY_QUERY_MS);
  }
  ShowStatusMessage("");
  return 1;
}

int CanSendGameFile(const char* stem, i32 savedGame) {
  return !BuildFileMessage(stem ? stem : "", savedGame != 0).empty();
}
