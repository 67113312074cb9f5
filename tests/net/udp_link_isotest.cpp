// The UDP link on this machine's loopback and through HandleUdpDatagram:
// opening, the answers of a host, the checks on every datagram, sending to
// the peers, the receive bound, and the search and join waits on the fake clock.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "engine/random.h"
#include "net/packets.h"
#include "net/session.h"
#include "net/transport.h"
#include "net/udp_link.h"
#include "net/net_message.h"
#include "net_fixture.h"
#include "support/session_table.h"

namespace {

using netfakes::boxes;

// The count is written apart from the addresses, so a test can claim a count that does not match
// them, such as -1 or 41. The payload is always the full structure, 4 bytes of little-endian count
// and 40 slots of 4, 164 in all. Addresses are copied as they stand, already in network order, and
// any past UDP_MAX_PEERS are left out.
std::vector<u8> PeerListPayload(i32 count, const std::vector<u32>& addresses) {
  std::vector<u8> p(sizeof(UdpPeerList), 0);
  StoreLe32(p.data(), static_cast<u32>(count));
  for (size_t i = 0; i < addresses.size() && i < UDP_MAX_PEERS; ++i) memcpy(p.data() + 4 + 4 * i, &addresses[i], 4);
  return p;
}

// A name that fills the whole field is copied without a terminating zero, which lets a test check
// that the receiver ends the text itself. Shorter names are ended by the zeroed structure.
std::vector<u8> ListingPayload(const char* name, u32 hostAddress, i32 players) {
  SessionListing l = {};
  l.sessionId = 0x00050006;
  l.hostPlayerId = 0x00070008;
  l.hostAddress = hostAddress;
  l.playerCount = players;
  memcpy(l.name, name, std::min(strlen(name), sizeof l.name));
  const u8* b = reinterpret_cast<const u8*>(&l);
  return std::vector<u8>(b, b + sizeof l);
}

// Takes a copy of the entries the count covers; slots past gUdpPeerCount have to be checked on the
// array itself.
std::vector<u32> Peers() { return std::vector<u32>(gUdpPeers, gUdpPeers + gUdpPeerCount); }

class UdpLinkTest : public NetTest {
 protected:
  // A host on loopback: own address 127.0.0.1, the draws giving session
  // 0x00050006 and host player 0x00070008, the table holding `players` players.
  void Host(i32 players = 1) {
    ASSERT_TRUE(OpenLink());
    // Queued before the host call, which uses them up in pairs with the high half first: 5 and 6
    // give 0x00050006, 7 and 8 give 0x00070008.
    netfakes::draws = {5, 6, 7, 8};
    UdpHostSession("Green Valley Express");
    std::vector<SessionPlayer> table;
    for (i32 i = 0; i < players; ++i) table.push_back(MakeTestSessionPlayer(100 + i, Ip("127.0.0.1")));
    // AddSessionPlayer only records here, so hosting puts no one in the session table. The table
    // and the host's own peer entry are therefore filled by hand, after the host call.
    SetTestSessionPlayers(table);
    AddUdpPeer(gOwnAddress);  // as adding the host's own session player does
  }
};

// --- The connection kinds --------------------------------------------------------------

TEST_F(UdpLinkTest, UnavailableKindsFailTheirOpenWithTheirTexts) {
  const struct {
    i32 kind;
    const char* text;
  } cases[] = {{3, "text 372"}, {4, "text 382"}, {5, "text 383"}};
  for (const auto& c : cases) {
    // Emptied for each kind, so the one box expected below must come from this kind's open.
    boxes.clear();
    const NetTransport* t = GetNetTransport(c.kind);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->open("10.0.0.1"), 0);
    EXPECT_EQ(boxes, std::vector<std::string>{c.text});
    EXPECT_EQ(IsNetTransportOpen(c.kind), 0);
    EXPECT_EQ(t->findSessions(), 0);
    EXPECT_EQ(t->host("x"), 0);
  }
}

TEST_F(UdpLinkTest, TestKindsTakeOnlyFreeSlots) {
  // The registry hands back this very pointer, so the object has to live as long as it is
  // registered.
  static const NetTransport kMine = {};
  // Kind 0, negative kinds and the first kind past the slots all give null instead of reading
  // outside the table.
  EXPECT_EQ(GetNetTransport(0), nullptr);
  EXPECT_EQ(GetNetTransport(-1), nullptr);
  EXPECT_EQ(GetNetTransport(NET_TRANSPORT_SLOTS), nullptr);
  for (i32 kind = TRANSPORT_UDP; kind <= TRANSPORT_LAST_UNAVAILABLE; ++kind) {
    // A kind the game already fills is refused, and the unregister that follows must leave it in
    // place as well.
    EXPECT_EQ(RegisterNetTransport(kind, &kMine), 0) << kind;
    UnregisterNetTransport(kind);
    EXPECT_NE(GetNetTransport(kind), nullptr) << "the game's kind " << kind << " stays";
  }
  EXPECT_EQ(RegisterNetTransport(6, &kMine), 1);
  EXPECT_EQ(GetNetTransport(6), &kMine);
  // A taken slot is refused even when the same transport is offered again; it has to be
  // unregistered first.
  EXPECT_EQ(RegisterNetTransport(6, &kMine), 0);
  UnregisterNetTransport(6);
  EXPECT_EQ(GetNetTransport(6), nullptr);
}

