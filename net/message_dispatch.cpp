// The message dispatcher: the checks of a whole message (its sender, the
// game's phase, its length) and ReceiveMessage, one action per type.
#include <cstring>
#include <iterator>
#include <vector>

#include "byte_order.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "net/game_setup.h"
#include "net/messages.h"
#include "net/packets.h"
#include "net/session_records.h"
#include "net/udp_link.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/game_command.h"

namespace {

enum : i32 {
  PROFILE_NAME_END = 30,         // the profile's name ends by its byte 30
  PROFILE_BIOGRAPHY_END = SESSION_PROFILE_BYTES - 1,
};

bool IsMember(i32 sender) { return sender >= 0 && FindSessionPlayer(sender) != nullptr; }
bool IsOwn(i32 sender) { return sender == gSessionState.localPlayerId; }

// NET_NEW_HOST may name only the first player in table order after the
// current host, and only once that host has left the table or gone silent.
bool IsNewHostPlausible(i32 named) {
  const i32 host = GetHostPlayerId();
  i32 first = -1;
  for (i32 i = 0; gSessionState.players && i < gSessionState.playerCount; ++i) {
    if (gSessionState.players[i].playerId != host) {
      first = gSessionState.players[i].playerId;
      break;
    }
  }
  if (first == -1 || named != first) return false;
  const SessionPlayer* entry = FindSessionPlayer(host);
  if (!entry) return true;
  const i32 silence = static_cast<i32>(PlatformTicks() - static_cast<u32>(entry->lastHeardTick));
  return silence >= NET_HOST_SILENCE_MS;
}

// The sender and phase rules that do not read the payload.
bool IsSenderAllowed(i32 type, i32 sender, u32 source) {
  if (type == NET_JOIN_ACCEPT) return gNetJoinWaiting && source == gUdpJoinHost && gUdpJoinHost != 0;
  if (type == NET_JOIN_REQUEST) return !gGameStarted;
  if (!IsMember(sender)) return false;
  switch (type) {
    case NET_COMMAND_BATCH:
    case NET_FILE:
      return sender == GetHostPlayerId() && !IsOwn(sender);
    case NET_COMMAND:
    case NET_SYNCH:
      return IsSessionHost() != 0;
    case NET_LEAVE:
      return !IsOwn(sender);
    default:
      return true;
  }
}

void SendEmpty(i32 type, i32 player) { SendNetMessage(type, player, nullptr, 0); }

// The batch sequence a player's first acceptance carried. A repeated request
// (the acceptance was lost) is answered with the same number: the batches
// sent since went to the player as a member and reach it, and must be due
// there; a newer number would park them for ever.
struct Admission {
  i32 playerId;
  i32 sequence;
};
Admission gAdmissions[2 * GAME_SETUP_SEATS];
i32 gNextAdmission = 0;

i32 AdmissionSequence(i32 playerId, bool known) {
  for (Admission& a : gAdmissions) {
    if (a.playerId != playerId) continue;
    if (!known) a.sequence = gBatchSequence;
    return a.sequence;
  }
  gAdmissions[gNextAdmission] = {playerId, gBatchSequence};
  gNextAdmission = (gNextAdmission + 1) % static_cast<i32>(std::size(gAdmissions));
  return gBatchSequence;
}

SessionPlayer ReadPlayer(const u8* bytes) {
  SessionPlayer player;
  memcpy(&player, bytes, sizeof player);
  player.profile[PROFILE_NAME_END] = 0;
  player.profile[PROFILE_BIOGRAPHY_END] = 0;
  return player;
}

void ReceiveJoinRequest(const u8* payload) {
  SessionPlayer player = ReadPlayer(payload);
  player.address = gReceivedMessageSource;  // where it really is, not what it says
  const SessionPlayer* listed = FindSessionPlayer(player.playerId);
  if (listed && listed->address != gReceivedMessageSource) {
    ++gRefusedMessageSenders;
    return;
  }
  const bool known = listed != nullptr;
  // A newcomer meets the limits the link's own join path keeps: no more
  // than 32 players, and none once joins are closed at the start.
  if (!known && (gUdpJoinsClosed || (gSessionState.players && gSessionState.playerCount > UDP_MAX_JOINED_PLAYERS))) {
    ++gRefusedMessageSenders;
    return;
  }
  if (!known && !NoteJoiningPlayer(&player)) return;
  if (!IsSessionHost()) return;
  std::vector<u8> accept(4 + sizeof(SessionListing) + 4);
  StoreLe32(&accept[0], static_cast<u32>(AdmissionSequence(player.playerId, known)));
  memcpy(&accept[4], &gSessionState.ownListing, sizeof(SessionListing));
  i32 n = 0;
  for (i32 i = 0; gSessionState.players && i < gSessionState.playerCount; ++i) {
    const SessionPlayer& p = gSessionState.players[i];
    if (p.playerId == player.playerId) continue;
    const size_t at = accept.size();
    accept.resize(at + sizeof(SessionPlayer));
    memcpy(&accept[at], &p, sizeof p);
    ++n;
  }
  StoreLe32(&accept[4 + sizeof(SessionListing)], static_cast<u32>(n));
  SendNetMessage(NET_JOIN_ACCEPT, player.playerId, accept.data(), static_cast<i32>(accept.size()));
  if (!known) SendLobbyState();
}

void ReceiveJoinAccept(const u8* payload, i32 length) {
  if (gSessionState.joinAccepted) return;
  RecordBatchSequence(LoadLeI32(payload));
  SessionListing listing;
  memcpy(&listing, payload + 4, sizeof listing);
  listing.name[SESSION_NAME_BYTES - 1] = 0;
  SessionListing* own = nullptr;
  for (i32 i = 0; gSessionState.listings && i < gSessionState.listingCount; ++i)
    if (gSessionState.listings[i].sessionId == gSessionState.currentSessionId) own = &gSessionState.listings[i];
  if (!own) return;
  *own = listing;
  gSessionState.currentSessionId = listing.sessionId;
  gSessionState.joinAccepted = 1;
  const i32 head = 4 + static_cast<i32>(sizeof(SessionListing)) + 4;
  for (i32 at = head; at + static_cast<i32>(sizeof(SessionPlayer)) <= length; at += static_cast<i32>(sizeof(SessionPlayer))) {
    const SessionPlayer player = ReadPlayer(payload + at);
    if (!FindSessionPlayer(player.playerId)) AddSessionPlayer(&player);
  }
}

void SetFlag(i32 sender, u8 flag) {
  if (SessionPlayer* player = FindSessionPlayer(sender)) player->flags = static_cast<u8>(player->flags | flag);
}

}  // namespace

