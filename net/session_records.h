// The records of a network session: the session listing a host describes
// its session with, the session player that names each machine, and the
// session state that holds both tables.
//
// SessionListing and SessionPlayer travel whole in datagrams and messages,
// so their bytes are a network format (packed, little-endian as they lie in
// memory, addresses in network order). SessionState is this machine's own
// and never leaves it; its tables are malloc'd arrays replaced whole by the
// session layer on every insertion or removal. The transport and the packet
// layer read the player table through FindSessionPlayer; the session layer
// fills it (AddSessionPlayer).
#pragma once

#include "fvn_types.h"

enum : i32 {
  SESSION_NAME_BYTES = 28,   // name field of a listing, NUL included
  SESSION_NAME_MAX = 27,     // characters a session name keeps
  SESSION_PROFILE_BYTES = 284,
  SESSION_PLAYER_CREATED = 9001,  // written at creation, read by nothing
  // Flag bits of a session player.
  SESSION_FLAG_LOBBY_READY = 1,
  SESSION_FLAG_FILE_KNOWN = 2,
  SESSION_FLAG_HAS_FILE = 4,
  SESSION_FLAG_READY = 8,
  SESSION_FLAG_FILE_SENT = 16,
};

// What a host tells searchers about its session ("srvr", NET_JOIN_ACCEPT).
struct FVN_PACKED SessionListing {
  u32 sessionId;
  i32 hostPlayerId;
  u32 hostAddress;    // IPv4, network order
  i32 playerCount;    // filled in when answering a search
  char name[SESSION_NAME_BYTES];  // NUL-terminated
  u16 reserved44;
  u8 reserved46;
};
FVN_RECORD_SIZE(SessionListing, 47);
FVN_FIELD_AT(SessionListing, sessionId, 0);
FVN_FIELD_AT(SessionListing, hostPlayerId, 4);
FVN_FIELD_AT(SessionListing, hostAddress, 8);
FVN_FIELD_AT(SessionListing, playerCount, 12);
FVN_FIELD_AT(SessionListing, name, 16);
FVN_FIELD_AT(SessionListing, reserved44, 44);
FVN_FIELD_AT(SessionListing, reserved46, 46);

// One machine of the session (NET_JOIN_REQUEST, NET_JOIN_ACCEPT). The tick
// fields are this machine's own and mean nothing once sent.
struct FVN_PACKED SessionPlayer {
  i32 playerId;
  u32 address;          // IPv4, network order
  i32 created;          // SESSION_PLAYER_CREATED
  i32 rulesVersion;
  i32 roundTripMs;      // last NET_PING to NET_PONG
  i32 pingTick;         // when the last NET_PING went out
  i32 lastHeardTick;    // last packet heard from it
  i32 lastSentTick;     // last packet sent to it
  i32 lastQueryTick;    // last NET_ALIVE_QUERY sent to it
  u32 installationId;
  u16 memoryMb;
  u8 flags;             // SESSION_FLAG_*
  u8 profile[SESSION_PROFILE_BYTES];  // the player profile of the preferences, name first
};
FVN_RECORD_SIZE(SessionPlayer, 327);
FVN_FIELD_AT(SessionPlayer, playerId, 0);
FVN_FIELD_AT(SessionPlayer, address, 4);
FVN_FIELD_AT(SessionPlayer, created, 8);
FVN_FIELD_AT(SessionPlayer, rulesVersion, 12);
FVN_FIELD_AT(SessionPlayer, roundTripMs, 16);
FVN_FIELD_AT(SessionPlayer, pingTick, 20);
FVN_FIELD_AT(SessionPlayer, lastHeardTick, 24);
FVN_FIELD_AT(SessionPlayer, lastSentTick, 28);
FVN_FIELD_AT(SessionPlayer, lastQueryTick, 32);
FVN_FIELD_AT(SessionPlayer, installationId, 36);
FVN_FIELD_AT(SessionPlayer, memoryMb, 40);
FVN_FIELD_AT(SessionPlayer, flags, 42);
FVN_FIELD_AT(SessionPlayer, profile, 43);