TEST_F(UdpLinkTest, UdpKindOpensTheLinkAndTakesTheTypedTarget) {
  ASSERT_TRUE(OpenLink());  // picks the port
  // Closing frees the port but leaves its number in gUdpPort, so the transport's own open below
  // can bind the same one.
  UdpClose();
  const NetTransport* udp = GetNetTransport(TRANSPORT_UDP);
  ASSERT_EQ(udp->open("10.1.2.3"), 1);
  EXPECT_EQ(IsNetTransportOpen(TRANSPORT_UDP), 1);
  EXPECT_EQ(gUdpTargetAddress, Ip("10.1.2.3"));
  udp->close();
  EXPECT_EQ(IsNetTransportOpen(TRANSPORT_UDP), 0);
  EXPECT_EQ(UdpSocket(), -1);
  // An unparsable text keeps the broadcast address of the open.
  ASSERT_EQ(udp->open("not an address"), 1);
  EXPECT_EQ(gUdpTargetAddress, 0xFFFFFFFFu);
}

// --- Opening ---------------------------------------------------------------------------

TEST_F(UdpLinkTest, OpenFailuresTellThePlayerAndLeaveTheLinkClosed) {
  // All ones stands for a failed lookup of the own address, so the open has to stop before it has
  // a socket to show.
  netfakes::ownAddress = 0xFFFFFFFFu;
  EXPECT_EQ(UdpOpen(), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{"Unable to get this system's IP address"});
  EXPECT_EQ(UdpSocket(), -1);

  // The port taken by another program.
  netfakes::ownAddress = Ip("127.0.0.1");
  // The other socket takes a free port and writes its number to gUdpPort, so the open that follows
  // asks for a port already in use.
  const int other = BindAnyPort(&gUdpPort);
  ASSERT_GE(other, 0);
  boxes.clear();
  EXPECT_EQ(UdpOpen(), 0);
  EXPECT_EQ(boxes, std::vector<std::string>{"Unable to bind network socket"});
  EXPECT_STREQ(GetNetMessage(), "Unable to bind network socket");
  EXPECT_EQ(UdpSocket(), -1);
  close(other);
}

TEST_F(UdpLinkTest, OpenEmptiesThePeerListAndAimsAtTheBroadcastAddress) {
  ASSERT_TRUE(OpenLink());
  EXPECT_EQ(gOwnAddress, Ip("127.0.0.1"));
  EXPECT_EQ(gUdpTargetAddress, 0xFFFFFFFFu);
  // A second open keeps the socket it has but still empties the peer list, so peers must be added
  // after the last open.
  const int socketBefore = UdpSocket();
  AddUdpPeer(Ip("10.0.0.9"));
  EXPECT_EQ(UdpOpen(), 1);  // already open
  EXPECT_EQ(UdpSocket(), socketBefore);
  EXPECT_EQ(gUdpPeerCount, 0);
}

TEST_F(UdpLinkTest, TypedTargetAddresses) {
  const struct {
    const char* text;
    int result;
    u32 target;
  } cases[] = {
      {"10.77.0.1", 0, Ip("10.77.0.1")}, {"255.255.255.255", 0, 0xFFFFFFFFu}, {"", -1, Ip("1.2.3.4")},
      {"10.77.0.x", -1, Ip("1.2.3.4")},  {nullptr, -1, Ip("1.2.3.4")},
  };
  for (const auto& c : cases) {
    // Set anew for each case, so that a refused text can be seen to leave the earlier target
    // untouched.
    gUdpTargetAddress = Ip("1.2.3.4");
    EXPECT_EQ(SetUdpTargetAddress(c.text), c.result) << (c.text ? c.text : "null");
    EXPECT_EQ(gUdpTargetAddress, c.target) << (c.text ? c.text : "null");
  }
}

// --- A host's answers --------------------------------------------------------------------

TEST_F(UdpLinkTest, HostingBuildsTheListingAndTheHostsSessionPlayer) {
  ASSERT_TRUE(OpenLink());
  netfakes::draws = {5, 6, 7, 8};
  ASSERT_EQ(UdpHostSession("A name much longer than the field can hold"), 1);
  EXPECT_EQ(gUdpHosting, 1);
  ASSERT_EQ(netfakes::listingsAdded.size(), 1u);
  const SessionListing l = netfakes::listingsAdded[0];
  // The first two draws make the session id and the next two the player id, each as high half
  // times 65536 plus low half: 5 and 6 give 327686.
  EXPECT_EQ(l.sessionId, (5u << 16) + 6u);
  EXPECT_EQ(l.hostPlayerId, (7 << 16) + 8);
  EXPECT_EQ(l.hostAddress, Ip("127.0.0.1"));
  // The field holds 28 bytes, so a longer name is cut to 27 characters and a terminating zero.
  EXPECT_EQ(std::string(l.name), std::string("A name much longer than the field can hold").substr(0, 27));
  ASSERT_EQ(netfakes::playersAdded.size(), 1u);
  const SessionPlayer p = netfakes::playersAdded[0];
  EXPECT_EQ(p.playerId, (7 << 16) + 8);
  EXPECT_EQ(p.address, Ip("127.0.0.1"));
  EXPECT_EQ(p.created, 9001);
  EXPECT_EQ(p.rulesVersion, 9012);
  EXPECT_EQ(p.installationId, 0xABCD1234u);
  EXPECT_EQ(p.memoryMb, 512);
  EXPECT_EQ(p.flags, SESSION_FLAG_FILE_KNOWN | SESSION_FLAG_HAS_FILE);
  // The profile is a block of bytes with fixed places: the name from 0, the portrait at 31 and the
  // description from 33. Moving one of them breaks these checks.
  EXPECT_STREQ(reinterpret_cast<const char*>(p.profile), "Ada");
  EXPECT_EQ(p.profile[31], 7);  // the portrait
  EXPECT_STREQ(reinterpret_cast<const char*>(p.profile + 33), "Builds lines.");
  EXPECT_EQ(gSessionState.localPlayerId, (7 << 16) + 8);
  EXPECT_EQ(gSessionState.hostedSessionId, (5u << 16) + 6u);
  EXPECT_EQ(gSessionState.currentSessionId, (5u << 16) + 6u);
  // Stopping clears the hosting flag, the hosted session id and the id in the own listing
  // together, so none of them still names the ended session.
  UdpStopHosting();
  EXPECT_EQ(gUdpHosting, 0);
  EXPECT_EQ(gSessionState.hostedSessionId, 0u);
  EXPECT_EQ(gSessionState.ownListing.sessionId, 0u);
}

