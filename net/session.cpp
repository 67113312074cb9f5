// The session layer: the listing and player tables, opening, hosting and
// joining, keep-alives and drops, the host role, chat and the network poll.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "byte_order.h"
#include "display_settings.h"
#include "engine/engine_state.h"
#include "engine/frame_pacing.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/tarn/tarn_startup.h"
#include "gui/control.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "net/game_setup.h"
#include "net/messages.h"
#include "net/net_message.h"
#include "net/packets.h"
#include "net/seats.h"
#include "net/session_records.h"
#include "net/setup_screen.h"
#include "net/transport.h"
#include "net/udp_link.h"
#include "screens/screen_services.h"
#include "screens/ticker_chat.h"
#include "sim/command_batch.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/local_selection.h"
#include "sim/notification_queue.h"
#include "sim/player.h"
#include "world/world_create.h"
#include "world/world_pools.h"

i32 gSessionOpen = 0;
i32 gSessionClosing = 0;
i32 gNetPollNesting = 0;
i32 gLastPingTick = 0;
i32 gHeadlessChatLines = 0;
i32 gRefusedLeaves = 0;
i32 gSessionLeaving = 0;

namespace {

enum : i32 {
  JOIN_ROUNDS = 7,
  JOIN_ROUND_MS = 5000,
  ALIVE_AFTER_MS = 10000,
  QUERY_AFTER_MS = 23000,
  QUERY_EVERY_MS = 5000,
  DROP_AFTER_MS = 90000,
  PING_EVERY_MS = 5000,
  NESTED_POLL_MS = 100,
  TIMEOUT_EXTENSION_MS = 45000,
  CHAT_CUT = 900,
  SETUP_CHAT_LIST = 3223,
  CHOOSE_FILE_BUTTON = 3151,
  TEXT_JOIN_FAILED = 381,   // also: the host of the lobby no longer counts this machine
  TEXT_PLAYER_LEFT = 2319,
  LEAVE_CONFIRM_MS = 2000,  // a refusal or a restart unanswered this long is taken
  LEAVE_QUERY_MS = 250,     // how often the member is asked meanwhile
  LEAVE_REQUERY_MS = 2000,  // and after that, until it answers or is dropped
  REFUSALS_CONFIRMING = 2,  // "srjf" answering this machine's queries: the host really refuses it
  RULES_VERSION_RESET = 9002,  // from this version on a player handed to the computer starts afresh
  PERSONALITY_NONE = 0,
};

char gLocalIpText[16] = {};
bool gLocalIpCached = false;

// A leave, a restart or a host's refusal waiting for its confirmation.
// Silence confirms none of them: a member that is loading, receiving the
// game file or in a long frame reads nothing for far longer than a query
// waits. A leaver's program has closed its socket, so what is sent to it
// comes back undeliverable; a host that refuses this machine answers its
// queries with refusals; a program restarted at the address asks to join
// again.
struct PendingLeave {
  i32 since;
  i32 lastQuery;
  u16 firstQuery;  // the message id of its first query
  bool alive;      // NET_ALIVE came after it: the member is still there
  bool gone;       // a packet sent to it since the first query came back undeliverable
  bool refusal;    // the host refused this machine (else the member left, or restarted)
  i32 refusals;    // "srjf" heard from the host since
};
std::map<i32, PendingLeave> gPendingLeaves;
bool gDroppedByHost = false;

i32 Now() { return static_cast<i32>(PlatformTicks()); }
i32 Since(i32 tick) { return static_cast<i32>(static_cast<u32>(Now()) - static_cast<u32>(tick)); }

// The table's size as this file reads it (never past a missing table).
i32 PlayerCount() { return gSessionState.players ? gSessionState.playerCount : 0; }

const NetTransport* Transport() { return GetNetTransport(gSessionState.transportKind); }

// The lowest rules version while more than one human plays, else 0 (this program's own).
void UpdateRulesVersion() {
  if (gSessionState.playerCount <= 1) {
    gSessionRulesVersion = 0;
    return;
  }
  i32 lowest = 999999;
  for (i32 i = 0; i < gSessionState.playerCount; ++i)
    if (gSessionState.players[i].rulesVersion < lowest) lowest = gSessionState.players[i].rulesVersion;
  gSessionRulesVersion = lowest;
}

void ReLaySeats() {
  if (gScreenMode != SCREEN_SETUP) return;
  AssignPlayerSlots(1);
  SetSeatDefaults(1);
  RefreshSeatList();
}

bool AddressShared(u32 address, i32 exceptId) {
  for (i32 i = 0; i < gSessionState.playerCount; ++i)
    if (gSessionState.players[i].playerId != exceptId && gSessionState.players[i].address == address) return true;
  return false;
}

// Hands every Player the session player controlled to the computer.
void HandPlayersToComputer(i32 sessionPlayer) {
  for (i32 i = 0; i < CountActivePlayers(); ++i) {
    Player* player = GetActivePlayer(i);
    if (!player || !player->human || player->sessionPlayer != sessionPlayer) continue;
    player->human = 0;
    if (GetRulesVersion() > RULES_VERSION_RESET) {
      player->personality = PERSONALITY_NONE;
      player->computerState = 0;
      player->computerFlag = 0;
    }
  }
}

// The first player in table order other than the id; 0 when there is none.
i32 FirstOtherPlayer(i32 id) {
  for (i32 i = 0; i < gSessionState.playerCount; ++i)
    if (gSessionState.players[i].playerId != id) return gSessionState.players[i].playerId;
  return 0;
}

void SendOwnJoinRequest() {
  const SessionPlayer* own = FindSessionPlayer(gSessionState.localPlayerId);
  if (own) SendNetMessage(NET_JOIN_REQUEST, NET_ALL_PLAYERS, own, sizeof *own);
}

}  // namespace

