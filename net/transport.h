// Connection kinds: the table through which the session layer and the packet
// layer reach the network.
//
// A session is opened on one kind (SessionState::transportKind); every
// network operation is dispatched through that kind's NetTransport of nine
// operations. Kind 2 is the UDP link of udp_link.h; kinds 3, 4 and 5 are
// offered on the setup screen but fail their open with a message box. The
// game offers 2..5 only; a test may register a kind of its own in a free
// slot (0, 1, 6 and 7).
#pragma once

#include "fvn_types.h"

struct SessionListing;

enum NetTransportKind : i32 {
  TRANSPORT_NONE = 0,
  TRANSPORT_UDP = 2,
  TRANSPORT_FIRST_UNAVAILABLE = 3,  // kinds 3..5: their open fails with a message
  TRANSPORT_LAST_UNAVAILABLE = 5,
  NET_TRANSPORT_SLOTS = 8,
};

// The nine operations of a connection kind.
struct NetTransport {
  int (*open)(const char* address);           // 1 when opened; 0 after telling the player why not
  void (*close)();
  int (*findSessions)();                      // fills the listing table; 1 when it searched
  int (*host)(const char* name);              // 1 when hosting
  void (*stopHosting)();
  int (*join)(const SessionListing* listing); // 1 when admitted
  void (*send)(i32 playerId, const void* bytes, i32 length);  // a player id or NET_ALL_PLAYERS
  void (*receive)();                          // handles what is waiting
  void (*closeJoins)();
};

// The kind's operations, or null for an empty slot or a kind out of range.
const NetTransport* GetNetTransport(i32 kind);
// Puts a transport into a free slot; 0 when the kind is out of range or taken.
int RegisterNetTransport(i32 kind, const NetTransport* transport);
// Empties a slot a test registered (the game's own kinds stay).
void UnregisterNetTransport(i32 kind);
// Nonzero while the kind's open operation has succeeded and its close not run.
i32 IsNetTransportOpen(i32 kind);