TEST_F(UdpLinkTest, ASearchIsAnsweredWithTheListingAndItsPlayerCount) {
  Host(3);
  Deliver(Ip("127.0.0.2"), Make("srvq"));
  const auto sent = ReadOwnDatagrams(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, Ip("127.0.0.2"));
  EXPECT_EQ(sent[0].tag, "srvr");
  ASSERT_EQ(sent[0].payload.size(), 47u);
  SessionListing l;
  memcpy(&l, sent[0].payload.data(), sizeof l);
  // Host fills the table after UdpHostSession has built the listing, so a count of 3 shows that
  // the answer carries the players of the moment it is sent.
  EXPECT_EQ(l.playerCount, 3);
  EXPECT_EQ(l.sessionId, 0x00050006u);
  EXPECT_STREQ(l.name, "Green Valley Express");
}

TEST_F(UdpLinkTest, ASearchGetsNoAnswerWhenNotHostingFullOrClosed) {
  Host(1);
  const struct {
    const char* why;
    std::function<void()> make;
  } cases[] = {
      {"not hosting", [] { UdpStopHosting(); }},
      {"joins closed", [] { UdpCloseJoins(); }},
      {"32 players", [] {
         std::vector<SessionPlayer> t;
         for (i32 i = 0; i < 32; ++i) t.push_back(MakeTestSessionPlayer(i + 1, Ip("10.0.0.1") + htonl(i)));
         SetTestSessionPlayers(t);
       }},
  };
  for (const auto& c : cases) {
    // Every case starts from a host that would answer, with hosting on, joins open and one player.
    // Its own step then breaks just one of these, and nothing carries over from the case before.
    gUdpHosting = 1;
    gUdpJoinsClosed = 0;
    SetTestSessionPlayers({MakeTestSessionPlayer(1, Ip("127.0.0.1"))});
    c.make();
    Deliver(Ip("127.0.0.2"), Make("srvq"));
    Deliver(Ip("127.0.0.2"), Make("srvj"));
    // Each case delivers a search and a join request. One datagram is therefore the refusal of the
    // join, and a second would mean that the search was answered too.
    const auto sent = ReadOwnDatagrams(c.why == std::string("not hosting") ? 0 : 1);
    // A joiner gets "srjf" from a host that takes no one; a searcher gets nothing.
    for (const auto& d : sent) EXPECT_EQ(d.tag, "srjf") << c.why;
    EXPECT_EQ(sent.size(), c.why == std::string("not hosting") ? 0u : 1u) << c.why;
  }
}

TEST_F(UdpLinkTest, JoinRequestsAreAnsweredWithThePeerListLookedUpFirst) {
  Host(1);
  Deliver(Ip("127.0.0.2"), Make("srvj"));
  Deliver(Ip("127.0.0.2"), Make("srvj"));  // a repeat: the list as it stands
  Deliver(Ip("127.0.0.3"), Make("srvj"));
  const auto sent = ReadOwnDatagrams(3);
  ASSERT_EQ(sent.size(), 3u);
  // The host's own address is the first peer, so the first joiner makes 2, its repeat adds
  // nothing, and the second joiner makes 3.
  const i32 counts[] = {2, 2, 3};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].tag, "srja");
    // The list always goes out whole, 4 bytes of count and 40 slots of 4, however few peers it
    // holds.
    ASSERT_EQ(sent[i].payload.size(), 164u);
    EXPECT_EQ(LoadLeI32(sent[i].payload.data()), counts[i]);
  }
  EXPECT_EQ(sent[0].to, Ip("127.0.0.2"));
  EXPECT_EQ(sent[2].to, Ip("127.0.0.3"));
  EXPECT_EQ(Peers(), (std::vector<u32>{Ip("127.0.0.1"), Ip("127.0.0.2"), Ip("127.0.0.3")}));
  // The slots past the count are zero.
  for (size_t k = 3; k < UDP_MAX_PEERS; ++k) EXPECT_EQ(LoadLe32(sent[2].payload.data() + 4 + 4 * k), 0u);

  UdpCloseJoins();
  Deliver(Ip("127.0.0.4"), Make("srvj"));
  const auto refused = ReadOwnDatagrams(1);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].tag, "srjf");
  EXPECT_TRUE(refused[0].payload.empty());
  // Closing the joins keeps the three peers already listed, and the refused address is not added.
  EXPECT_EQ(gUdpPeerCount, 3);
}