void RunSessionWaitStep() {
  PollNetwork();
  if (gGameStepHook) {
    gGameStepHook();
  } else {
    if (gIdleHook) gIdleHook();
    PumpInput();
  }
}

// --- Opening and closing ----------------------------------------------------

int OpenSession(i32 kind, const char* address) {
  if (gSessionOpen) {
    if (kind == gSessionState.transportKind) return 1;
    CloseSession();
  }
  const NetTransport* transport = GetNetTransport(kind);
  if (!transport || !transport->open) return 0;
  InitMessageLayer();
  gGrantedMinute = 0;
  gHostGrantMinute = 0;
  gLastBatchTicks = 0;
  gBatchSequence = 0;
  ResetBatchSequences();  // a new session's host numbers from 1
  memset(&gSessionState, 0, sizeof gSessionState);
  gSessionState.transportKind = kind;
  gNetPollNesting = 0;
  gPendingLeaves.clear();
  gDroppedByHost = false;
  gRefusedLeaves = 0;
  if (!transport->open(address ? address : "")) {
    gSessionState.transportKind = 0;
    FreeMessageLayer();
    return 0;
  }
  gSessionOpen = 1;
  OpenSessionChatWindow();
  return 1;
}

void CloseSession() {
  if (!gSessionOpen || gSessionClosing) return;
  CloseSessionChatWindow();
  // Its leave is confirmed by what is sent to it coming back: it answers no query meanwhile.
  gSessionLeaving = 1;
  SendNetMessage(NET_LEAVE, NET_ALL_PLAYERS, nullptr, 0);
  PollNetwork();
  gSessionLeaving = 0;
  ++gSessionClosing;
  InvalidateSynchTable();
  if (gSessionState.hostedSessionId) StopHosting();
  const NetTransport* transport = Transport();
  gSessionState.transportKind = 0;
  if (transport && transport->close) transport->close();
  ClearSessionListings();
  free(gSessionState.players);
  gSessionState.players = nullptr;
  gSessionState.playerCount = 0;
  gSessionRulesVersion = 0;
  gNetJoinWaiting = 0;
  gPendingLeaves.clear();
  gDroppedByHost = false;
  FreeMessageLayer();
  ClearCommandBuffers();
  gSessionOpen = 0;
  --gSessionClosing;
}

i32 GetTransportKind() { return gSessionOpen ? gSessionState.transportKind : 0; }

// --- Finding, hosting, joining ----------------------------------------------

int FindSessions() {
  ClearSessionListings();
  const NetTransport* transport = Transport();
  return transport && transport->findSessions ? transport->findSessions() : 0;
}

int HostSession(const char* name) {
  const NetTransport* transport = Transport();
  if (!transport || !transport->host || !transport->host(name ? name : "")) return 0;
  UpdateRulesVersion();
  return 1;
}