// This machine's session, zeroed when a session opens. Memory only.
struct SessionState {
  i32 transportKind;       // NetTransportKind; 0 while no session is open
  i32 listingCount;
  i32 playerCount;
  i32 localPlayerId;       // this machine's entry
  u32 hostedSessionId;     // nonzero exactly while this machine hosts
  u32 currentSessionId;    // joined or hosted
  i32 joinAccepted;        // set by NET_JOIN_ACCEPT
  i32 transportOverhead;   // bytes a packet costs the transport (raw statistics); 0 for every kind
  SessionListing ownListing;   // the hosted session's listing
  SessionListing* listings;    // listingCount entries, malloc'd
  SessionPlayer* players;      // playerCount entries in ascending id order, malloc'd
};
extern SessionState gSessionState;

// The tick the last network poll began; the statistics display pushes it
// ahead so that a nested poll waits.
extern i32 gNetLastPollTick;

// The session player of the id, or null when it is not in the table. The
// pointer is valid until the table changes.
SessionPlayer* FindSessionPlayer(i32 playerId);
// Frees the listing table; no listing is left.
void ClearSessionListings();

// The session layer's table operations.
// Appends a copy of the listing to the listing table.
void AddSessionListing(const SessionListing* listing);
// Adds a copy of the player to the player table (and its address to the peer list).
void AddSessionPlayer(const SessionPlayer* player);

// The listing table (1-based n; null outside 1..count), a listing by its
// session id (null if absent), and the listing of the current session.
i32 GetSessionListingCount();
const SessionListing* GetSessionListing(i32 n);
SessionListing* FindSessionListing(u32 sessionId);
SessionListing* GetCurrentSessionListing();

// Empties the listing table and lets the transport search; 1 when it searched.
int FindSessions();
// Hosts a session of the name on the open transport; 1 when hosting.
int HostSession(const char* name);
void StopHosting();
// Joins a listed session: seven rounds of NET_JOIN_REQUEST, each waiting
// 5 s for NET_JOIN_ACCEPT; text 381 and 0 when none came.
int JoinSession(u32 sessionId);
// One step of a wait of the session layer: the network polled, then the
// frame step (which takes the input), else the idle hook and the input.
void RunSessionWaitStep();
// Sends NET_NEW_HOST naming the player to everybody, then makes it the host.
void AnnounceNewHost(i32 playerId);
// A checked NET_JOIN_REQUEST: a new player enters the table (true). An
// entry of the same address under another id (its program restarted there,
// or somebody says so) is asked first: the newcomer is taken (and the old
// entry removed) only on a request that comes once the old entry has stayed
// silent for 2 s. A request from this machine's own address, and on a
// client one from its host's, is refused. False when nobody was added.
bool NoteJoiningPlayer(const SessionPlayer* player);
// "srjf" from the host's address while this machine is a member: the host
// no longer counts it. Taken when the host answers no query for 2 s and
// refuses this machine again meanwhile (a refusal answers every datagram
// of a dropped machine); then this machine leaves the session.
void NoteHostRefusal();
// A "data" datagram to the address came back undeliverable (its port is
// closed: the program there is gone). A member whose leave is being
// confirmed is dropped, when the packet was sent since it was first asked.
void NoteUndeliveredPacket(u32 address, u16 messageId);
// How long the member's leave, restart or refusal has waited for its
// confirmation in ms; -1 when none waits.
i32 GetPendingLeaveMs(i32 playerId);
// Leaves, restarts and refusals in a member's name that the member
// contradicted by answering, and join requests refused for displacing this
// machine or its host (zeroed when a session opens).
extern i32 gRefusedLeaves;
// Nonzero while CloseSession sends this machine's leave and polls once more:
// it answers no NET_ALIVE_QUERY then, which would contradict its leave.
extern i32 gSessionLeaving;
// This machine learns that the host dropped it (its own drop came in a
// batch, or the host refuses it): it leaves at the next outermost poll, as
// from a lost connection.
void NoteDroppedByHost();
// A chat line to a player or NET_ALL_PLAYERS, also shown here.
void SendChatMessage(i32 destination, const char* text);

extern i32 gSessionClosing;   // nonzero while CloseSession runs
extern i32 gNetPollNesting;   // polls running, one inside another
extern i32 gLastPingTick;     // when the last NET_PING went to everybody
// Chat lines of other players written to the output by a machine without a
// screen (the headless runner waits for them).
extern i32 gHeadlessChatLines;

// The synch check's slot table is rebuilt from empty at its next check
// (a session closes, a new seed is posted).
void InvalidateSynchTable();
// Posts CMD_SET_RANDOM_SEED with a seed from 1 to 100000; the table starts afresh.
void PostNewRandomSeed();