TEST_F(UdpLinkTest, FortyFiveJoinersLeaveAtMostFortyPeers) {
  Host(1);
  for (u32 i = 0; i < 45; ++i) Deliver(Ip("127.0.2.1") + htonl(i), Make("srvj"));
  const auto sent = ReadOwnDatagrams(45);
  ASSERT_EQ(sent.size(), 45u);
  // The host's own address is the first peer: 39 joiners fit, the other six are refused.
  for (size_t i = 0; i < 45; ++i) {
    EXPECT_EQ(sent[i].tag, i < 39 ? "srja" : "srjf") << i;
    EXPECT_EQ(sent[i].to, Ip("127.0.2.1") + htonl(static_cast<u32>(i)));
  }
  EXPECT_EQ(gUdpPeerCount, UDP_MAX_PEERS);
  // Joiner number 38, counted from 0, takes the last slot: one host and 39 joiners make 40.
  EXPECT_EQ(gUdpPeers[UDP_MAX_PEERS - 1], Ip("127.0.2.1") + htonl(38));
  // A listed address still gets its answer, a new one is refused.
  Deliver(Ip("127.0.0.1"), Make("srvj"));
  const auto again = ReadOwnDatagrams(1);
  ASSERT_EQ(again.size(), 1u);
  // The list is full here, so the look-up of a known address must come before the check for room;
  // the other way round a peer repeating its request would be refused.
  EXPECT_EQ(again[0].tag, "srja");
  EXPECT_EQ(LoadLeI32(again[0].payload.data()), UDP_MAX_PEERS);
}

// --- The joiner's side ----------------------------------------------------------------

class JoinerTest : public UdpLinkTest {
 protected:
  // The wait is set up by hand instead of through UdpJoinSession, so a test can deliver an answer
  // at once and look at the flags without running the three seconds. Answers count only from the
  // address in gUdpJoinHost.
  void SetUp() override {
    UdpLinkTest::SetUp();
    gUdpJoinWaiting = 1;
    gUdpJoinHost = Ip("10.77.0.1");
  }
};

TEST_F(JoinerTest, AnAcceptanceFromTheHostAddsItsUsablePeers) {
  // Of these seven, the zero, broadcast, multicast and loopback addresses are skipped, and the
  // repeat of the host is listed once. Two peers remain, in the order they were sent.
  const std::vector<u32> listed = {Ip("10.77.0.1"), Ip("0.0.0.0"),   Ip("255.255.255.255"), Ip("224.0.0.5"),
                                   Ip("127.0.1.1"), Ip("10.77.0.3"), Ip("10.77.0.1")};
  Deliver(Ip("10.77.0.1"), Make("srja", PeerListPayload(7, listed)));
  EXPECT_EQ(gUdpJoinAccepted, 1);
  EXPECT_EQ(Peers(), (std::vector<u32>{Ip("10.77.0.1"), Ip("10.77.0.3")}));
  // A refusal from the same host takes it back.
  Deliver(Ip("10.77.0.1"), Make("srjf"));
  EXPECT_EQ(gUdpJoinAccepted, 0);
}

TEST_F(JoinerTest, AcceptancesAndRefusalsOutOfTurnAreDropped) {
  const u32 host = Ip("10.77.0.1");
  // The list names a usable peer, so an acceptance taken by mistake would show in gUdpPeerCount as
  // well as in the flag.
  const auto good = PeerListPayload(1, {Ip("10.77.0.9")});
  std::vector<u8> shortPayload(good.begin(), good.end() - 1);
  std::vector<u8> longPayload = good;
  longPayload.push_back(0);
  const struct {
    const char* why;
    u32 source;
    bool waiting;
    std::vector<u8> datagram;
  } cases[] = {
      {"from a stranger", Ip("10.77.0.2"), true, Make("srja", good)},
      {"no join waits", host, false, Make("srja", good)},
      {"163 bytes", host, true, Make("srja", shortPayload)},
      {"165 bytes", host, true, Make("srja", longPayload)},
      {"n = -1", host, true, Make("srja", PeerListPayload(-1, {Ip("10.77.0.9")}))},
      {"n = 41", host, true, Make("srja", PeerListPayload(41, {Ip("10.77.0.9")}))},
      {"srjf from a stranger", Ip("10.77.0.2"), true, Make("srjf")},
  };
  for (const auto& c : cases) {
    gUdpJoinWaiting = c.waiting ? 1 : 0;
    // The stray refusal starts from an accepted join, since acting on it would turn 1 into 0. The
    // other cases start from 0, where a wrong acceptance would turn it into 1.
    gUdpJoinAccepted = c.why == std::string("srjf from a stranger") ? 1 : 0;
    const i32 acceptedBefore = gUdpJoinAccepted;
    testing::internal::CaptureStdout();
    Deliver(c.source, c.datagram);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\tDropped packet!\n") << c.why;
    EXPECT_EQ(gUdpJoinAccepted, acceptedBefore) << c.why;
    EXPECT_EQ(gUdpPeerCount, 0) << c.why;
  }
}