void StopHosting() {
  const NetTransport* transport = Transport();
  if (transport && transport->stopHosting) transport->stopHosting();
  gSessionState.hostedSessionId = 0;
}

int JoinSession(u32 sessionId) {
  const SessionListing* found = FindSessionListing(sessionId);
  const NetTransport* transport = Transport();
  if (!found || !transport || !transport->join) return 0;
  const SessionListing listing = *found;
  gSessionState.joinAccepted = 0;
  if (!transport->join(&listing)) return 0;
  gSessionState.currentSessionId = listing.sessionId;
  gNetJoinWaiting = 1;
  for (i32 round = 0; round < JOIN_ROUNDS && !gSessionState.joinAccepted && gSessionOpen; ++round) {
    SendOwnJoinRequest();
    const i32 start = Now();
    while (!gSessionState.joinAccepted && gSessionOpen && Since(start) < JOIN_ROUND_MS) RunSessionWaitStep();
  }
  gNetJoinWaiting = 0;
  if (gSessionState.joinAccepted) return 1;
  ShowNetMessage(GetText(TEXT_JOIN_FAILED));
  return 0;
}

void CloseJoins() {
  const NetTransport* transport = gSessionOpen ? Transport() : nullptr;
  if (transport && transport->closeJoins) transport->closeJoins();
}

// --- The tables -------------------------------------------------------------

i32 GetSessionListingCount() { return gSessionState.listings ? gSessionState.listingCount : 0; }

const SessionListing* GetSessionListing(i32 n) {
  if (n < 1 || n > GetSessionListingCount()) return nullptr;
  return &gSessionState.listings[n - 1];
}

SessionListing* FindSessionListing(u32 sessionId) {
  for (i32 i = 0; i < GetSessionListingCount(); ++i)
    if (gSessionState.listings[i].sessionId == sessionId) return &gSessionState.listings[i];
  return nullptr;
}

SessionListing* GetCurrentSessionListing() { return FindSessionListing(gSessionState.currentSessionId); }

void AddSessionListing(const SessionListing* listing) {
  if (!listing) return;
  const i32 n = GetSessionListingCount();
  auto* table = static_cast<SessionListing*>(malloc(sizeof(SessionListing) * static_cast<size_t>(n + 1)));
  if (!table) return;
  if (n > 0) memcpy(table, gSessionState.listings, sizeof(SessionListing) * static_cast<size_t>(n));
  table[n] = *listing;
  table[n].name[SESSION_NAME_BYTES - 1] = '\0';
  free(gSessionState.listings);
  gSessionState.listings = table;
  gSessionState.listingCount = n + 1;
}

i32 GetSessionPlayerCount() { return PlayerCount(); }

const void* GetSessionPlayer(i32 index) {
  if (index < 1 || index > PlayerCount()) return nullptr;
  return &gSessionState.players[index - 1];
}

const char* GetSessionPlayerProfile(i32 index) {
  const auto* player = static_cast<const SessionPlayer*>(GetSessionPlayer(index));
  return player ? reinterpret_cast<const char*>(player->profile) : nullptr;
}

i32 GetSessionPlayerIndex(i32 playerId) {
  for (i32 i = 0; i < PlayerCount(); ++i)
    if (gSessionState.players[i].playerId == playerId) return i;
  return -1;
}

i32 GetSessionPlayerFlags(i32 index) {
  const auto* player = static_cast<const SessionPlayer*>(GetSessionPlayer(index));
  return player ? player->flags : 0;
}

void SetSessionPlayerFlags(i32 index, i32 flags) {
  if (index >= 1 && index <= PlayerCount()) gSessionState.players[index - 1].flags = static_cast<u8>(flags);
}

i32 GetLocalSessionPlayerId() { return gSessionState.localPlayerId; }

i32 IsSessionHost() { return static_cast<i32>(gSessionState.hostedSessionId); }

i32 GetHostPlayerId() {
  const SessionListing* listing = GetCurrentSessionListing();
  return listing ? listing->hostPlayerId : -1;
}

