// The UDP link: connection kind 2, the only one that works.
//
// One non-blocking, broadcast-capable UDP socket on port 7242 (gUdpPort)
// finds sessions on the local network, admits joining machines and carries
// the packets of the packet layer. A datagram is a 4-byte tag, the four ASCII
// letters in reading order, then a payload whose integers are little-endian:
//
//   "srvq"  searcher to host    empty: describe your session
//   "srvr"  host to searcher    the host's SessionListing (47 bytes)
//   "srvj"  joiner to host      empty: admit me
//   "srja"  host to joiner      UdpPeerList (164 bytes): the peers to talk to
//   "srjf"  host to joiner      empty: full or closed
//   "data"  member to member    one packet of the packet layer (packets.h)
//
// Datagrams are outside input. HandleUdpDatagram takes each one alone, with
// the source address the socket reported, and refuses ("\tDropped packet!"
// on stdout) what is short, of an unknown tag, of the wrong length, out of
// turn or from a sender the protocol does not name: "srja" only from the
// host this machine's join waits on, "srjf" from it or from the host of this
// machine's session (which no longer counts it), "srvr" only during a search.
// A machine that left the peer list and still sends "data" is answered with
// "srjf": it was dropped and may not know it.
// The peer list never holds more than UDP_MAX_PEERS addresses, and one
// UdpReceive handles at most UDP_RECEIVE_BATCH datagrams, the rest waiting
// for the next poll.
//
// Flow: the session layer opens the link (through the transport table,
// transport.h), hosts or searches and joins; while a search or a join waits
// it keeps polling, and every poll runs UdpReceive.
#pragma once

#include "fvn_types.h"
#include "net/session_records.h"

enum : i32 {
  UDP_PORT = 7242,
  UDP_MAX_PEERS = 40,
  UDP_MAX_REPLIES = 32,
  UDP_RECEIVE_BUFFER = 1500,
  UDP_RECEIVE_BATCH = 256,     // datagrams one UdpReceive handles at most
  UDP_MAX_JOINED_PLAYERS = 31, // a session of more players takes no one else
  UDP_SEARCH_MS = 5000,
  UDP_SEARCH_STEP_MS = 500,
  UDP_JOIN_WAIT_MS = 3000,
  UDP_FORMER_PEER_MS = 600000, // a dropped machine is told so this long after it left the list
  UDP_REFUSE_EVERY_MS = 500,   // and at most this often
};

// The "srja" payload: the host's peer list.
struct FVN_PACKED UdpPeerList {
  i32 count;                       // 0..UDP_MAX_PEERS
  u32 addresses[UDP_MAX_PEERS];    // network order; the first `count` are the peers
};
FVN_RECORD_SIZE(UdpPeerList, 164);
FVN_FIELD_AT(UdpPeerList, count, 0);
FVN_FIELD_AT(UdpPeerList, addresses, 4);

// The link's state (all zero at start but the socket).
extern i32 gUdpPort;               // UDP_PORT; tests pick a free one
extern u32 gOwnAddress;            // this machine's address from tarn_ipaddress (network order)
extern u32 gUdpTargetAddress;      // where a search goes: the broadcast address or a typed one
extern i32 gUdpHosting;
extern i32 gUdpJoinsClosed;        // "srvj" refused and "srvq" unanswered
extern i32 gUdpJoinAccepted;       // "srja" came while the join waited
extern i32 gUdpSearching;          // a search waits for "srvr" replies
extern i32 gUdpJoinWaiting;        // a join waits for "srja" from gUdpJoinHost
extern u32 gUdpJoinHost;           // the host address the join's "srvj" went to
extern u32 gUdpPeers[UDP_MAX_PEERS];  // the machines "data" to every player goes to, this one too
extern i32 gUdpPeerCount;
extern SessionListing gUdpReplies[UDP_MAX_REPLIES];  // "srvr" replies of the current search
extern i32 gUdpReplyCount;

// Opens the socket (bound to port gUdpPort on every local address) and
// empties the peer list; 1 when the socket is ready (also when it already
// was), else 0 after a message box: no own address, no socket, or the port
// taken ("Unable to bind network socket").
int UdpOpen();
// Dotted IPv4 text: the target of the next search; 0, or -1 (target
// unchanged) for an empty or unparsable text.
int SetUdpTargetAddress(const char* text);
// Closes the socket when open.
void UdpClose();
// The socket's descriptor, -1 while closed (tests read what the link sends itself).
int UdpSocket();
// Sends "srvq" to the target and collects the replies into the listing
// table: a broadcast search waits 5 s, a typed one until the first reply
// (checked every 500 ms) or 5 s. The status line shows text 456 meanwhile.
int UdpFindSessions();
// Hosts a session of the name (cut to SESSION_NAME_MAX characters) with a
// fresh session id and player id; builds this machine's listing and session
// player. Always 1.
int UdpHostSession(const char* name);
// Stops answering searches and joins as a host.
void UdpStopHosting();
// Asks the listing's host to be admitted and waits 3 s for the answer; 1
// when admitted ("srja"), with this machine's session player added.
int UdpJoinSession(const SessionListing* listing);
// One "data" datagram to every peer (NET_ALL_PLAYERS) or to the player's address.
void UdpSendData(i32 playerId, const void* bytes, i32 length);
// Handles the datagrams waiting on the socket, at most UDP_RECEIVE_BATCH.
void UdpReceive();
// From now on "srvj" gets "srjf" and "srvq" no answer.
void UdpCloseJoins();
// One datagram of the tag and payload to the address on port gUdpPort; the
// result is not checked. Nothing without a socket or for a payload longer
// than the receive buffer allows.
void UdpSend(u32 address, const char* tag, const void* bytes, i32 length);
// Handles one datagram from the source address (network order); the whole
// of the link's receiving side, called by UdpReceive and by tests.
void HandleUdpDatagram(u32 source, const u8* bytes, i32 length);

// Appends the address unless listed; 0 when the list is full and it is not.
int AddUdpPeer(u32 address);
// Removes the first occurrence of the address, closing the gap.
void RemoveUdpPeer(u32 address);
// The id of the first session player with the address, -1 when none.
i32 FindPlayerIdByAddress(u32 address);
// The address of the session player, 0 when the id is not in the table.
u32 GetPlayerAddress(i32 playerId);
// A 16-bit field of a command batch as it stands on the wire (the identity
// on this little-endian machine).
u16 SwapLittleShort(u16 value);