TEST_F(UdpLinkTest, RepliesAreTakenOnlyDuringASearchAndWhole) {
  // Set by hand, so replies can be delivered without running a search on the clock.
  gUdpSearching = 1;
  // The name is exactly 28 characters and arrives with no terminating zero; the last one gives way
  // to the zero, leaving 27.
  Deliver(Ip("10.77.0.1"), Make("srvr", ListingPayload("Exactly twenty-eight chars!!", Ip("10.77.0.1"), 2)));
  ASSERT_EQ(gUdpReplyCount, 1);
  EXPECT_EQ(std::string(gUdpReplies[0].name), "Exactly twenty-eight chars!");  // ended within its 28 bytes
  EXPECT_EQ(gUdpReplies[0].playerCount, 2);

  // A host that lists no usable address of its own is where its reply came from.
  Deliver(Ip("10.77.0.2"), Make("srvr", ListingPayload("Loop", Ip("127.0.1.1"), 1)));
  Deliver(Ip("10.77.0.3"), Make("srvr", ListingPayload("Zero", 0, 1)));
  ASSERT_EQ(gUdpReplyCount, 3);
  // A loopback address would send the searcher to its own machine and a zero one nowhere, so both
  // are replaced by the address the datagram came from.
  EXPECT_EQ(static_cast<u32>(gUdpReplies[1].hostAddress), Ip("10.77.0.2"));
  EXPECT_EQ(gUdpReplies[2].hostAddress, Ip("10.77.0.3"));

  const auto good = ListingPayload("X", Ip("10.77.0.4"), 1);
  const struct {
    const char* why;
    bool searching;
    std::vector<u8> datagram;
  } dropped[] = {
      {"46 bytes", true, Make("srvr", std::vector<u8>(good.begin(), good.end() - 1))},
      {"48 bytes", true, Make("srvr", [&] { auto p = good; p.push_back(0); return p; }())},
      {"no search", false, Make("srvr", good)},
  };
  for (const auto& c : dropped) {
    gUdpSearching = c.searching ? 1 : 0;
    testing::internal::CaptureStdout();
    Deliver(Ip("10.77.0.4"), c.datagram);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\tDropped packet!\n") << c.why;
    EXPECT_EQ(gUdpReplyCount, 3) << c.why;
  }
  // Beyond the 32nd reply of a search nothing is kept.
  gUdpSearching = 1;
  // Equal replies are not merged: three are held already, so 29 of these 40 fill the list to 32
  // and the last 11 are discarded.
  for (int i = 0; i < 40; ++i) Deliver(Ip("10.77.0.4"), Make("srvr", good));
  EXPECT_EQ(gUdpReplyCount, UDP_MAX_REPLIES);
}

TEST_F(UdpLinkTest, ShortAndUnknownDatagramsAreDropped) {
  Host(1);
  // Both waits are on and the link is hosting, so a drop below is due to the datagram's length or
  // tag and not to the state.
  gUdpSearching = gUdpJoinWaiting = 1;
  // Tags are compared with their case, and one shorter than four letters matches nothing. The
  // eight cases stay below NET_REPORTS_PER_WINDOW, past which a drop would print no line.
  const std::vector<std::vector<u8>> cases = {
      {}, {'s'}, {'s', 'r'}, {'s', 'r', 'v'}, Make("SRVQ"), Make("dat"), Make("xxxx", {1, 2, 3}), Make("srvx")};
  for (const auto& datagram : cases) {
    testing::internal::CaptureStdout();
    Deliver(Ip("127.0.0.2"), datagram);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\tDropped packet!\n") << datagram.size() << " bytes";
  }
  EXPECT_TRUE(ReadOwnDatagrams(0).empty());
  EXPECT_EQ(gUdpPeerCount, 1);
  EXPECT_EQ(gUdpReplyCount, 0);
  // Datagrams with an unknown tag are not counted as packets; that counter belongs to "data".
  EXPECT_EQ(gNetStatistics.packetsReceived, 0u);
}

// --- Data -------------------------------------------------------------------------------

TEST_F(UdpLinkTest, DataGoesToEveryPeerOrToOnePlayersAddress) {
  ASSERT_TRUE(OpenLink());
  SetTestSessionPlayers({MakeTestSessionPlayer(11, Ip("127.0.0.2")), MakeTestSessionPlayer(12, Ip("127.0.0.3"))});
  for (const char* a : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) AddUdpPeer(Ip(a));
  const u8 bytes[] = {1, 2, 3};
  UdpSendData(NET_ALL_PLAYERS, bytes, 3);
  auto sent = ReadOwnDatagrams(3);
  ASSERT_EQ(sent.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i].to, gUdpPeers[i]);
    EXPECT_EQ(sent[i].tag, "data");
    EXPECT_EQ(sent[i].payload, (std::vector<u8>{1, 2, 3}));
  }
  UdpSendData(12, bytes, 2);
  UdpSendData(99, bytes, 3);  // no such player
  // Just one datagram is expected from the two sends, as a player id missing from the table has no
  // address to send to.
  sent = ReadOwnDatagrams(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].to, Ip("127.0.0.3"));
  EXPECT_EQ(sent[0].payload, (std::vector<u8>{1, 2}));
}

