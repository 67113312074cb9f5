#include "net/udp_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "byte_order.h"
#include "engine/engine_core.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/tarn/tarn_startup.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "net/messages.h"
#include "net/net_message.h"
#include "net/packets.h"
#include "net/session.h"

i32 gUdpPort = UDP_PORT;
u32 gOwnAddress = 0;
u32 gUdpTargetAddress = 0;
i32 gUdpHosting = 0;
i32 gUdpJoinsClosed = 0;
i32 gUdpJoinAccepted = 0;
i32 gUdpSearching = 0;
i32 gUdpJoinWaiting = 0;
u32 gUdpJoinHost = 0;
u32 gUdpPeers[UDP_MAX_PEERS] = {};
i32 gUdpPeerCount = 0;
SessionListing gUdpReplies[UDP_MAX_REPLIES] = {};
i32 gUdpReplyCount = 0;

namespace {

const u32 kBroadcast = 0xFFFFFFFFu;
const i32 kTagBytes = 4;
const i32 kStatusPriority = 2;

int gSocket = -1;

// Addresses that left the peer list lately: a machine there that still
// sends "data" was dropped without knowing it, and is told so with "srjf".
struct FormerPeer {
  u32 address;
  u32 removedAt;
  u32 answeredAt;
  bool answered;
};
FormerPeer gFormerPeers[UDP_MAX_PEERS] = {};
i32 gNextFormerPeer = 0;

FormerPeer* FindFormerPeer(u32 address) {
  for (FormerPeer& f : gFormerPeers)
    if (f.address == address && f.address != 0) return &f;
  return nullptr;
}

// "data" from a dropped machine: "srjf" again at most every UDP_REFUSE_EVERY_MS,
// for UDP_FORMER_PEER_MS after it left the list.
void AnswerFormerPeer(u32 source) {
  FormerPeer* f = FindFormerPeer(source);
  if (!f) return;
  const u32 now = PlatformTicks();
  if (now - f->removedAt > static_cast<u32>(UDP_FORMER_PEER_MS)) {
    *f = {};
    return;
  }
  if (f->answered && now - f->answeredAt < static_cast<u32>(UDP_REFUSE_EVERY_MS)) return;
  f->answered = true;
  f->answeredAt = now;
  UdpSend(source, "srjf", nullptr, 0);
}

// The tag as the four letters read as a big-endian number.
constexpr u32 Tag(const char (&letters)[5]) {
  return (static_cast<u32>(static_cast<u8>(letters[0])) << 24) | (static_cast<u32>(static_cast<u8>(letters[1])) << 16) |
         (static_cast<u32>(static_cast<u8>(letters[2])) << 8) | static_cast<u32>(static_cast<u8>(letters[3]));
}
const u32 kData = Tag("data");
const u32 kSearch = Tag("srvq");
const u32 kReply = Tag("srvr");
const u32 kJoin = Tag("srvj");
const u32 kAccept = Tag("srja");
const u32 kRefuse = Tag("srjf");

void Dropped() {
  if (!TakeNetReport()) return;
  printf("\tDropped packet!\n");
  fflush(stdout);
}

// An address another machine of the session can be reached at: not 0, not
// the broadcast address, not multicast (224.0.0.0/4), not loopback (127/8).
bool IsPeerAddress(u32 networkOrder) {
  const u32 host = ntohl(networkOrder);
  return host != 0 && host != 0xFFFFFFFFu && (host >> 28) != 0xE && (host >> 24) != 127;
}

bool IsListed(u32 address) {
  for (i32 i = 0; i < gUdpPeerCount; ++i) {
    if (gUdpPeers[i] == address) return true;
  }
  return false;
}

void EmptyPeerList() {
  gUdpPeerCount = 0;
  memset(gUdpPeers, 0, sizeof gUdpPeers);
  memset(gFormerPeers, 0, sizeof gFormerPeers);
}

// Two draws of 1..32000: the first in the high half, in this order.
i32 DrawSessionNumber() {
  const i32 high = LocalRandomRange(1, 32000);
  const i32 low = LocalRandomRange(1, 32000);
  return static_cast<i32>((static_cast<u32>(high) << 16) + static_cast<u32>(low));
}

// This machine's session player, as the host and a joiner make it.
void BuildOwnSessionPlayer(i32 playerId, u8 flags, SessionPlayer* out) {
  memset(out, 0, sizeof *out);
  out->playerId = playerId;
  out->address = gOwnAddress;
  out->created = SESSION_PLAYER_CREATED;
  out->rulesVersion = RULES_VERSION_CURRENT;
  out->roundTripMs = 0;
  out->installationId = gDisplaySettings ? gDisplaySettings->installationId : 0;
  const int memoryMb = GetMemorySizeMb();
  out->memoryMb = static_cast<u16>(memoryMb < 0 ? 0 : memoryMb > 0xFFFF ? 0xFFFF : memoryMb);
  out->flags = flags;
  if (gPreferences) {
    memcpy(out->profile, reinterpret_cast<const u8*>(gPreferences) + offsetof(Preferences, playerName),
           SESSION_PROFILE_BYTES);
  }
}

void SendAcceptance(u32 address) {
  UdpPeerList list = {};
  list.count = gUdpPeerCount;
  for (i32 i = 0; i < gUdpPeerCount; ++i) list.addresses[i] = gUdpPeers[i];
  UdpSend(address, "srja", &list, sizeof list);
}

// "srvj": a machine asks to be admitted. A listed address is answered again
// with the list as it stands; a new one is refused once the list is full.
void HandleJoinRequest(u32 source) {
  if (!gUdpHosting) return;
  if (gSessionState.playerCount > UDP_MAX_JOINED_PLAYERS || gUdpJoinsClosed || !AddUdpPeer(source)) {
    UdpSend(source, "srjf", nullptr, 0);
    return;
  }
  SendAcceptance(source);
}

// "srvq": a searcher asks what this host offers.
void HandleSearch(u32 source) {
  if (!gUdpHosting || gSessionState.playerCount > UDP_MAX_JOINED_PLAYERS || gUdpJoinsClosed) return;
  gSessionState.ownListing.playerCount = gSessionState.playerCount;
  UdpSend(source, "srvr", &gSessionState.ownListing, sizeof(SessionListing));
}

// "srvr": a host describes its session, taken only while a search waits.
void HandleReply(u32 source, const u8* payload, i32 length) {
  if (!gUdpSearching || length != static_cast<i32>(sizeof(SessionListing))) {
    Dropped();
    return;
  }
  if (gUdpReplyCount >= UDP_MAX_REPLIES) return;
  SessionListing listing;
  memcpy(&listing, payload, sizeof listing);
  listing.name[SESSION_NAME_BYTES - 1] = '\0';
  // A host that knows no address of its own (0, or a loopback one) is where the reply came from.
  const u32 host = ntohl(listing.hostAddress);
  if (host == 0 || (host >> 24) == 127) listing.hostAddress = source;
  gUdpReplies[gUdpReplyCount++] = listing;
}

// "srja" and "srjf" come only from the host this machine's join waits on.
bool FromJoinHost(u32 source) { return gUdpJoinWaiting && source == gUdpJoinHost; }

void HandleAcceptance(u32 source, const u8* payload, i32 length) {
  if (!FromJoinHost(source) || length != static_cast<i32>(sizeof(UdpPeerList))) {
    Dropped();
    return;
  }
  const i32 count = LoadLeI32(payload);
  if (count < 0 || count > UDP_MAX_PEERS) {
    Dropped();
    return;
  }
  gUdpJoinAccepted = 1;
  for (i32 i = 0; i < count; ++i) {
    u32 address;
    memcpy(&address, payload + 4 + 4 * i, 4);
    if (IsPeerAddress(address)) AddUdpPeer(address);
  }
}

void HandleRefusal(u32 source) {
  if (FromJoinHost(source)) {
    gUdpJoinAccepted = 0;
    return;
  }
  // The host of this machine's session refuses it: it was dropped.
  const i32 host = GetHostPlayerId();
  if (gSessionOpen && host != gSessionState.localPlayerId && FindSessionPlayer(host) && source == GetPlayerAddress(host)) {
    NoteHostRefusal();
    return;
  }
  Dropped();
}

bool Before(u32 tick, u32 deadline) { return static_cast<i32>(tick - deadline) < 0; }

// The socket's reports of datagrams that came back (IP_RECVERR): a "data"
// datagram to a closed port or an unreachable machine is told to the session
// layer with its message id; the rest is read and forgotten. Read on every
// receive and before a send is tried again: while a report waits, the socket
// refuses the next call with its error.
void DrainUdpErrors() {
  for (i32 n = 0; n < UDP_RECEIVE_BATCH; ++n) {
    u8 start[kTagBytes + NET_PACKET_HEADER_BYTES];  // the returned datagram's tag and packet header
    sockaddr_in to = {};
    alignas(cmsghdr) u8 control[256];
    iovec io = {start, sizeof start};
    msghdr message = {};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(gSocket, &message, MSG_ERRQUEUE);
    if (got < 0) return;
    if (got < static_cast<ssize_t>(sizeof start) || memcmp(start, "data", kTagBytes) != 0) continue;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR) continue;
      sock_extended_err error;
      memcpy(&error, CMSG_DATA(c), sizeof error);
      if (error.ee_origin == SO_EE_ORIGIN_ICMP && error.ee_type == ICMP_DEST_UNREACH)
        NoteUndeliveredPacket(to.sin_addr.s_addr, LoadLe16(start + kTagBytes + 4));
    }
  }
}

