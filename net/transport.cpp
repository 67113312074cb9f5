// The table of connection kinds.
#include "net/transport.h"

#include "engine/language.h"
#include "net/net_message.h"
#include "net/udp_link.h"

namespace {

// One mark per kind, set by a successful open and cleared by close.
i32 gOpenMarks[NET_TRANSPORT_SLOTS] = {};

// --- Kind 2: the UDP link ---------------------------------------------------

int OpenUdp(const char* address) {
  if (!UdpOpen()) return 0;
  // Must follow UdpOpen, which resets the target to broadcast when it creates the socket. An empty
  // or unreadable address leaves the target as it was.
  SetUdpTargetAddress(address);
  gOpenMarks[TRANSPORT_UDP] = 1;
  return 1;
}

void CloseUdp() {
  gOpenMarks[TRANSPORT_UDP] = 0;
  UdpClose();
}

const NetTransport kUdpTransport = {OpenUdp,         CloseUdp,     UdpFindSessions, UdpHostSession, UdpStopHosting,
                                    UdpJoinSession, UdpSendData, UdpReceive,      UdpCloseJoins};

// --- Kinds 3, 4 and 5: offered, never available ------------------------------

template <i32 kind>
int OpenUnavailable(const char*) {
  // Keeps the template to kinds 3..5, for which the message choice below is written.
  static_assert(kind >= TRANSPORT_FIRST_UNAVAILABLE && kind <= TRANSPORT_LAST_UNAVAILABLE);
  ShowNetMessage(kind == 3 ? GetText(372) : kind == 4 ? GetText(382) : GetText(383));
  return 0;
}

template <i32 kind>
void CloseUnavailable() {
  gOpenMarks[kind] = 0;
}

int NoSessions() { return 0; }
int NoHost(const char*) { return 0; }
int NoJoin(const SessionListing*) { return 0; }
void Nothing() {}
void NoSend(i32, const void*, i32) {}

// The initialisers must keep the order of NetTransport's fields, since several share a signature
// and a swap would still compile.
template <i32 kind>
constexpr NetTransport Unavailable() {
  return {OpenUnavailable<kind>, CloseUnavailable<kind>, NoSessions, NoHost, Nothing, NoJoin, NoSend, Nothing, Nothing};
}

const NetTransport kKind3 = Unavailable<3>();
const NetTransport kKind4 = Unavailable<4>();
const NetTransport kKind5 = Unavailable<5>();

// Indexed by kind; null marks a free slot.
const NetTransport* gTransports[NET_TRANSPORT_SLOTS] = {nullptr, nullptr, &kUdpTransport, &kKind3,
                                                        &kKind4, &kKind5, nullptr,        nullptr};

bool InRange(i32 kind) { return kind >= 0 && kind < NET_TRANSPORT_SLOTS; }

bool IsGameKind(i32 kind) { return kind >= TRANSPORT_UDP && kind <= TRANSPORT_LAST_UNAVAILABLE; }

}  // namespace

const NetTransport* GetNetTransport(i32 kind) { return InRange(kind) ? gTransports[kind] : nullptr; }

int RegisterNetTransport(i32 kind, const NetTransport* transport) {
  // A taken slot is refused, not replaced, so kinds 2..5 cannot be overridden.
  if (!InRange(kind) || gTransports[kind] || !transport) return 0;
  // Only the pointer is kept, so the transport must outlive its registration.
  gTransports[kind] = transport;
  return 1;
}

void UnregisterNetTransport(i32 kind) {
  if (InRange(kind) && !IsGameKind(kind)) gTransports[kind] = nullptr;
}

i32 IsNetTransportOpen(i32 kind) { return InRange(kind) ? gOpenMarks[kind] : 0; }