TEST_F(UdpLinkTest, APacketTravelsTheLoopbackToReassemblyWithItsSender) {
  ASSERT_TRUE(OpenLink());
  gSessionState.transportKind = TRANSPORT_UDP;
  // The sender id is not in the packet. The receiving side finds it by looking up the source
  // address in this table, which gives 21.
  SetTestSessionPlayers({MakeTestSessionPlayer(21, Ip("127.0.0.1"))});
  AddUdpPeer(Ip("127.0.0.1"));
  const u8 payload[] = {0x0a, 0x00, 0x01, 0x00};
  SendPacket(NET_ALL_PLAYERS, payload, 4, 1, 0);
  // A real socket is used, so the arrival is waited for, but for no more than 100 polls of 100 ms,
  // about ten seconds, before the test fails.
  for (int i = 0; i < 100 && netfakes::reassembled.empty(); ++i) {
    pollfd p = {UdpSocket(), POLLIN, 0};
    poll(&p, 1, 100);
    UdpReceive();
  }
  ASSERT_EQ(netfakes::reassembled.size(), 1u);
  EXPECT_EQ(netfakes::reassembled[0].sender, 21);
  EXPECT_EQ(netfakes::reassembled[0].source, Ip("127.0.0.1"));
  // The 8 header bytes are little-endian: a size of 4 that counts the payload alone, the checksum
  // 0x6596, message id 1, and two zero bytes. The four payload bytes follow unchanged.
  EXPECT_EQ(netfakes::reassembled[0].bytes,
            (std::vector<u8>{0x04, 0x00, 0x96, 0x65, 0x01, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x01, 0x00}));
  EXPECT_EQ(gNetStatistics.packetsSent, 1u);
  EXPECT_EQ(gNetStatistics.packetsReceived, 1u);
  EXPECT_EQ(gNetStatistics.badPacketsReceived, 0u);
}

TEST_F(UdpLinkTest, DataFromOutsideTheSessionArrivesWithSenderMinusOne) {
  SetTestSessionPlayers({MakeTestSessionPlayer(21, Ip("10.77.0.1"))});
  std::vector<u8> packet = {0, 0, 0, 0, 9, 0, 0, 0};
  // The checksum covers the header with its own field at zero, so the field is cleared before the
  // sum and filled afterwards with the low 16 bits.
  StoreLe16(packet.data() + 2, 0);
  const u16 sum = static_cast<u16>(Checksum32(packet.data(), 8));
  StoreLe16(packet.data() + 2, sum);
  Deliver(Ip("10.77.0.1"), Make("data", packet));
  Deliver(Ip("10.77.0.2"), Make("data", packet));
  ASSERT_EQ(netfakes::reassembled.size(), 2u);
  EXPECT_EQ(netfakes::reassembled[0].sender, 21);
  // An address outside the table does not stop a well-formed packet: it still reaches reassembly,
  // with -1 as sender and its source address to tell where it came from.
  EXPECT_EQ(netfakes::reassembled[1].sender, -1);
  EXPECT_EQ(netfakes::reassembled[1].source, Ip("10.77.0.2"));
}