// The errors a socket keeps from a datagram that came back.
bool IsReturnedDatagramError(int error) {
  return error == ECONNREFUSED || error == EHOSTUNREACH || error == ENETUNREACH || error == EHOSTDOWN;
}

}  // namespace

int UdpOpen() {
  EmptyPeerList();
  if (gSocket >= 0) return 1;
  gOwnAddress = tarn_ipaddress();
  if (gOwnAddress == 0xFFFFFFFFu) {
    ShowNetMessage("Unable to get this system's IP address");
    return 0;
  }
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    ShowNetMessage("Unable to create network socket");
    return 0;
  }
  const int on = 1;
  setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  // Datagrams that come back undeliverable are reported: a leaver's port is closed.
  setsockopt(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  sockaddr_in any;
  memset(&any, 0, sizeof any);
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  any.sin_port = htons(static_cast<u16>(gUdpPort));
  if (bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
    ShowNetMessage("Unable to bind network socket");
    close(fd);
    return 0;
  }
  gSocket = fd;
  gUdpTargetAddress = kBroadcast;
  return 1;
}

int SetUdpTargetAddress(const char* text) {
  in_addr parsed;
  if (!text || !*text || inet_aton(text, &parsed) == 0) return -1;
  gUdpTargetAddress = parsed.s_addr;
  return 0;
}

