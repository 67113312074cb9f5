// The message layer: typed messages of any length between the machines of a
// session, over the packet layer (packets.h).
//
// Sending: SendNetMessage puts a NetMessageHeader in front of the payload,
// takes a new message id and cuts the whole into fragments of 247 bytes, one
// packet each. A reliable type is kept (gKeptMessagePool) per destination
// until acknowledged: a single fragment is sent again every 3 s, a longer
// message is repaired by asking the receiver which fragments it lacks
// (NET_STATUS_REQUEST, answered by NET_FRAGMENT_STATUS).
//
// Receiving: ReassemblePacket stores fragments (gStoredFragmentPool) until a
// message is whole, then checks it (CheckReceivedMessage: its length against
// the type table, its sender and the game's phase), acknowledges a reliable
// one, filters duplicates for two minutes (gReceivedMessagePool) and hands it
// to ReceiveMessage, which dispatches by type. Everything that arrives is
// outside input: a fragment that contradicts its message, a message of the
// wrong length or from a sender its type does not allow is dropped and
// counted, never dispatched. A message refused for its sender or phase is not
// acknowledged, so that its resend is taken once the rule holds; one refused
// for its bytes is acknowledged and dropped.
//
// Fragments of machines outside the session are kept apart per source
// address and only for short messages (NET_JOIN_ACCEPT at most); the stored
// bytes of session players are bounded per sender and in all.
//
// ServiceMessageLayer, on every network poll, asks about stalled messages,
// resends what is unacknowledged, forgets old message ids, sends held-back
// packets and updates the rates.
#pragma once

#include "fvn_types.h"
#include "net/session.h"

enum : i32 {
  NET_MESSAGE_HEADER_BYTES = 4,
  NET_MAX_FRAGMENTS = 65535,           // the header's u16 count
  NET_OUTSIDE_MAX_FRAGMENTS = 42,      // fragments of a message from outside the session at most
  NET_OUTSIDE_MAX_MESSAGES = 4,        // messages stored per outside address at most
  NET_STORED_BYTES_PER_SENDER = 32 << 20,
  NET_STORED_BYTES_IN_ALL = 64 << 20,
  NET_MAX_JOINED_PLAYERS = 31,         // SessionPlayers of a NET_JOIN_ACCEPT at most
  NET_SYNCH_BYTES = 30,                // a SynchSnapshot
  NET_FILE_HEAD_BYTES = 12,            // size, kind, checksum before the stream
  NET_FILE_MAX_SIZE = 64 << 20,        // a received game file's stated size at most
  // Timers of ServiceMessageLayer, in ms.
  NET_INCOMPLETE_SERVICE_MS = 2000,
  NET_FRAGMENT_LIFETIME_MS = 1800000,  // stored fragments are dropped 30 minutes after they came
  NET_STALL_MS = 3000,                 // silence on a partial message before a fragment status
  NET_ABANDONED_MS = 10000,            // a partial message its sender neither sends nor asks about this long goes
  NET_RESEND_SERVICE_MS = 1000,
  NET_RESEND_MS = 3000,
  NET_PURGE_SERVICE_MS = 60000,
  NET_DUPLICATE_MS = 120000,           // how long a dispatched message id is remembered
  NET_RATE_INTERVAL_MS = 15000,
  NET_HOST_SILENCE_MS = 10000,         // a host silent this long may be replaced (NET_NEW_HOST)
  GAME_FILE_WAIT_MS = 120000,          // a game file wait without a new fragment this long gives up
  // Texts.
  TEXT_FILE_ARRIVED = 2706,
  TEXT_FILE_PROGRESS = 2707,
};

// In front of every message payload.
struct FVN_PACKED NetMessageHeader {
  u8 type;        // NetMessageType
  u8 reserved;    // 0
  u16 fragments;  // (payload length + 3) / 247 + 1
};
FVN_RECORD_SIZE(NetMessageHeader, 4);
FVN_FIELD_AT(NetMessageHeader, fragments, 2);

// A row of the type table: its name, whether it is kept and acknowledged,
// and its payload length (fixedLength, or -1 when the type's own check
// below decides).
struct NetMessageTypeInfo {
  const char* name;
  u8 reliable;
  i32 fixedLength;
};
// Indexed by type; row 0 is unused (name null).
extern const NetMessageTypeInfo kNetMessageTypes[NET_MESSAGE_TYPES];

// 1 for a type of the table that is reliable.
i32 IsReliableMessageType(i32 type);
// Fragments of a message of the payload length: (length + 3) / 247 + 1.
i32 MessageFragmentCount(i32 payloadLength);
// 1 when the payload's length and form fit the type (the join accept's
// count, the chat text's end, a command or batch well formed...);
// NET_FRAGMENT_STATUS is checked against its kept message on arrival.
i32 IsMessageLengthValid(i32 type, const u8* payload, i32 length);

