// Datagrams from the network into the UDP link: the fuzzer's first byte
// chooses the link's state (idle, searching, joining, hosting, hosting with
// joins closed), the rest is a series of datagrams, each a source byte (one
// of a few addresses: the host a join waits on, a second member, a
// stranger, loopback, 0 and the broadcast address), a u16 length and that
// many bytes, handed to HandleUdpDatagram as the socket would hand them.
// "data" datagrams go on to the packet layer's checks.
//
// Properties: the peer list stays within its 40 slots and, while joining,
// holds only addresses a peer can have; at most 32 replies are kept, each
// name ended within its field; every "data" datagram is counted once by the
// packet layer, and its packets that pass are exactly the well-formed ones.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "net/packets.h"
#include "net/session.h"
#include "net/udp_link.h"
#include "support/fuzz_support.h"

namespace {

enum LinkState : u8 { IDLE, SEARCHING, JOINING, HOSTING, JOINS_CLOSED, STATES };

const u32 kSources[] = {htonl(0x0A4D0001u), htonl(0x0A4D0002u), htonl(0x0A4D0009u),
                        htonl(0x7F000001u), 0u,                 0xFFFFFFFFu};
const size_t kSourceCount = sizeof kSources / sizeof kSources[0];

Preferences gFuzzPreferences = {};

void ResetLink(u8 state) {
  gUdpHosting = gUdpJoinsClosed = gUdpJoinAccepted = gUdpSearching = gUdpJoinWaiting = 0;
  gUdpJoinHost = 0;
  gUdpPeerCount = 0;
  memset(gUdpPeers, 0, sizeof gUdpPeers);
  gUdpReplyCount = 0;
  gNetStatistics = {};
  gOwnAddress = htonl(0x0A4D0003u);
  // Two members of the session at the first two sources, in the session layer's own table.
  gSessionState = {};
  for (i32 i = 0; i < 2; ++i) {
    SessionPlayer member = {};
    member.playerId = 100 + i;
    member.address = kSources[i];
    AddSessionPlayer(&member);
  }
  srand(1);
  switch (state) {
    case SEARCHING:
      gUdpSearching = 1;
      break;
    case JOINING:
      gUdpJoinWaiting = 1;
      gUdpJoinHost = kSources[0];
      break;
    case HOSTING:
    case JOINS_CLOSED:
      UdpHostSession("Fuzzed session");
      AddUdpPeer(gOwnAddress);
      if (state == JOINS_CLOSED) UdpCloseJoins();
      break;
    default:
      break;
  }
}

bool IsPeerAddress(u32 address) {
  const u32 host = ntohl(address);
  return host != 0 && host != 0xFFFFFFFFu && (host >> 28) != 0xE && (host >> 24) != 127;
}

bool WellFormedPacket(const std::vector<u8>& p) {
  if (p.size() < 8 || p.size() != static_cast<size_t>(p[0]) + 8) return false;
  std::vector<u8> copy = p;
  const u16 stored = LoadLe16(copy.data() + 2);
  StoreLe16(copy.data() + 2, 0);
  return static_cast<u16>(Checksum32(copy.data(), static_cast<i32>(copy.size()))) == stored;
}

void Append(std::vector<u8>* out, u8 source, const std::string& tag, const std::vector<u8>& payload) {
  out->push_back(source);
  AppendLe16(out, static_cast<u32>(tag.size() + payload.size()));
  out->insert(out->end(), tag.begin(), tag.end());
  out->insert(out->end(), payload.begin(), payload.end());
}

void WriteSeeds(const std::string& dir) {
  std::vector<u8> peerList(164, 0);
  StoreLe32(peerList.data(), 2);
  StoreLe32(peerList.data() + 4, kSources[0]);
  StoreLe32(peerList.data() + 8, htonl(0x0A4D0004u));
  std::vector<u8> listing(47, 0);
  memcpy(listing.data() + 16, "Seed", 4);
  std::vector<u8> packet = {3, 0, 0, 0, 1, 0, 0, 0, 'a', 'b', 'c'};
  StoreLe16(packet.data() + 2, static_cast<u16>(Checksum32(packet.data(), static_cast<i32>(packet.size()))));
  for (u8 state = 0; state < STATES; ++state) {
    std::vector<u8> seed = {state};
    Append(&seed, 0, "srja", peerList);
    Append(&seed, 1, "srvr", listing);
    Append(&seed, 2, "srvj", {});
    Append(&seed, 2, "srvq", {});
    Append(&seed, 0, "srjf", {});
    Append(&seed, 1, "data", packet);
    Append(&seed, 2, "data", packet);
    Append(&seed, 3, "xx", {});
    FuzzWriteSeed(dir, "state" + std::to_string(state), seed.data(), seed.size());
  }
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  gPreferences = &gFuzzPreferences;
  gFuzzPreferences.networkOption76 = 1;
  ResetLink(static_cast<u8>(data[0] % STATES));
  const bool joining = data[0] % STATES == JOINING;
  u32 dataDatagrams = 0, goodPackets = 0;
  for (size_t at = 1; at + 3 <= size;) {
    const u32 source = kSources[data[at] % kSourceCount];
    const size_t length = std::min<size_t>(LoadLe16(data + at + 1), size - at - 3);
    // A copy of exactly the datagram, so that a read past it is caught.
    std::vector<u8> datagram(data + at + 3, data + at + 3 + length);
    at += 3 + length;
    const u32 before = gNetStatistics.badPacketsReceived;
    HandleUdpDatagram(source, datagram.empty() ? nullptr : datagram.data(), static_cast<i32>(datagram.size()));
    if (length >= 4 && memcmp(datagram.data(), "data", 4) == 0) {
      ++dataDatagrams;
      const std::vector<u8> packet(datagram.begin() + 4, datagram.end());
      const bool passed = gNetStatistics.badPacketsReceived == before;
      FUZZ_CHECK(passed == WellFormedPacket(packet));
      goodPackets += passed;
    }
    FUZZ_CHECK(gUdpPeerCount >= 0 && gUdpPeerCount <= UDP_MAX_PEERS);
    FUZZ_CHECK(gUdpReplyCount >= 0 && gUdpReplyCount <= UDP_MAX_REPLIES);
    for (i32 i = 0; i < gUdpReplyCount; ++i) FUZZ_CHECK(memchr(gUdpReplies[i].name, 0, SESSION_NAME_BYTES));
    if (joining) {
      for (i32 i = 0; i < gUdpPeerCount; ++i) FUZZ_CHECK(IsPeerAddress(gUdpPeers[i]));
    }
  }
  FUZZ_CHECK(gNetStatistics.packetsReceived == dataDatagrams);
  FUZZ_CHECK(gNetStatistics.packetsReceived - gNetStatistics.badPacketsReceived == goodPackets);
  ClearSessionListings();
  free(gSessionState.players);
  gSessionState = {};
  gPreferences = nullptr;
  return 0;
}