void UdpClose() {
  if (gSocket < 0) return;
  close(gSocket);
  gSocket = -1;
}

int UdpSocket() { return gSocket; }

int UdpFindSessions() {
  if (gMousePointer) gMousePointer->PushBusy();
  SetStatusText(GetText(456), kStatusPriority, 0, 1, 0);  // "Looking for network games..."
  ClearSessionListings();
  gUdpReplyCount = 0;
  UdpSend(gUdpTargetAddress, "srvq", nullptr, 0);
  const u32 deadline = PlatformTicks() + UDP_SEARCH_MS;
  gUdpSearching = 1;
  if (gUdpTargetAddress == kBroadcast) {
    WaitUntil(static_cast<int>(deadline));
  } else {
    while (gUdpReplyCount == 0 && Before(PlatformTicks(), deadline)) WaitFor(UDP_SEARCH_STEP_MS);
  }
  gUdpSearching = 0;
  for (i32 i = 0; i < gUdpReplyCount; ++i) AddSessionListing(&gUdpReplies[i]);
  SetStatusText("", kStatusPriority, 0, 0, 0);
  if (gMousePointer) gMousePointer->PopBusy();
  UpdateScreen(1, 0);
  return 1;
}

int UdpHostSession(const char* name) {
  const u32 sessionId = static_cast<u32>(DrawSessionNumber());
  const i32 hostId = DrawSessionNumber();
  EmptyPeerList();
  gUdpJoinsClosed = 0;
  gUdpHosting = 1;

  SessionListing& own = gSessionState.ownListing;
  memset(&own, 0, sizeof own);
  own.sessionId = sessionId;
  own.hostPlayerId = hostId;
  snprintf(own.name, SESSION_NAME_MAX + 1, "%s", name ? name : "");
  own.hostAddress = gOwnAddress;
  AddSessionListing(&own);

  SessionPlayer player;
  BuildOwnSessionPlayer(hostId, SESSION_FLAG_FILE_KNOWN | SESSION_FLAG_HAS_FILE, &player);
  AddSessionPlayer(&player);

  gSessionState.localPlayerId = hostId;
  gSessionState.hostedSessionId = sessionId;
  gSessionState.currentSessionId = sessionId;
  return 1;
}