void AddSessionPlayer(const SessionPlayer* entry) {
  if (!entry) return;
  if (gSessionState.transportKind == TRANSPORT_UDP) AddUdpPeer(entry->address);
  const i32 n = PlayerCount();
  auto* table = static_cast<SessionPlayer*>(malloc(sizeof(SessionPlayer) * static_cast<size_t>(n + 1)));
  if (!table) return;
  i32 at = 0;
  while (at < n && gSessionState.players[at].playerId <= entry->playerId) ++at;
  if (at > 0) memcpy(table, gSessionState.players, sizeof(SessionPlayer) * static_cast<size_t>(at));
  table[at] = *entry;
  table[at].lastHeardTick = table[at].lastSentTick = Now();
  if (n > at) memcpy(&table[at + 1], &gSessionState.players[at], sizeof(SessionPlayer) * static_cast<size_t>(n - at));
  free(gSessionState.players);
  gSessionState.players = table;
  gSessionState.playerCount = n + 1;
  UpdateRulesVersion();
  ReLaySeats();
}

void RemoveSessionPlayer(i32 playerId) {
  // This machine's own drop: the others go on without it, so it leaves.
  if (playerId == gSessionState.localPlayerId && gSessionOpen) {
    NoteDroppedByHost();
    return;
  }
  const i32 at = GetSessionPlayerIndex(playerId);
  if (at < 0) return;
  gPendingLeaves.erase(playerId);
  const SessionPlayer gone = gSessionState.players[at];
  // A program restarted at the same address is already listed again under its new id.
  if (gSessionState.transportKind == TRANSPORT_UDP && !AddressShared(gone.address, playerId)) RemoveUdpPeer(gone.address);
  char name[SESSION_PROFILE_BYTES + 1] = {};
  memcpy(name, gone.profile, sizeof gone.profile);
  char text[512];
  FormatText(text, sizeof text, GetText(TEXT_PLAYER_LEFT), name);
  const i32 n = gSessionState.playerCount;
  memmove(&gSessionState.players[at], &gSessionState.players[at + 1], sizeof(SessionPlayer) * static_cast<size_t>(n - at - 1));
  gSessionState.playerCount = n - 1;
  ForgetPlayerMessages(playerId);
  if (gScreenMode == SCREEN_SETUP) {
    ReLaySeats();
    UpdateRulesVersion();
    return;
  }
  HandPlayersToComputer(playerId);
  UpdateRulesVersion();
  QueueNotification(text, 0, -1, -1, -1, -1);
}

namespace {

// The host posts one drop for every player it saw leave, also for those it
// saw leave as a client, before it took the host's place.
void PostLeaverDrops() {
  if (!IsSessionHost()) return;
  std::vector<i32> leavers;  // ids first: posting runs the command queue
  for (i32 i = 0; i < PlayerCount(); ++i) {
    SessionPlayer& p = gSessionState.players[i];
    if (!(p.flags & SESSION_LEFT) || (p.flags & SESSION_DROP_POSTED)) continue;
    p.flags = static_cast<u8>(p.flags | SESSION_DROP_POSTED);
    leavers.push_back(i32{p.playerId});  // a copy: the packed field may sit unaligned
  }
  for (const i32 id : leavers) {
    u8 command[16] = {};
    StoreLe32(&command[0], CMD_DROP_PLAYER);
    StoreLe32(&command[4], sizeof command);
    StoreLe32(&command[12], static_cast<u32>(id));
    PostGameCommand(command);
  }
}

}  // namespace

void DropSessionPlayer(i32 playerId) {
  if (!FindSessionPlayer(playerId)) return;
  if (playerId == GetHostPlayerId()) {
    const i32 next = FirstOtherPlayer(playerId);
    if (next == 0) return;
    AnnounceNewHost(next);
  }
  if (CountHumanPlayers() <= 2) {
    RemoveSessionPlayer(playerId);
    return;
  }
  // The player stays until its drop runs, at the same minute on every
  // machine; no wait waits for it meanwhile. Only the host's drop reaches the
  // batches (a client's would be refused there): the host learns of the
  // leave itself, from the player's message or its silence.
  if (SessionPlayer* gone = FindSessionPlayer(playerId)) gone->flags = static_cast<u8>(gone->flags | SESSION_LEFT);
  PostLeaverDrops();
}