TEST_F(UdpLinkTest, OneReceiveHandlesAtMost256Datagrams) {
  ASSERT_TRUE(OpenLink());
  // Room for the burst in the link's queue, as far as this machine allows.
  const int room = 4 << 20;
  // SO_RCVBUFFORCE may go past the system's limit but needs privileges; without them the plain
  // option asks for the same size and gets what the limit allows.
  if (setsockopt(UdpSocket(), SOL_SOCKET, SO_RCVBUFFORCE, &room, sizeof room) != 0)
    setsockopt(UdpSocket(), SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  const int sender = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in to = {};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = Ip("127.0.0.1");
  to.sin_port = htons(static_cast<u16>(gUdpPort));
  // The tag is right but only 3 bytes follow, less than the 8-byte header. Each datagram is thus
  // counted as received and as bad, and none reaches reassembly.
  const u8 junk[] = {'d', 'a', 't', 'a', 1, 2, 3};
  // The queue may hold fewer than are sent, and the rest are lost, so the checks below compare
  // counters with each other and not with 10000.
  for (int i = 0; i < 10000; ++i) sendto(sender, junk, sizeof junk, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  close(sender);

  testing::internal::CaptureStdout();
  std::vector<u32> perCall;
  for (;;) {
    const u32 before = gNetStatistics.packetsReceived;
    UdpReceive();
    perCall.push_back(gNetStatistics.packetsReceived - before);
    // A call that handles fewer than the bound has emptied the queue, which ends the loop without
    // knowing how many datagrams were kept.
    if (perCall.back() < UDP_RECEIVE_BATCH) break;
  }
  testing::internal::GetCapturedStdout();
  u32 total = 0;
  for (u32 n : perCall) {
    EXPECT_LE(n, static_cast<u32>(UDP_RECEIVE_BATCH));
    total += n;
  }
  EXPECT_EQ(gNetStatistics.badPacketsReceived, total);
  // With no more than one batch queued, the bound would hold for any code, so too small a queue
  // fails the test instead of letting it pass.
  ASSERT_GT(total, static_cast<u32>(UDP_RECEIVE_BATCH)) << "the machine queued too few datagrams to show the bound";
  EXPECT_EQ(perCall[0], static_cast<u32>(UDP_RECEIVE_BATCH));
}

// A "data" datagram to a port where nothing listens (the program there is
// gone) comes back: the link tells the session layer its address and message
// id. The error the socket keeps meanwhile costs no later datagram, sent or
// received.
TEST_F(UdpLinkTest, ADatagramToAClosedPortIsToldWithItsMessageId) {
  ASSERT_TRUE(OpenLink());
  const i32 own = gUdpPort;
  i32 closedPort = 0;
  const int closed = BindAnyPort(&closedPort);
  ASSERT_GE(closed, 0);
  close(closed);  // a port that was taken and is free again
  // Builds a packet by hand: payload size in the first byte, which suits payloads under 256 bytes,
  // and the message id at offset 4. The checksum stays zero, and the id is still expected in the
  // report.
  const auto packet = [](u16 id, const std::vector<u8>& payload) {
    std::vector<u8> p = {static_cast<u8>(payload.size()), 0, 0, 0, 0, 0, 0, 0};
    StoreLe16(&p[4], id);
    p.insert(p.end(), payload.begin(), payload.end());
    return p;
  };
  const std::vector<u8> lost = packet(0x1234, {1, 2, 3});
  // The link sends to gUdpPort at every address, so the port is changed just for the sends and
  // then put back; the socket stays bound to its own port throughout.
  gUdpPort = closedPort;
  UdpSend(Ip("127.0.0.1"), "data", lost.data(), static_cast<i32>(lost.size()));
  UdpSend(Ip("127.0.0.1"), "srvq", nullptr, 0);  // not a packet: nothing to tell
  gUdpPort = own;
  // No events are asked for, since poll reports POLLERR regardless.
  pollfd p = {UdpSocket(), 0, 0};
  for (int n = 0; n < 100 && netfakes::undelivered.empty(); ++n) {
    poll(&p, 1, 100);  // POLLERR once a report waits
    UdpReceive();
  }
  EXPECT_EQ(netfakes::undelivered, (std::vector<std::pair<u32, u16>>{{Ip("127.0.0.1"), 0x1234}}));

  // A report waiting while the link sends: the datagram still goes (to this link's own port here).
  gUdpPort = closedPort;
  UdpSend(Ip("127.0.0.1"), "data", lost.data(), static_cast<i32>(lost.size()));
  gUdpPort = own;
  // Waits for the report without calling UdpReceive, which would take it away; it must still be
  // pending when the next send is made.
  for (int n = 0; n < 100; ++n) {
    p = {UdpSocket(), 0, 0};
    if (poll(&p, 1, 100) > 0 && (p.revents & POLLERR)) break;
  }
  const std::vector<u8> chat = packet(0x4321, {'h', 'i'});
  // Linux hands a pending socket error to the next call on the socket, so this send can fail for
  // the earlier datagram's sake and must still get its own datagram out.
  UdpSend(Ip("127.0.0.1"), "data", chat.data(), static_cast<i32>(chat.size()));
  const std::vector<Datagram> got = ReadOwnDatagrams(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].payload, chat);
  EXPECT_EQ(netfakes::undelivered.size(), 2u);
}

// --- Search and join on the fake clock -----------------------------------------------

TEST_F(UdpLinkTest, ABroadcastSearchLastsFiveSecondsAndKeepsEveryReplyInOrder) {
  // Each idle step moves the fake clock 50 ms, so the wait can overrun its five seconds by a step
  // or so but stays under 5100.
  idleStep = 50;
  const u32 start = platform.now;
  gUdpTargetAddress = 0xFFFFFFFFu;
  DeliverAt(start + 300, Ip("10.77.0.2"), Make("srvr", ListingPayload("First", Ip("10.77.0.2"), 2)));
  DeliverAt(start + 4000, Ip("10.77.0.3"), Make("srvr", ListingPayload("Second", Ip("10.77.0.3"), 5)));
  DeliverAt(start + 6000, Ip("10.77.0.4"), Make("srvr", ListingPayload("Late", Ip("10.77.0.4"), 1)));
  EXPECT_EQ(UdpFindSessions(), 1);
  EXPECT_GE(platform.now - start, 5000u);
  EXPECT_LT(platform.now - start, 5100u);
  ASSERT_EQ(netfakes::listingsAdded.size(), 2u);
  EXPECT_STREQ(netfakes::listingsAdded[0].name, "First");
  EXPECT_EQ(netfakes::listingsAdded[1].playerCount, 5);
  ASSERT_EQ(netfakes::status.size(), 2u);
  EXPECT_EQ(netfakes::status[0].text, "text 456");
  EXPECT_EQ(netfakes::status[0].priority, 2);
  EXPECT_EQ(netfakes::status[0].sticky, 1);
  // The search text is sticky, so it is taken down by an empty text of the same priority when the
  // search ends.
  EXPECT_EQ(netfakes::status[1].text, "");
  EXPECT_EQ(netfakes::status[1].priority, 2);
  EXPECT_EQ(gUdpSearching, 0);
  // The late reply, after the search: dropped.
  testing::internal::CaptureStdout();
  // One step of 2000 carries the clock from about 5000 past the delivery due at 6000, which then
  // arrives with no search running.
  idleStep = 2000;
  IdleStep();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\tDropped packet!\n");
}

TEST_F(UdpLinkTest, ATypedSearchEndsAtTheFirstReply) {
  idleStep = 50;
  const u32 start = platform.now;
  gUdpTargetAddress = Ip("10.77.0.2");
  DeliverAt(start + 700, Ip("10.77.0.2"), Make("srvr", ListingPayload("Typed", Ip("10.77.0.2"), 1)));
  EXPECT_EQ(UdpFindSessions(), 1);
  // Checked every 500 ms: the reply at 700 ends the wait at 1000.
  EXPECT_EQ(platform.now - start, 1000u);
  ASSERT_EQ(netfakes::listingsAdded.size(), 1u);

  // Without any reply the typed search gives up at the deadline.
  netfakes::listingsAdded.clear();
  const u32 again = platform.now;
  EXPECT_EQ(UdpFindSessions(), 1);
  EXPECT_GE(platform.now - again, 5000u);
  // The wait is checked every 500 ms, so giving up can come up to one check after the five
  // seconds.
  EXPECT_LE(platform.now - again, 5500u);
  EXPECT_TRUE(netfakes::listingsAdded.empty());
}

TEST_F(UdpLinkTest, AJoinWaitsThreeSecondsAndIsAdmittedOnlyByTheListedHost) {
  idleStep = 100;
  SessionListing listing;
  const auto bytes = ListingPayload("Host", Ip("10.77.0.1"), 1);
  // The joiner is given the listing as a search would have stored it; its host address decides
  // whose answer counts.
  memcpy(&listing, bytes.data(), sizeof listing);
  const struct {
    const char* why;
    u32 from;
    const char* tag;
    int admitted;
  } cases[] = {
      {"the host accepts", Ip("10.77.0.1"), "srja", 1},
      {"a stranger accepts", Ip("10.77.0.2"), "srja", 0},
      {"the host refuses", Ip("10.77.0.1"), "srjf", 0},
  };
  for (const auto& c : cases) {
    netfakes::playersAdded.clear();
    // Queued anew for each case, so an admission gives player id (3 << 16) + 4 whatever the
    // earlier cases used up.
    netfakes::draws = {3, 4};
    const u32 start = platform.now;
    DeliverAt(start + 1000, c.from, Make(c.tag, c.tag == std::string("srja") ? PeerListPayload(1, {Ip("10.77.0.1")})
                                                                                : std::vector<u8>{}));
    // A stranger's answer prints a drop line, which is kept out of the test's output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(UdpJoinSession(&listing), c.admitted) << c.why;
    testing::internal::GetCapturedStdout();
    EXPECT_GE(platform.now - start, 3000u) << c.why;  // never ends early
    EXPECT_EQ(gUdpJoinWaiting, 0);
    EXPECT_EQ(netfakes::playersAdded.size(), static_cast<size_t>(c.admitted)) << c.why;
    if (c.admitted) {
      EXPECT_EQ(netfakes::playersAdded[0].playerId, (3 << 16) + 4);
      // A joiner starts without the two file flags that the host's own player carries.
      EXPECT_EQ(netfakes::playersAdded[0].flags, 0);
      EXPECT_EQ(gSessionState.localPlayerId, (3 << 16) + 4);
    }
  }
}

TEST_F(UdpLinkTest, PeersAreAddedOnceAndRemovedClosingTheGap) {
  EXPECT_EQ(AddUdpPeer(Ip("10.0.0.1")), 1);
  EXPECT_EQ(AddUdpPeer(Ip("10.0.0.2")), 1);
  // Adding a listed address reports success too, so 1 means that the address is in the list, not
  // that the list grew.
  EXPECT_EQ(AddUdpPeer(Ip("10.0.0.1")), 1);
  EXPECT_EQ(AddUdpPeer(Ip("10.0.0.3")), 1);
  RemoveUdpPeer(Ip("10.0.0.2"));
  RemoveUdpPeer(Ip("10.0.0.9"));
  EXPECT_EQ(Peers(), (std::vector<u32>{Ip("10.0.0.1"), Ip("10.0.0.3")}));
  // The last slot is cleared when the gap closes, so a removed or moved address does not linger
  // past the count, where the peer list sent to joiners has zeros.
  EXPECT_EQ(gUdpPeers[2], 0u);
  // The players are given as 5 then 2 and share one address, yet 2 is found: the table's order is
  // not the order of this list.
  SetTestSessionPlayers({MakeTestSessionPlayer(5, Ip("10.0.0.3")), MakeTestSessionPlayer(2, Ip("10.0.0.3"))});
  EXPECT_EQ(FindPlayerIdByAddress(Ip("10.0.0.3")), 2);  // the first in table order
  EXPECT_EQ(FindPlayerIdByAddress(Ip("10.0.0.4")), -1);
  EXPECT_EQ(GetPlayerAddress(5), Ip("10.0.0.3"));
  // Zero means no such player, whereas the look-up by address answers -1 for an unknown address.
  EXPECT_EQ(GetPlayerAddress(6), 0u);
}

// A flood of bad datagrams prints a few lines a second, not one each: every
// one is still counted, and the next second's first report says how many
// went unreported.
TEST_F(UdpLinkTest, AFloodOfBadDatagramsIsReportedAFewLinesASecond) {
  const std::vector<u8> junk = Make("xxxx", {1, 2, 3});
  const std::vector<u8> shortPacket = Make("data", {1, 2, 3});
  testing::internal::CaptureStdout();
  // The first 5000 use up all the lines of the window, so the short packets that follow are
  // counted but print nothing.
  for (int i = 0; i < 5000; ++i) HandleUdpDatagram(Ip("10.9.9.9"), junk.data(), static_cast<i32>(junk.size()));
  for (int i = 0; i < 5000; ++i) HandleUdpDatagram(Ip("10.9.9.9"), shortPacket.data(), static_cast<i32>(shortPacket.size()));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), NET_REPORTS_PER_WINDOW) << out;
  // Only the short "data" packets count as bad; the 5000 with an unknown tag are dropped without
  // touching this counter.
  EXPECT_EQ(gNetStatistics.badPacketsReceived, 5000u);
  platform.Advance(NET_REPORT_WINDOW_MS);
  testing::internal::CaptureStdout();
  HandleUdpDatagram(Ip("10.9.9.9"), shortPacket.data(), static_cast<i32>(shortPacket.size()));
  out = testing::internal::GetCapturedStdout();
  // Of 10000 bad datagrams 10 were reported, which leaves 9990. The numbers 3 and 8 are the bytes
  // received and the header size they fall short of.
  EXPECT_EQ(out, "\t(9990 more bad datagrams not reported)\nDatasize is invalid (should be a < b): 3, 8\nBad packet...\n");
}

}  // namespace