void UdpStopHosting() {
  gUdpHosting = 0;
  gSessionState.hostedSessionId = 0;
  memset(&gSessionState.ownListing, 0, sizeof(SessionListing));
}

int UdpJoinSession(const SessionListing* listing) {
  if (!listing) return 0;
  const i32 playerId = DrawSessionNumber();
  gUdpJoinsClosed = 0;
  gUdpJoinAccepted = 0;
  const u32 host = listing->hostAddress;
  gUdpJoinHost = host;
  UdpSend(host, "srvj", nullptr, 0);
  gUdpJoinWaiting = 1;
  WaitUntil(static_cast<int>(PlatformTicks() + UDP_JOIN_WAIT_MS));
  gUdpJoinWaiting = 0;
  if (!gUdpJoinAccepted) return 0;

  SessionPlayer player;
  BuildOwnSessionPlayer(playerId, 0, &player);
  AddSessionPlayer(&player);
  gSessionState.localPlayerId = playerId;
  return 1;
}

void UdpSendData(i32 playerId, const void* bytes, i32 length) {
  if (playerId == NET_ALL_PLAYERS) {
    for (i32 i = 0; i < gUdpPeerCount; ++i) UdpSend(gUdpPeers[i], "data", bytes, length);
    return;
  }
  const u32 address = GetPlayerAddress(playerId);
  if (address != 0) UdpSend(address, "data", bytes, length);
}

void UdpReceive() {
  if (gSocket < 0) return;
  u8 buffer[UDP_RECEIVE_BUFFER];
  DrainUdpErrors();
  for (i32 n = 0; n < UDP_RECEIVE_BATCH; ++n) {
    sockaddr_in from = {};
    socklen_t fromLength = sizeof from;
    // MSG_TRUNC: the datagram's whole length, so that a longer one than the buffer is seen as such.
    const ssize_t got =
        recvfrom(gSocket, buffer, sizeof buffer, MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got < 0) {
      if (!IsReturnedDatagramError(errno)) break;
      DrainUdpErrors();  // a report came meanwhile; the datagrams behind it are still there
      continue;
    }
    if (got > static_cast<ssize_t>(sizeof buffer) || from.sin_family != AF_INET) {
      Dropped();
      continue;
    }
    HandleUdpDatagram(from.sin_addr.s_addr, buffer, static_cast<i32>(got));
  }
}