void SetSessionHost(i32 playerId) {
  SessionListing* listing = GetCurrentSessionListing();
  if (!listing || listing->hostPlayerId == playerId) return;
  if (playerId == gSessionState.localPlayerId) {
    gSessionState.hostedSessionId = gSessionState.currentSessionId;
    gSessionState.ownListing = *listing;
    gSessionState.ownListing.hostPlayerId = playerId;
    gHostChanged = 1;
    if (gScreenMode == SCREEN_SETUP) {
      SendGuiMessage(MSG_SET_FLAGS, CHOOSE_FILE_BUTTON, CTRLF_SHOWN, 0);
      UpdateScreen(1, 0);
    }
  }
  listing->hostPlayerId = playerId;
  TakeNewHostsBatches(playerId == gSessionState.localPlayerId);
  const i32 now = Now();
  for (i32 i = 0; i < PlayerCount(); ++i) {
    SessionPlayer& p = gSessionState.players[i];
    p.lastSentTick = p.lastHeardTick = p.lastQueryTick = now;
  }
  PostLeaverDrops();
}

void AnnounceNewHost(i32 playerId) {
  u8 payload[4];
  StoreLe32(payload, static_cast<u32>(playerId));
  SendNetMessage(NET_NEW_HOST, NET_ALL_PLAYERS, payload, sizeof payload);
  SetSessionHost(playerId);
}

// --- Leaves, restarts, and the host's refusal -------------------------------

namespace {

void AskAlive(i32 playerId, PendingLeave* pending) {
  pending->lastQuery = Now();
  SendNetMessage(NET_ALIVE_QUERY, playerId, nullptr, 0);
}

void PendLeave(i32 playerId, bool refusal) {
  if (playerId == gSessionState.localPlayerId || !FindSessionPlayer(playerId)) return;
  auto it = gPendingLeaves.find(playerId);
  if (it != gPendingLeaves.end()) {
    it->second.refusal = it->second.refusal || refusal;
    if (refusal) ++it->second.refusals;
    return;
  }
  // Listed once its first query has its id: nothing sent before counts.
  PendingLeave pending = {Now(), Now(), 0, false, false, refusal, refusal ? 1 : 0};
  AskAlive(playerId, &pending);
  pending.firstQuery = LastMessageId();
  gPendingLeaves[playerId] = pending;
}

// A program restarted at a member's address: the old entry was asked and
// has stayed silent while the address goes on asking to join.
bool IsRestartConfirmed(i32 previous) {
  const auto it = gPendingLeaves.find(previous);
  return it != gPendingLeaves.end() && !it->second.alive &&
         (it->second.gone || Since(it->second.since) >= LEAVE_CONFIRM_MS);
}

}  // namespace

// A join request: the table learns a new player (and the host answers).
// Called by the dispatcher for a request whose id and phase passed. A
// request from a listed address under another id may come from a program
// restarted there, or from anybody in its name: the old entry is asked
// first, and leaves only when it stays silent while the request comes again.
// A client's host is never displaced so: it goes only by its own leave or
// silence, which hands the session on.
bool NoteJoiningPlayer(const SessionPlayer* player) {
  const i32 previous = FindPlayerIdByAddress(player->address);
  if (previous == gSessionState.localPlayerId || (previous >= 0 && previous == GetHostPlayerId() && !IsSessionHost())) {
    ++gRefusedLeaves;
    return false;
  }
  if (previous >= 0 && previous != player->playerId) {
    if (!IsRestartConfirmed(previous)) {
      PendLeave(previous, false);
      return false;
    }
    RemoveSessionPlayer(previous);
  }
  AddSessionPlayer(player);
  return true;
}