// The next message id: the counter, first redrawn (LocalRandomRange (0,
// 1000)) whenever it reads 0; the counter then goes up by 1.
u16 NextMessageId();
// Sets the id counter (0: the next id is drawn).
void SetMessageIdCounter(u16 value);
// The id the last message took (ids rise by one per message, wrapping).
u16 LastMessageId();

// Periodic work of the layer, on every network poll; not re-entrant.
void ServiceMessageLayer();
// Stored fragments older than 30 minutes, of a message its sender has
// neither sent nor asked about for 10 s, or of a sender no longer in the
// session go; a message silent for 3 s gets a fragment status (at most
// every 2 s).
void ServiceIncompleteMessages();
// Kept messages unanswered for 3 s: a single fragment again, else a status
// request (at most every 1 s).
void ResendReliableMessages();
// Forgets the ids of messages dispatched more than 2 minutes ago (at most
// every 60 s).
void PurgeReceivedMessages();
// Tells player p which fragments of message m are stored here, or acknowledges
// m when it was dispatched already.
void SendFragmentStatus(i32 messageId, i32 player);

// NET_ACK from the player: its kept copies of the message go.
void ReceiveAck(i32 player, const u8* payload, i32 length);
// NET_FRAGMENT_STATUS from the player: the fragments it lacks go again.
void ReceiveFragmentStatus(i32 player, const u8* payload, i32 length);
// A status request of the player about message m: its partial message is still wanted.
void NoteStatusRequest(i32 messageId, i32 player);
// The fragment count of the message kept for the player, 0 when none is kept.
i32 KeptFragmentCount(i32 messageId, i32 player);
// Deletes the copies kept for the player and the fragments stored from it
// (it left the session).
void ForgetPlayerMessages(i32 player);
// Partial messages from machines outside the session stored now.
i32 CountOutsideMessages();
// Forgets every stored fragment and assembly, zeroes the refusal counters
// (the pools are being freed).
void ClearMessageLayerState();

// How ReassemblePacket treats a whole message.
enum MessageVerdict : i32 {
  MESSAGE_TAKE = 0,          // acknowledged when reliable, dispatched once
  MESSAGE_REFUSE_SENDER = 1, // neither acknowledged nor recorded: its resend may be taken later
  MESSAGE_REFUSE_BYTES = 2,  // acknowledged when reliable, dropped
};
// The checks of a whole message from the sender (a session player's id, -1
// outside) and source address, in the game's current phase; refusals are
// counted (gRefusedMessageSenders, gRefusedMessageBytes).
MessageVerdict CheckReceivedMessage(i32 type, i32 sender, u32 source, const u8* payload, i32 length);
// Dispatch of a whole, checked message by type. The host also calls it for
// its own CommandBatch with the sender NET_ALL_PLAYERS.
void ReceiveMessage(i32 type, i32 sender, const u8* payload, i32 length);

// NET_FILE on arrival (the sender is the host, the game has not started):
// validated, then written under the preferences folder's "maps/" or
// "games/". 1 when written, 0 when refused (one line on stdout).
i32 ReceiveGameFile(const u8* payload, i32 length);

// Counters of refusals (zeroed by InitMessageLayer's session).
extern i32 gRefusedFragments;       // fragments that contradict their message or exceed a bound
extern i32 gRefusedMessageSenders;  // whole messages from a sender or in a phase their type does not allow
extern i32 gRefusedMessageBytes;    // whole messages of a wrong length or form
extern i32 gRefusedGameFiles;       // NET_FILE messages refused after their checks
// Set by the session layer while this machine's join waits for
// NET_JOIN_ACCEPT (from the address gUdpJoinHost), and while a client waits
// for the game file (progress text 2707).
extern i32 gNetJoinWaiting;
// The source address (network order) of the message being dispatched.
extern u32 gReceivedMessageSource;
extern i32 gNetWaitingForGameFile;
// When the host's last fragment was stored while a client waited for the game file.
extern i32 gGameFileFragmentTick;

// The session layer's operations the dispatcher calls.
// Shows a chat line of the player.
void ShowChatMessage(i32 sender, const char* text);
// Makes the player the session's host.
void SetSessionHost(i32 playerId);
// Drops a player that left.
void DropSessionPlayer(i32 playerId);
// NET_LEAVE of a member: a leave carries no proof of its sender, so the
// member is asked whether it is still there (NET_ALIVE_QUERY, repeated).
// One that answers stays, and the leave counts as refused; it is dropped
// once a packet sent to it since comes back undeliverable (its program has
// closed its socket), or by the silence rule of the poll. Silence alone
// proves nothing: a member busy loading or in a long frame reads nothing.
void ConfirmSessionLeave(i32 playerId);
// NET_ALIVE of a member: the answer a leave or refusal waits for.
void NoteAliveAnswer(i32 playerId);
// Compares a client's synch snapshot with the host's.
void CheckSynch(i32 sender, const u8* snapshot);