MessageVerdict CheckReceivedMessage(i32 type, i32 sender, u32 source, const u8* payload, i32 length) {
  if (type <= 0 || type >= NET_MESSAGE_TYPES) {
    ++gRefusedMessageBytes;
    return MESSAGE_REFUSE_BYTES;
  }
  if (!IsSenderAllowed(type, sender, source)) {
    ++gRefusedMessageSenders;
    return MESSAGE_REFUSE_SENDER;
  }
  if (!IsMessageLengthValid(type, payload, length)) {
    ++gRefusedMessageBytes;
    return MESSAGE_REFUSE_BYTES;
  }
  if (type == NET_NEW_HOST && !IsNewHostPlausible(LoadLeI32(payload))) {
    ++gRefusedMessageSenders;
    return MESSAGE_REFUSE_SENDER;
  }
  if (type == NET_FRAGMENT_STATUS) {
    const i32 count = KeptFragmentCount(LoadLe16(payload), sender);
    if (count != 0 && LoadLe16(payload + 2) > count) {
      ++gRefusedMessageBytes;
      return MESSAGE_REFUSE_BYTES;
    }
  }
  if (type == NET_FILE && gGameStarted) {
    // It can never become acceptable: acknowledged, so that the host stops sending it.
    ++gRefusedGameFiles;
    return MESSAGE_REFUSE_BYTES;
  }
  return MESSAGE_TAKE;
}

void ReceiveMessage(i32 type, i32 sender, const u8* payload, i32 length) {
  if (sender != NET_ALL_PLAYERS && !IsOwn(sender)) {
    ++gNetStatistics.messagesReceived;
    ShowNetStatistics();
  }
  switch (type) {
    case NET_ACK:
      ReceiveAck(sender, payload, length);
      break;
    case NET_FRAGMENT_STATUS:
      ReceiveFragmentStatus(sender, payload, length);
      break;
    case NET_STATUS_REQUEST:
      if (length >= 2) {
        NoteStatusRequest(LoadLe16(payload), sender);
        SendFragmentStatus(LoadLe16(payload), sender);
      }
      break;
    case NET_CHAT:
      // One's own line comes back from the broadcast; only the lobby shows it that way.
      if (!IsOwn(sender) || gScreenMode == SCREEN_SETUP) ShowChatMessage(sender, reinterpret_cast<const char*>(payload));
      break;
    case NET_JOIN_REQUEST:
      if (!gGameStarted) ReceiveJoinRequest(payload);
      break;
    case NET_JOIN_ACCEPT:
      ReceiveJoinAccept(payload, length);
      break;
    case NET_COMMAND:
      if (IsSessionHost() && AcceptClientCommand(payload, length, sender)) QueueHostCommand(payload);
      break;
    case NET_COMMAND_BATCH:
      ReceiveCommandBatch(length, payload);
      break;
    case NET_NEW_HOST: {
      // The former host went silent or left: the machine taking its place
      // also drops it (only the host's drop reaches the batches).
      const i32 former = GetHostPlayerId();
      const i32 named = LoadLeI32(payload);
      SetSessionHost(named);
      if (IsOwn(named) && former != named && FindSessionPlayer(former)) DropSessionPlayer(former);
      break;
    }
    case NET_PING:
      SendEmpty(NET_PONG, sender);
      break;
    case NET_PONG:
      if (SessionPlayer* player = FindSessionPlayer(sender)) {
        player->roundTripMs = static_cast<i32>(PlatformTicks() - static_cast<u32>(player->pingTick));
        RedrawSeatList();
      }
      break;
    case NET_LEAVE:
      // Anyone can send a leave in a member's name: it is confirmed first.
      ConfirmSessionLeave(sender);
      break;
    case NET_ALIVE:
      NoteAliveAnswer(sender);
      break;
    case NET_ALIVE_QUERY:
      if (!gSessionLeaving) SendEmpty(NET_ALIVE, sender);
      break;
    case NET_SYNCH:
      CheckSynch(sender, payload);
      break;
    case NET_FILE:
      SendEmpty(NET_FILE_RECEIVED, sender);
      ShowStatusMessage(GetText(TEXT_FILE_ARRIVED));
      ReceiveGameFile(payload, length);
      break;
    case NET_READY:
      SetFlag(sender, SESSION_FLAG_READY);
      break;
    case NET_FILE_RECEIVED:
      SetFlag(sender, SESSION_FLAG_HAS_FILE);
      break;
    case NET_READY_QUERY: {
      const SessionPlayer* own = FindSessionPlayer(gSessionState.localPlayerId);
      if (own && (own->flags & SESSION_FLAG_READY)) SendEmpty(NET_READY, sender);
      break;
    }
    default:
      break;
  }
}