namespace {

// This machine is out of the session: every other player is lost to it, as
// when the connection goes (in a game each one's players pass to the
// computer, text 2319), and it leaves, saying so.
void LeaveDroppedSession() {
  gDroppedByHost = false;
  const i32 host = GetHostPlayerId();
  char hostName[SESSION_PROFILE_BYTES + 1] = {};
  if (const SessionPlayer* entry = FindSessionPlayer(host)) memcpy(hostName, entry->profile, sizeof entry->profile);
  std::vector<i32> others;
  for (i32 i = 0; i < PlayerCount(); ++i)
    if (gSessionState.players[i].playerId != gSessionState.localPlayerId) others.push_back(i32{gSessionState.players[i].playerId});
  const bool lobby = gScreenMode == SCREEN_SETUP;
  for (const i32 id : others) RemoveSessionPlayer(id);
  char text[512];
  if (lobby)
    snprintf(text, sizeof text, "%s", GetText(TEXT_JOIN_FAILED));
  else
    FormatText(text, sizeof text, GetText(TEXT_PLAYER_LEFT), hostName);
  ShowNetMessage(text);
  CloseSession();
}

// Leaves and refusals settled: a member that answered stays; one whose
// program is gone is dropped; a host that refuses this machine again and
// answers nothing means this machine was dropped. The others are asked again
// (often at first, then now and then) until they answer or the silence rule
// of the poll drops them.
void ServicePendingLeaves() {
  std::vector<std::pair<i32, PendingLeave>> due;
  for (auto it = gPendingLeaves.begin(); it != gPendingLeaves.end();) {
    PendingLeave& p = it->second;
    const bool refused = p.refusal && p.refusals >= REFUSALS_CONFIRMING && Since(p.since) >= LEAVE_CONFIRM_MS;
    if (p.alive) {
      ++gRefusedLeaves;  // the leave, restart or refusal was not the member's
      it = gPendingLeaves.erase(it);
    } else if (p.gone || refused) {
      due.emplace_back(*it);
      it = gPendingLeaves.erase(it);
    } else {
      if (Since(p.lastQuery) >= (Since(p.since) < LEAVE_CONFIRM_MS ? LEAVE_QUERY_MS : LEAVE_REQUERY_MS))
        AskAlive(it->first, &p);
      ++it;
    }
  }
  for (const auto& [id, p] : due) {
    if (!gSessionOpen) return;
    if (p.gone) {
      DropSessionPlayer(id);
    } else if (id == GetHostPlayerId()) {
      gDroppedByHost = true;
    }
  }
}

}  // namespace

void ConfirmSessionLeave(i32 playerId) { PendLeave(playerId, false); }

void NoteAliveAnswer(i32 playerId) {
  auto it = gPendingLeaves.find(playerId);
  if (it != gPendingLeaves.end()) it->second.alive = true;
}

void NoteUndeliveredPacket(u32 address, u16 messageId) {
  const auto it = gPendingLeaves.find(FindPlayerIdByAddress(address));
  if (it == gPendingLeaves.end()) return;
  // Only what this machine sent since it first asked: a stranger cannot know those ids.
  PendingLeave& p = it->second;
  if (static_cast<u16>(messageId - p.firstQuery) <= static_cast<u16>(LastMessageId() - p.firstQuery)) p.gone = true;
}

i32 GetPendingLeaveMs(i32 playerId) {
  const auto it = gPendingLeaves.find(playerId);
  return it == gPendingLeaves.end() ? -1 : Since(it->second.since);
}

void NoteHostRefusal() {
  if (!gSessionOpen || gSessionClosing) return;
  PendLeave(GetHostPlayerId(), true);
}

void NoteDroppedByHost() { gDroppedByHost = true; }

// --- The poll ---------------------------------------------------------------

void PollNetwork() {
  if (!gSessionOpen || gSessionClosing || gSessionState.transportKind == 0) return;
  if (gNetPollNesting && Since(gNetLastPollTick) < NESTED_POLL_MS) return;
  gNetLastPollTick = Now();
  ++gNetPollNesting;
  const NetTransport* transport = Transport();
  if (transport && transport->receive) transport->receive();
  SendCommandBatch();
  ServiceMessageLayer();
  ServicePendingLeaves();
  // Leaving closes the session: only from a poll that runs inside nothing of
  // the session's own (not a command's execution, not another poll).
  if (gDroppedByHost && gNetPollNesting == 1 && !gRunningDueCommands && !gCommandQueueBusy) {
    --gNetPollNesting;
    LeaveDroppedSession();
    return;
  }
  if (PlayerCount() >= 2) {
    const bool host = IsSessionHost() != 0;
    const i32 hostId = GetHostPlayerId();
    std::vector<i32> silent;
    // Ids first: sending may not change the table, a drop does.
    std::vector<i32> watched;
    for (i32 i = 0; i < PlayerCount(); ++i) {
      const i32 id = gSessionState.players[i].playerId;
      if (id != gSessionState.localPlayerId && (host || id == hostId)) watched.push_back(id);
    }
    for (const i32 id : watched) {
      SessionPlayer* p = FindSessionPlayer(id);
      if (!p) continue;
      if (Since(p->lastSentTick) > ALIVE_AFTER_MS) SendNetMessage(NET_ALIVE, id, nullptr, 0);
      p = FindSessionPlayer(id);
      if (!p) continue;
      if (Since(p->lastHeardTick) > QUERY_AFTER_MS && Since(p->lastQueryTick) > QUERY_EVERY_MS) {
        p->lastQueryTick = Now();
        SendNetMessage(NET_ALIVE_QUERY, id, nullptr, 0);
        p = FindSessionPlayer(id);
      }
      const bool neverDrop = gDisplaySettings && gDisplaySettings->debugNoTimeouts;
      if (p && Since(p->lastHeardTick) > DROP_AFTER_MS && !neverDrop) silent.push_back(id);
    }
    for (const i32 id : silent) DropSessionPlayer(id);
  }
  --gNetPollNesting;
}

