// The message types: one table of names, reliable flags and payload lengths
// that every check reads, the length and form checks of a whole payload, and
// the message-id counter.
#include <cstring>

#include "byte_order.h"
#include "engine/random.h"
#include "net/messages.h"
#include "net/packets.h"
#include "net/session_records.h"
#include "sim/command_batch.h"
#include "sim/game_command.h"

namespace {

// Decides whether a whole payload has a form its handler can read. Apart from bad types and null
// or negative input, the table entry picks the path: a fixed length must match exactly, while a
// variable one goes to a check of its own. CheckReceivedMessage runs this before ReceiveMessage
// reads the fields. Sending and delivery use the table's reliable flag to keep and acknowledge
// messages.
enum : i32 {
  VARIABLE = -1,
  JOIN_ACCEPT_HEAD = 4 + static_cast<i32>(sizeof(SessionListing)) + 4,  // 55
  ID_HALF_MAX = 32000,
};

u16 gMessageIdCounter = 0;

// Both 16-bit halves of a session player id are drawn from 1..32000.
bool IsPlayerIdValid(i32 id) {
  // Unsigned, so the shift brings in no sign bits; a negative id has a high half of at least 32768
  // and fails, -1 included.
  const u32 u = static_cast<u32>(id);
  const u32 high = u >> 16, low = u & 0xffff;
  return high >= 1 && high <= ID_HALF_MAX && low >= 1 && low <= ID_HALF_MAX;
}

// An address a peer may be reached at: not 0, broadcast, multicast or loopback (network order).
bool IsPeerAddressValid(u32 address) {
  const u8* b = reinterpret_cast<const u8*>(&address);
  return address != 0 && address != 0xffffffffu && (b[0] & 0xf0) != 0xe0 && b[0] != 127;
}

bool IsJoinAcceptValid(const u8* payload, i32 length) {
  if (length < JOIN_ACCEPT_HEAD || (length - JOIN_ACCEPT_HEAD) % static_cast<i32>(sizeof(SessionPlayer)) != 0) return false;
  const i32 n = (length - JOIN_ACCEPT_HEAD) / static_cast<i32>(sizeof(SessionPlayer));
  // The bound on n must come before the loop, which fills ids[] without checking again.
  if (n > NET_MAX_JOINED_PLAYERS || LoadLeI32(payload + JOIN_ACCEPT_HEAD - 4) != n) return false;
  i32 ids[NET_MAX_JOINED_PLAYERS];
  for (i32 i = 0; i < n; ++i) {
    const u8* entry = payload + JOIN_ACCEPT_HEAD + i * static_cast<i32>(sizeof(SessionPlayer));
    const i32 id = LoadLeI32(entry + offsetof(SessionPlayer, playerId));
    u32 address;
    memcpy(&address, entry + offsetof(SessionPlayer, address), 4);
    if (!IsPlayerIdValid(id) || id == gSessionState.localPlayerId || !IsPeerAddressValid(address)) return false;
    for (i32 j = 0; j < i; ++j)
      if (ids[j] == id) return false;
    ids[i] = id;
  }
  return true;
}

}  // namespace

// Indexed by message type, so the entries must stay in the order of the type constants; entry 0
// only fills the place of an invalid type.
const NetMessageTypeInfo kNetMessageTypes[NET_MESSAGE_TYPES] = {
    {nullptr, 0, 0},
    {"NET_ACK", 0, 2},
    {"NET_FRAGMENT_STATUS", 0, VARIABLE},
    {"NET_STATUS_REQUEST", 0, 2},
    {"NET_CHAT", 0, VARIABLE},
    {"NET_JOIN_REQUEST", 0, static_cast<i32>(sizeof(SessionPlayer))},
    {"NET_JOIN_ACCEPT", 0, VARIABLE},
    {"NET_COMMAND", 1, VARIABLE},
    {"NET_COMMAND_BATCH", 1, VARIABLE},
    {"NET_NEW_HOST", 1, 4},
    {"NET_PING", 0, 0},
    {"NET_PONG", 0, 0},
    {"NET_LEAVE", 0, 0},
    {"NET_ALIVE", 0, 0},
    {"NET_ALIVE_QUERY", 0, 0},
    {"NET_SYNCH", 0, NET_SYNCH_BYTES},
    {"NET_FILE", 1, VARIABLE},
    {"NET_READY", 1, 0},
    {"NET_FILE_RECEIVED", 1, 0},
    {"NET_READY_QUERY", 0, 0},
};

i32 IsReliableMessageType(i32 type) { return type > 0 && type < NET_MESSAGE_TYPES && kNetMessageTypes[type].reliable; }

// The 4 header bytes travel in fragment 0, so this is payloadLength + 4 divided by the fragment
// size, rounded up. Deliver refuses a message whose announced count differs.
i32 MessageFragmentCount(i32 payloadLength) { return (payloadLength + 3) / NET_FRAGMENT_SIZE + 1; }

i32 IsMessageLengthValid(i32 type, const u8* payload, i32 length) {
  if (type <= 0 || type >= NET_MESSAGE_TYPES || length < 0 || (length > 0 && !payload)) return 0;
  const i32 fixed = kNetMessageTypes[type].fixedLength;
  if (fixed != VARIABLE) {
    if (length != fixed) return 0;
    // The address in the request goes unchecked because ReceiveJoinRequest overwrites it with the
    // real source.
    if (type == NET_JOIN_REQUEST) return IsPlayerIdValid(LoadLeI32(payload));
    return 1;
  }
  switch (type) {
    case NET_FRAGMENT_STATUS: {
      if (length < 4) return 0;
      const i32 n = LoadLe16(payload + 2);
      // Four head bytes, one bit per fragment, and two closing bytes, as SendFragmentStatus builds
      // it: n = 9 needs 2 bitmap bytes, so length 8.
      return n >= 1 && length == 6 + (n + 7) / 8;
    }
    case NET_CHAT:
      // The text ends exactly at the payload's end.
      return length >= 1 && memchr(payload, 0, static_cast<size_t>(length)) == payload + length - 1;
    case NET_JOIN_ACCEPT:
      return IsJoinAcceptValid(payload, length);
    case NET_COMMAND:
      return IsWellFormedCommand(payload, length);
    case NET_COMMAND_BATCH:
      return CheckCommandBatch(length, payload);
    case NET_FILE:
      return length >= NET_FILE_HEAD_BYTES;
    default:
      return 0;
  }
}

u16 NextMessageId() {
  // Zero means no start is drawn yet; after id 65535 the counter wraps to 0 and the next call
  // draws again.
  if (gMessageIdCounter == 0) gMessageIdCounter = static_cast<u16>(LocalRandomRange(0, 1000));
  return gMessageIdCounter++;
}

void SetMessageIdCounter(u16 value) { gMessageIdCounter = value; }

u16 LastMessageId() { return static_cast<u16>(gMessageIdCounter - 1); }