void UdpCloseJoins() { gUdpJoinsClosed = 1; }

void UdpSend(u32 address, const char* tag, const void* bytes, i32 length) {
  if (gSocket < 0 || !tag || length < 0 || length > UDP_RECEIVE_BUFFER - kTagBytes) return;
  u8 datagram[UDP_RECEIVE_BUFFER];
  memcpy(datagram, tag, kTagBytes);
  if (length > 0) memcpy(datagram + kTagBytes, bytes, static_cast<size_t>(length));
  sockaddr_in to;
  memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = address;
  to.sin_port = htons(static_cast<u16>(gUdpPort));
  const auto send = [&] {
    return sendto(gSocket, datagram, static_cast<size_t>(kTagBytes + length), 0, reinterpret_cast<sockaddr*>(&to),
                  sizeof to);
  };
  // A waiting report of a returned datagram fails the send that meets it, not
  // this one: read the report, then send.
  if (send() < 0 && IsReturnedDatagramError(errno)) {
    DrainUdpErrors();
    send();
  }
}

void HandleUdpDatagram(u32 source, const u8* bytes, i32 length) {
  if (!bytes || length < kTagBytes) {
    Dropped();
    return;
  }
  const u32 tag = (static_cast<u32>(bytes[0]) << 24) | (static_cast<u32>(bytes[1]) << 16) |
                  (static_cast<u32>(bytes[2]) << 8) | static_cast<u32>(bytes[3]);
  const u8* payload = bytes + kTagBytes;
  const i32 payloadLength = length - kTagBytes;
  if (tag == kData) {
    const i32 sender = FindPlayerIdByAddress(source);
    if (sender == -1 && !IsListed(source)) AnswerFormerPeer(source);
    ReceivePacket(sender, source, payload, payloadLength);
  } else if (tag == kAccept) {
    HandleAcceptance(source, payload, payloadLength);
  } else if (tag == kRefuse) {
    HandleRefusal(source);
  } else if (tag == kJoin) {
    HandleJoinRequest(source);
  } else if (tag == kSearch) {
    HandleSearch(source);
  } else if (tag == kReply) {
    HandleReply(source, payload, payloadLength);
  } else {
    Dropped();
  }
}

int AddUdpPeer(u32 address) {
  if (IsListed(address)) return 1;
  if (gUdpPeerCount >= UDP_MAX_PEERS) return 0;
  gUdpPeers[gUdpPeerCount++] = address;
  if (FormerPeer* f = FindFormerPeer(address)) *f = {};
  return 1;
}

void RemoveUdpPeer(u32 address) {
  for (i32 i = 0; i < gUdpPeerCount; ++i) {
    if (gUdpPeers[i] != address) continue;
    memmove(&gUdpPeers[i], &gUdpPeers[i + 1], sizeof(u32) * static_cast<size_t>(gUdpPeerCount - i - 1));
    gUdpPeers[--gUdpPeerCount] = 0;
    if (address != gOwnAddress) {
      FormerPeer* f = FindFormerPeer(address);
      if (!f) {
        f = &gFormerPeers[gNextFormerPeer];
        gNextFormerPeer = (gNextFormerPeer + 1) % UDP_MAX_PEERS;
      }
      *f = {address, PlatformTicks(), 0, false};
    }
    return;
  }
}

i32 FindPlayerIdByAddress(u32 address) {
  for (i32 i = 0; gSessionState.players && i < gSessionState.playerCount; ++i) {
    if (gSessionState.players[i].address == address) return gSessionState.players[i].playerId;
  }
  return -1;
}

u32 GetPlayerAddress(i32 playerId) {
  const SessionPlayer* player = FindSessionPlayer(playerId);
  return player ? player->address : 0;
}

u16 SwapLittleShort(u16 value) {
  u8 wire[2];
  StoreLe16(wire, value);
  u16 same;
  memcpy(&same, wire, sizeof same);
  return same;
}