void BroadcastPing() {
  if (!gSessionOpen || Since(gLastPingTick) < PING_EVERY_MS) return;
  gLastPingTick = Now();
  for (i32 i = 0; i < PlayerCount(); ++i) gSessionState.players[i].pingTick = gLastPingTick;
  SendNetMessage(NET_PING, NET_ALL_PLAYERS, nullptr, 0);
  // A member that lost the request learns of this machine from its repeat.
  if (!gGameStarted && !IsSessionHost() && PlayerCount() >= 2) SendOwnJoinRequest();
}

void ExtendPlayerTimeouts() {
  if (PlayerCount() < 2) return;
  const i32 later = Now() + TIMEOUT_EXTENSION_MS;
  for (i32 i = 0; i < PlayerCount(); ++i)
    if (gSessionState.players[i].playerId != gSessionState.localPlayerId) gSessionState.players[i].lastHeardTick = later;
}

// --- Chat -------------------------------------------------------------------

void SendChatMessage(i32 destination, const char* text) {
  if (!text) return;
  SendNetMessage(NET_CHAT, destination, text, static_cast<i32>(strlen(text)) + 1);
  // On the setup screen the own copy of a broadcast comes back and shows it there.
  if (gScreenMode != SCREEN_SETUP || destination != NET_ALL_PLAYERS) ShowChatMessage(gSessionState.localPlayerId, text);
}

void ShowChatMessage(i32 playerId, const char* text) {
  if (!text) return;
  if (!IsWindowManagerRunning()) {
    // Headless: the line goes to the output.
    const i32 index = GetSessionPlayerIndex(playerId);
    const char* name = index >= 0 ? reinterpret_cast<const char*>(gSessionState.players[index].profile) : "?";
    printf("chat %.30s: %.*s\n", name, static_cast<int>(CHAT_CUT), text);
    fflush(stdout);
    if (playerId != gSessionState.localPlayerId) ++gHeadlessChatLines;
    return;
  }
  if (gScreenMode != SCREEN_SETUP) {
    ShowChatLine(playerId, text);
    return;
  }
  const i32 index = GetSessionPlayerIndex(playerId);
  if (index < 0) return;
  char name[SESSION_PROFILE_BYTES + 1] = {};
  memcpy(name, gSessionState.players[index].profile, sizeof gSessionState.players[index].profile);
  char line[static_cast<i32>(CHAT_CUT) + static_cast<i32>(SESSION_PROFILE_BYTES) + 16];
  snprintf(line, sizeof line, "{[HJL]%s:  %.*s}", name, CHAT_CUT, text);
  SendGuiMessage(MSG_ADD_ITEM, SETUP_CHAT_LIST, reinterpret_cast<intptr_t>(line), 0);
}

// --- The own address --------------------------------------------------------

void GetLocalIpText(char* buffer, i32 size) {
  if (!buffer || size <= 0) return;
  if (!gLocalIpCached) {
    const u32 address = tarn_ipaddress();
    const u8* b = reinterpret_cast<const u8*>(&address);
    snprintf(gLocalIpText, sizeof gLocalIpText, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    gLocalIpCached = true;
  }
  memset(buffer, 0, static_cast<size_t>(size));
  snprintf(buffer, static_cast<size_t>(size), "%s", gLocalIpText);
}
