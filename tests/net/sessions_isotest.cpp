// The session layer on the fake clock against scripted peers: hosting and
// joining through a test transport, the player table, keep-alives, queries
// and drops, the host hand-over, pings, the nested poll, the membership
// rules of a join request, and the synch check with made-up snapshots.
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "byte_order.h"
#include "engine/engine_state.h"
#include "engine/random.h"
#include "net/messages.h"
#include "net/net_message.h"
#include "net/packets.h"
#include "net/seats.h"
#include "net/session.h"
#include "net/session_records.h"
#include "net/transport.h"
#include "net/udp_link.h"
#include "net_fixture.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/game_command.h"
#include "sim/notification_queue.h"
#include "sim/player.h"
#include "sim/synch.h"
#include "support/session_table.h"
#include "world/world_create.h"
#include "world/world_pools.h"

namespace {

const i32 kTestKind = 6;
// The ids ascend, so their order here is also their order in the player table. Host() arranges its
// random draws to make this machine kA, while Client() and TestJoin make it kB.
const i32 kA = 0x00010001, kB = 0x00020002, kC = 0x00030003, kD = 0x00040004;

struct Sent {
  i32 destination;
  std::vector<u8> bytes;
  // A packet has a type only if it is longer than eight bytes and the 16-bit value at byte 6 is
  // zero; then byte 8 holds it. Other packets give 0, so SentOf passes over them when it looks for
  // a real type. Elsewhere the tests read the message id at byte 4 and the payload from byte 12.
  i32 type() const { return bytes.size() > 8 && LoadLe16(&bytes[6]) == 0 ? bytes[8] : 0; }
};
// Holds each packet that reached TestSend, resends included. Host() and Client() empty it as their
// last step, so a test counts from a finished set-up.
std::vector<Sent> gSent;
std::vector<std::vector<u8>> gCommands;     // PostGameCommand
std::vector<std::string> gNotifications;    // QueueNotification
std::vector<std::string> gCentre;           // SetCentreMessage
std::vector<std::string> gChatLines;        // ShowChatLine
i32 gLobbyStates = 0;                       // SendLobbyState
i32 gReceives = 0;                          // the transport's receive operation
// Packets the transport hands to the layer on its next receive: sender, source, bytes.
struct Incoming {
  i32 sender;
  u32 source;
  std::vector<u8> packet;
};
// From() and AcceptingHost fill this; nothing reaches the session layer until a poll calls
// TestReceive.
std::vector<Incoming> gIncoming;
// Called for every packet the machine sends (a scripted host answers joins).
void (*gOnSend)(const Sent&) = nullptr;
u32 gOwnIp = 0;
// A test must fill this before FindSessions, since TestFind adds it to the listings as it stands.
SessionListing gOffered = {};  // what a search finds

int TestOpen(const char*) { return 1; }
void TestClose() {}
int TestFind() {
  AddSessionListing(&gOffered);
  return 1;
}
// Leaves the state of a joiner still waiting for its acceptance: the host's address is noted and
// the own entry, kB, is in the table. Client() calls it directly to skip the request and the
// answer.
int TestJoin(const SessionListing* listing) {
  gUdpJoinHost = listing->hostAddress;
  SessionPlayer own = MakeTestSessionPlayer(kB, gOwnIp);
  snprintf(reinterpret_cast<char*>(own.profile), 31, "Ben");
  AddSessionPlayer(&own);
  gSessionState.localPlayerId = kB;
  return 1;
}
// Copies the bytes before it returns, so the caller may reuse its buffer. The hook runs after the
// packet is recorded and gets a reference into gSent: a hook that sends something itself must be
// done with its argument first, because another push_back may move the elements.
void TestSend(i32 destination, const void* bytes, i32 length) {
  const u8* b = static_cast<const u8*>(bytes);
  gSent.push_back({destination, std::vector<u8>(b, b + length)});
  if (gOnSend) gOnSend(gSent.back());
}
// Takes the whole queue before delivering anything. A packet that is queued while these are
// handled, as when a reply triggers gOnSend, waits for the next receive, and the loop never walks
// a vector that is growing.
void TestReceive() {
  ++gReceives;
  std::vector<Incoming> now;
  now.swap(gIncoming);
  for (const Incoming& in : now) ReceivePacket(in.sender, in.source, in.packet.data(), static_cast<i32>(in.packet.size()));
}
// Hosting, the end of hosting and the closing of joins use the real UDP functions; opening,
// searching, joining, sending and receiving are scripted, so no packet needs a socket.
const NetTransport kTestTransport = {TestOpen,   TestClose, TestFind,    UdpHostSession, UdpStopHosting,
                                     TestJoin,   TestSend,  TestReceive, UdpCloseJoins};

// The payload of a join request is the raw image of the player entry, and an acceptance carries
// its players in the same form.
std::vector<u8> PlayerBytes(const SessionPlayer& p) {
  std::vector<u8> v(sizeof p);
  memcpy(v.data(), &p, sizeof p);
  return v;
}

// From() raises this before use, so the first message has id 101. It is not reset between tests,
// which keeps the ids of successive messages apart until 16 bits wrap. Packets built by hand use
// fixed ids such as 77, 499 and 500.
u16 gPeerMessageId = 100;

}  // namespace

// What the session layer calls outside net/, recorded.
void PostGameCommand(const void* command) {
  // A command carries its own length in bytes at offset 4. A drop, for example, has 16 there, and
  // its player id is at offset 12.
  const u8* b = static_cast<const u8*>(command);
  gCommands.emplace_back(b, b + LoadLeI32(b + 4));
}
void QueueNotification(const char* text, i32, i32, i32, i32, i32) { gNotifications.push_back(text); }
// Text and duration are joined with a slash so that one string comparison checks both: "text 2320
// - 8" shown for 5000 ms is recorded as "text 2320 - 8/5000".
void SetCentreMessage(const char* text, i32, i32 ms) { gCentre.push_back(std::string(text) + "/" + std::to_string(ms)); }
void ShowChatLine(i32 player, const char* text) { gChatLines.push_back(std::to_string(player) + ":" + text); }
// The empty functions from here on only satisfy the linker; no test observes them. SendLobbyState
// is the exception, as its calls are counted.
void SendCommandBatch() {}
void ClearCommandBuffers() {}
void SendLobbyState() { ++gLobbyStates; }
void AssignPlayerSlots(i32) {}
void SetSeatDefaults(i32) {}
void RefreshSeatList() {}
void RedrawSeatList() {}
void ReceiveCommandBatch(i32, const u8*) {}
void QueueHostCommand(const void*) {}
void RecordBatchSequence(i32) {}

namespace {

// Each test starts with a registered transport and no session; it then calls Host() or Client() to
// choose its role. Time moves only as a test, Run() or the idle step moves it, which is why exact
// millisecond values can be expected.
class SessionTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_EQ(RegisterNetTransport(kTestKind, &kTestTransport), 1);
    // The records and the session layer's own variables are globals that outlive a test, so they
    // are put back here before each one.
    gSent.clear();
    gCommands.clear();
    gNotifications.clear();
    gCentre.clear();
    gChatLines.clear();
    gIncoming.clear();
    gLobbyStates = gReceives = 0;
    gOnSend = nullptr;
    // The own address is kept in three places that must agree: TestJoin's entry, the fake
    // network's answer and the link's own variable.
    gOwnIp = Ip("10.1.0.2");
    netfakes::ownAddress = gOwnIp;
    gOwnAddress = gOwnIp;
    gGameStarted = 0;
    gScreenMode = SCREEN_MAIN;
    gLastPingTick = 0;
    idleStep = 10;
  }
  void TearDown() override {
    // Closing comes first because it still sends a leave and polls once, and both go through the
    // transport that is unregistered next. Tests that have already closed their session get here
    // too, so a second close must do no harm.
    CloseSession();
    UnregisterNetTransport(kTestKind);
    gOnSend = nullptr;
    NetTest::TearDown();
  }

  // This machine hosts; the others are in its table as joined players.
  void Host(std::vector<std::pair<i32, const char*>> others) {
    ASSERT_EQ(OpenSession(kTestKind, ""), 1);
    // Each id takes two draws, the high half first: 1 and 9 make 0x00010009, then 1 and 1 make
    // 0x00010001, which is kA. Any draw taken earlier would shift both ids, and the check on the
    // local id below would fail.
    netfakes::draws = {1, 9, 1, 1};  // session 0x10009, player kA
    ASSERT_EQ(HostSession("Line"), 1);
    ASSERT_EQ(GetLocalSessionPlayerId(), kA);
    for (const auto& [id, ip] : others) AddSessionPlayer(&Peer(id, ip));
    gSent.clear();
  }
  // This machine (kB) is a client of host kA, with the others.
  void Client(std::vector<std::pair<i32, const char*>> others) {
    ASSERT_EQ(OpenSession(kTestKind, ""), 1);
    SessionListing listing = {};
    // The listing's id must equal currentSessionId set below, as that is how the current listing,
    // and with it the host, is found.
    listing.sessionId = 9;
    listing.hostPlayerId = kA;
    listing.hostAddress = Ip("10.1.0.1");
    AddSessionListing(&listing);
    gSessionState.currentSessionId = 9;
    TestJoin(&listing);
    // The host is added after the own entry, yet it ends up first: the table sorts by id.
    AddSessionPlayer(&Peer(kA, "10.1.0.1"));
    for (const auto& [id, ip] : others) AddSessionPlayer(&Peer(id, ip));
    gSent.clear();
  }
  // Returns one shared entry that the next call overwrites. Each caller hands it to
  // AddSessionPlayer at once, which copies it into the table, or copies it itself. The name comes
  // from the low byte of the id, so kC is "P3".
  static SessionPlayer& Peer(i32 id, const char* ip) {
    static SessionPlayer p;
    p = MakeTestSessionPlayer(id, Ip(ip));
    snprintf(reinterpret_cast<char*>(p.profile), 31, "P%x", id & 0xff);
    return p;
  }
  // A message from a peer, as the transport would bring it.
  void From(i32 sender, i32 type, const std::vector<u8>& payload = {}, u32 source = 0) {
    // Without an explicit source the sender must already be in the table, since its address is
    // looked up there. Joiners that are not yet members are sent as -1 with their source given.
    const u32 at = source ? source : GetPlayerAddress(sender);
    // A long payload becomes several packets under one message id. They are only queued here; the
    // next PollNetwork delivers them.
    for (const auto& packet : MessagePackets(type, payload, ++gPeerMessageId)) gIncoming.push_back({sender, at, packet});
  }
  // Polls every `step` ms until `ms` have passed.
  void Run(u32 ms, u32 step = 100) {
    // The time is rounded up to whole steps: Run(4100, 100) makes 41 polls, while Run(2100, 1000)
    // would make 3 and move the clock by 3000 ms.
    for (u32 t = 0; t < ms; t += step) {
      platform.Advance(step);
      PollNetwork();
    }
  }
  // The member's program is gone (its socket closed): the last query sent
  // to it comes back undeliverable.
  static void ProgramGone(i32 id) {
    // Bytes 4 and 5 of the last query are its message id, and that id is what counts: the return
    // of a packet older than the query proves nothing about the leaver. So a test must have let a
    // poll send a query before it calls this.
    const std::vector<Sent> queries = SentOf(NET_ALIVE_QUERY, id);
    ASSERT_FALSE(queries.empty()) << "asked first";
    NoteUndeliveredPacket(GetPlayerAddress(id), LoadLe16(&queries.back().bytes[4]));
  }
  // Matches the destination as it was given to the transport. A broadcast is found under
  // NET_ALL_PLAYERS and not under the ids of the players it reaches.
  static std::vector<Sent> SentOf(i32 type, i32 destination) {
    std::vector<Sent> out;
    for (const Sent& s : gSent)
      if (s.type() == type && s.destination == destination) out.push_back(s);
    return out;
  }
  static std::vector<i32> TableIds() {
    std::vector<i32> ids;
    // GetSessionPlayer, like the profile and flag accessors, counts from 1, whereas
    // GetSessionPlayerIndex counts from 0. Mixing the two reads the neighbour's entry.
    for (i32 i = 1; i <= GetSessionPlayerCount(); ++i)
      ids.push_back(static_cast<i32>(static_cast<const SessionPlayer*>(GetSessionPlayer(i))->playerId));
    return ids;
  }
};

TEST_F(SessionTest, OpeningTheSameKindAgainResetsNothingAndClosingEmptiesEverything) {
  Host({{kB, "10.1.0.3"}});
  EXPECT_EQ(GetTransportKind(), kTestKind);
  EXPECT_TRUE(netfakes::chatWindow) << "the session's chat window comes with it";
  // A second open of the kind in use reports success but must leave the table and the host role
  // alone; the checks after it would catch a reset.
  EXPECT_EQ(OpenSession(kTestKind, ""), 1);
  EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB}));
  EXPECT_NE(IsSessionHost(), 0);
  EXPECT_EQ(GetHostPlayerId(), kA);
  From(kB, NET_ALIVE_QUERY);  // read by the last poll of the close
  CloseSession();
  EXPECT_FALSE(netfakes::chatWindow);
  ASSERT_EQ(SentOf(NET_LEAVE, NET_ALL_PLAYERS).size(), 1u);
  EXPECT_TRUE(SentOf(NET_ALIVE, kB).empty()) << "a leaving machine does not contradict its leave";
  // The close polls exactly once. That poll reads the query queued above, and the missing answer
  // shows that it is dealt with while the machine is already leaving.
  EXPECT_EQ(gReceives, 1);
  EXPECT_EQ(gSessionOpen, 0);
  EXPECT_EQ(GetTransportKind(), 0);
  EXPECT_EQ(GetSessionPlayerCount(), 0);
  EXPECT_EQ(GetSessionListingCount(), 0);
  EXPECT_EQ(GetHostPlayerId(), -1);
  EXPECT_EQ(gKeptMessagePool, nullptr);
}

TEST_F(SessionTest, ThePlayerTableStaysInIdOrderAndAnswersItsAccessors) {
  // kD, kC and then kB are added out of order on purpose, so that a table that merely appended
  // would fail.
  Host({{kD, "10.1.0.4"}, {kC, "10.1.0.5"}});
  AddSessionPlayer(&Peer(kB, "10.1.0.6"));
  EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB, kC, kD}));
  // The index counts from 0 and the accessors below from 1: kC has index 2 here but is player 3
  // for the profile and player slot 5 lies past the end of the four.
  EXPECT_EQ(GetSessionPlayerIndex(kC), 2);
  EXPECT_EQ(GetSessionPlayerIndex(0x00090009), -1);
  EXPECT_EQ(GetSessionPlayer(0), nullptr);
  EXPECT_EQ(GetSessionPlayer(5), nullptr);
  EXPECT_STREQ(GetSessionPlayerProfile(3), "P3");
  SetSessionPlayerFlags(2, SESSION_FLAG_LOBBY_READY);
  EXPECT_EQ(GetSessionPlayerFlags(2), SESSION_FLAG_LOBBY_READY);
  EXPECT_EQ(GetSessionListingCount(), 1);
  EXPECT_EQ(GetCurrentSessionListing(), GetSessionListing(1));
  EXPECT_EQ(FindSessionListing(12345), nullptr);
}

TEST_F(SessionTest, OwnIndexIsThatOfTheOwnIdEvenWhenInstallationIdsRepeat) {
  Client({{kC, "10.1.0.5"}});
  // With every entry carrying this machine's installation id, a search by that id would stop at
  // index 0, the host. Only a search by player id gives 1.
  for (i32 i = 0; i < gSessionState.playerCount; ++i) gSessionState.players[i].installationId = display.installationId;
  EXPECT_EQ(GetOwnSessionIndex(), 1) << "kA, kB, kC: this machine is kB";
}

// The version is the lowest rulesVersion in the table, worked out anew at each call: 9012 alone,
// 9004 once an older program is in, and 9012 again after it has left.
TEST_F(SessionTest, RulesVersionIsThisProgramsAloneAndTheLowestWithOthers) {
  EXPECT_EQ(GetRulesVersion(), 9012);
  Host({});
  EXPECT_EQ(GetRulesVersion(), 9012);
  SessionPlayer old = Peer(kB, "10.1.0.3");
  old.rulesVersion = 9004;
  AddSessionPlayer(&old);
  EXPECT_EQ(GetRulesVersion(), 9004);
  RemoveSessionPlayer(kB);
  EXPECT_EQ(GetRulesVersion(), 9012);
}

// --- Keep-alives, queries, drops ----------------------------------------------

TEST_F(SessionTest, ASilentClientGetsAliveQueriesAndIsDroppedAt90s) {
  Host({{kB, "10.1.0.3"}});
  const u32 start = platform.now;
  std::vector<u32> alive, queries;
  u32 dropped = 0;
  // Polls in steps of 100 ms and notes the time of each new packet. The loop ends at the drop, or
  // at 95 s if none comes, so a missing drop shows up as dropped == 0.
  for (u32 t = 0; t < 95000 && !dropped; t += 100) {
    platform.Advance(100);
    const size_t before = gSent.size();
    PollNetwork();
    for (size_t i = before; i < gSent.size(); ++i) {
      if (gSent[i].type() == NET_ALIVE) alive.push_back(platform.now - start);
      if (gSent[i].type() == NET_ALIVE_QUERY) queries.push_back(platform.now - start);
    }
    if (GetSessionPlayerIndex(kB) < 0) dropped = platform.now - start;
  }
  ASSERT_FALSE(alive.empty());
  // The poll at exactly 10000 ms does not yet count as past the limit, so the first keep-alive
  // falls on the next step, 10100. The same strict comparison gives 5100 between queries and 90100
  // for the drop.
  EXPECT_EQ(alive[0], 10100u) << "after 10 s without sending";
  ASSERT_GE(queries.size(), 3u);
  EXPECT_EQ(queries[0], 23100u);
  for (size_t i = 1; i < queries.size(); ++i) EXPECT_EQ(queries[i] - queries[i - 1], 5100u) << "every 5 s";
  EXPECT_EQ(dropped, 90100u);
  EXPECT_EQ(gNotifications.size(), 1u) << "text 2319 in a game";
}

TEST_F(SessionTest, TheNeverDropFlagKeepsASilentPlayer) {
  display.debugNoTimeouts = 1;
  Host({{kB, "10.1.0.3"}});
  // 200 s is more than twice the drop time. The flag holds back the drop only: queries still go
  // out, as the last check shows.
  Run(200000, 1000);
  EXPECT_EQ(GetSessionPlayerIndex(kB), 1);
  EXPECT_FALSE(SentOf(NET_ALIVE_QUERY, kB).empty());
}

TEST_F(SessionTest, PacketsKeepThePlayerAliveAndAClientWatchesOnlyTheHost) {
  Client({{kC, "10.1.0.5"}});
  // One hundred rounds of a second each exceed the 90 s drop time, so kC would be gone if a client
  // judged other clients. The host must be fed every round, or this client would start to query
  // it.
  for (i32 s = 0; s < 100; ++s) {
    From(kA, NET_ALIVE);
    Run(1000);
  }
  EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB, kC})) << "kC is silent, but only the host judges it";
  EXPECT_TRUE(SentOf(NET_ALIVE_QUERY, kC).empty());
  EXPECT_TRUE(SentOf(NET_ALIVE, kC).empty());
  EXPECT_TRUE(SentOf(NET_ALIVE_QUERY, kA).empty()) << "the host is heard";
  EXPECT_FALSE(SentOf(NET_ALIVE, kA).empty()) << "and kept alive";
}

TEST_F(SessionTest, ExtendedTimeoutsOutlastPacketsUntilTheyPass) {
  Host({{kB, "10.1.0.3"}});
  ExtendPlayerTimeouts();
  // Extending sets the time last heard to a moment 45 s in the future. A packet that arrives
  // before then must not pull it back to the present, which the keep-alive below tries.
  const i32 deadline = static_cast<i32>(platform.now) + 45000;
  EXPECT_EQ(FindSessionPlayer(kA)->lastHeardTick, FindSessionPlayer(kA)->lastSentTick) << "the own entry is not pushed";
  From(kB, NET_ALIVE);
  Run(1000);
  EXPECT_EQ(FindSessionPlayer(kB)->lastHeardTick, deadline);
  // This is 133900 ms, rounded up to 134 steps of a second. With the second already run the clock
  // stands 135000 ms after the extension, exactly 90 s past the deadline, and the limit must be
  // exceeded, so kB is still there. The next two seconds remove it.
  Run(45000 + 90000 - 1100, 1000);
  EXPECT_EQ(GetSessionPlayerIndex(kB), 1) << "not before 90 s after the deadline";
  Run(2000, 1000);
  EXPECT_EQ(GetSessionPlayerIndex(kB), -1);
}

TEST_F(SessionTest, PingsGoEvery5sAndMeasureTheRoundTrip) {
  Host({{kB, "10.1.0.3"}});
  platform.Advance(5000);
  BroadcastPing();
  // One millisecond short of the interval, so the second call sends nothing; the single
  // millisecond added below makes the ping due. Here reaching 5000 ms is enough.
  platform.Advance(4999);
  BroadcastPing();
  EXPECT_EQ(SentOf(NET_PING, NET_ALL_PLAYERS).size(), 1u);
  platform.Advance(1);
  BroadcastPing();
  EXPECT_EQ(SentOf(NET_PING, NET_ALL_PLAYERS).size(), 2u);
  // The pong is read 37 ms after the second ping, and the round trip is measured from that latest
  // one.
  platform.Advance(37);
  From(kB, NET_PONG);
  PollNetwork();
  EXPECT_EQ(FindSessionPlayer(kB)->roundTripMs, 37);
}

TEST_F(SessionTest, NestedPollsRunAtMostEvery100msOthersAlways) {
  Host({});
  PollNetwork();
  PollNetwork();
  EXPECT_EQ(gReceives, 2) << "polls that are not nested always run";
  // While the nesting count is above zero a poll within 100 ms of the last one returns without
  // receiving. The first 50 ms are too few, and the second 50 complete the interval.
  gNetPollNesting = 1;
  platform.Advance(50);
  PollNetwork();
  EXPECT_EQ(gReceives, 2);
  platform.Advance(50);
  PollNetwork();
  EXPECT_EQ(gReceives, 3);
  // The count is a global that SetUp does not reset; left at 1 it would throttle the polls of the
  // tests that follow.
  gNetPollNesting = 0;
}

TEST_F(SessionTest, ThePollServicesTheMessageLayer) {
  Host({{kB, "10.1.0.3"}});
  AnnounceNewHost(kA);  // already the host: nothing
  u8 payload[4];
  StoreLe32(payload, static_cast<u32>(kA));
  // This kind of message is kept until the receiver acknowledges it. Nobody does here, and nothing
  // but Run() follows, so any further copy must come from the poll.
  SendNetMessage(NET_NEW_HOST, kB, payload, 4);
  const size_t first = SentOf(NET_NEW_HOST, kB).size();
  From(kB, NET_ALIVE);
  Run(4100, 100);
  EXPECT_GT(SentOf(NET_NEW_HOST, kB).size(), first) << "resent after 3 s by the poll alone";
}

// --- Drops and the host role -----------------------------------------------------

TEST_F(SessionTest, DropsGoAtOnceWithTwoHumansAndThroughACommandWithMore) {
  struct Case {
    std::vector<std::pair<i32, const char*>> others;
    bool atOnce;
  };
  // The count of humans includes this host: with kB alone there are two, and with kB and kC three.
  const Case cases[] = {{{{kB, "10.1.0.3"}}, true}, {{{kB, "10.1.0.3"}, {kC, "10.1.0.5"}}, false}};
  for (const Case& c : cases) {
    Host(c.others);
    gCommands.clear();
    DropSessionPlayer(kB);
    if (c.atOnce) {
      EXPECT_EQ(GetSessionPlayerIndex(kB), -1);
      EXPECT_TRUE(gCommands.empty());
    } else {
      // With others still playing, the entry must go at the same point of the game on every
      // machine, so DropSessionPlayer only posts the command and leaves the table as it is.
      EXPECT_EQ(GetSessionPlayerIndex(kB), 1) << "stays until the command runs";
      ASSERT_EQ(gCommands.size(), 1u);
      EXPECT_EQ(gCommands[0].size(), 16u);
      EXPECT_EQ(LoadLeI32(&gCommands[0][0]), CMD_DROP_PLAYER);
      EXPECT_EQ(LoadLeI32(&gCommands[0][12]), kB);
    }
    CloseSession();
  }
}

TEST_F(SessionTest, ADroppedHostGivesWayToTheFirstOtherPlayer) {
  Client({{kC, "10.1.0.5"}, {kD, "10.1.0.4"}});
  // Dropping the host hands over the role first: the table order after kA begins with kB, this
  // machine, which takes the role and announces it to all. The payload at byte 12 names the new
  // host.
  DropSessionPlayer(kA);
  EXPECT_EQ(GetHostPlayerId(), kB);
  EXPECT_NE(IsSessionHost(), 0) << "this machine, kB, is first after kA";
  EXPECT_EQ(gHostChanged, 1);
  ASSERT_EQ(SentOf(NET_NEW_HOST, NET_ALL_PLAYERS).size(), 1u);
  EXPECT_EQ(LoadLeI32(&SentOf(NET_NEW_HOST, NET_ALL_PLAYERS)[0].bytes[12]), kB);
  ASSERT_EQ(gCommands.size(), 1u) << "four humans: the host leaves through the command";
  // gHostChanged is another global that SetUp leaves alone, so the test clears it.
  gHostChanged = 0;
}

std::vector<u8> Le32(i32 v) {
  std::vector<u8> b(4);
  StoreLe32(b.data(), static_cast<u32>(v));
  return b;
}

// Keeps the order of posting and any duplicates, so comparing with an exact list also proves that
// a drop was posted once and in the right sequence.
std::vector<i32> DroppedIds() {
  std::vector<i32> ids;
  for (const auto& c : gCommands)
    if (LoadLeI32(&c[0]) == CMD_DROP_PLAYER) ids.push_back(LoadLeI32(&c[12]));
  return ids;
}

TEST_F(SessionTest, WithThreeHumansOnlyTheHostPostsTheDropOfALeaverAndOnce) {
  struct Case {
    bool host;
    std::vector<i32> posted;
  };
  for (const Case& c : {Case{true, {kC}}, Case{false, {}}}) {
    if (c.host)
      Host({{kB, "10.1.0.3"}, {kC, "10.1.0.5"}});
    else
      Client({{kC, "10.1.0.5"}, {kD, "10.1.0.4"}});
    gCommands.clear();
    // Its leave comes twice, its program is gone, and then it stays silent
    // past the drop time while the others are heard.
    From(kC, NET_LEAVE);
    // Reading the first leave starts a query to kC. The second leave, and later the 95 s of
    // silence, give two more reasons to drop the same player, and none of them may post a second
    // command.
    PollNetwork();
    From(kC, NET_LEAVE);
    PollNetwork();
    ProgramGone(kC);
    for (i32 second = 0; second < 95; ++second) {
      // The other members report every second so that only kC can run into the time limit. kD is
      // not in the table when this machine hosts, and the index check skips it.
      for (const i32 id : {kA, kB, kD})
        if (id != GetLocalSessionPlayerId() && GetSessionPlayerIndex(id) >= 0) From(id, NET_ALIVE);
      Run(1000, 500);
    }
    EXPECT_EQ(DroppedIds(), c.posted) << (c.host ? "host" : "client: the host would refuse its drop");
    const i32 at = GetSessionPlayerIndex(kC);
    ASSERT_GE(at, 0) << "it stays until its drop runs";
    // The flag accessor counts from 1, hence the added one. SESSION_LEFT marks kC as gone while
    // its entry waits for the drop command.
    EXPECT_NE(GetSessionPlayerFlags(at + 1) & SESSION_LEFT, 0);
    CloseSession();
  }
}

// Follows one client from bystander to host: it notes that kD has left, refuses the role while the
// host is heard, accepts it after 11 s of silence and only then posts the drops.
TEST_F(SessionTest, TheMachineNamedNewHostDropsTheSilentHostAndThoseItSawLeave) {
  Client({{kC, "10.1.0.5"}, {kD, "10.1.0.4"}});
  From(kD, NET_LEAVE);
  PollNetwork();
  ProgramGone(kD);
  PollNetwork();
  EXPECT_TRUE(gCommands.empty()) << "a client leaves the drop to the host";
  // A hand-over while the host is still heard is refused.
  From(kA, NET_ALIVE);
  From(kC, NET_NEW_HOST, Le32(kB));
  PollNetwork();
  EXPECT_EQ(IsSessionHost(), 0);
  Run(11000, 500);
  From(kC, NET_NEW_HOST, Le32(kB));
  PollNetwork();
  EXPECT_NE(IsSessionHost(), 0);
  EXPECT_EQ(GetHostPlayerId(), kB);
  EXPECT_EQ(gHostChanged, 1) << "its first batch covers the hand-over";
  // The order matters: kD, whose leave it had seen as a client, comes before the silent former
  // host.
  EXPECT_EQ(DroppedIds(), (std::vector<i32>{kD, kA}));
  // The former host's silence posts nothing more.
  for (i32 second = 0; second < 100; ++second) {
    From(kC, NET_ALIVE);
    Run(1000, 500);
  }
  EXPECT_EQ(DroppedIds(), (std::vector<i32>{kD, kA}));
  gHostChanged = 0;
}

// The ready wait of a game's start on four machines (this one kA hosting or
// kB a client), kD never ready: the wait ends once kD leaves, or once the
// host's batch brings kD's drop to a client that never heard it leave.
std::function<void()> gOnIdle;
// Passes each idle call on to gOnIdle, so the hook can stay one plain function while every case
// installs a lambda that captures its own variables.
void ScriptedIdle() { gOnIdle(); }

TEST_F(SessionTest, TheReadyWaitEndsWhenAPlayerLeaves) {
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);  // the command pools
  struct Case {
    const char* what;
    bool host;
    bool leaveHeard;
    // The bounds are counted from the start of the wait, the first included and the second not.
    // They enclose the scripted event that should end it: the leave at 4 s or the host's drop at 8
    // s.
    u32 endsAfter, endsBefore;
  };
  const Case cases[] = {
      {"the host hears it leave", true, true, 4000, 6000},
      {"a client hears it leave", false, true, 4000, 6000},
      {"a client learns it from the host's batch", false, false, 8000, 9500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.host)
      Host({{kB, "10.1.0.3"}, {kC, "10.1.0.5"}, {kD, "10.1.0.4"}});
    else
      Client({{kC, "10.1.0.5"}, {kD, "10.1.0.4"}});
    gGameStarted = 1;
    const u32 start = platform.now;
    bool readies = false, left = false, gone = false, dropped = false;
    // WaitForAllPlayersReady does not return until it is satisfied, so the script has to run from
    // its idle calls. Each call moves the clock by 100 ms, queues what is due and polls, which
    // makes t advance 100, 200, 300 and so on.
    gOnIdle = [&] {
      platform.Advance(100);
      const u32 t = platform.now - start;
      if (t >= 2000 && !readies) {
        readies = true;
        for (const i32 id : {kA, kB, kC})
          if (id != GetLocalSessionPlayerId()) From(id, NET_READY);
      }
      if (t >= 4000 && !left && c.leaveHeard) {
        left = true;
        From(kD, NET_LEAVE);
      } else if (left && !gone && !SentOf(NET_ALIVE_QUERY, kD).empty()) {
        // This runs in a later call than the leave, because the poll in between has to send the
        // query that is to come back. Leave at 4000 and the return from 4100 on keep the end of
        // the wait below 6000.
        gone = true;
        ProgramGone(kD);
      }
      if (t >= 8000 && !dropped && !c.host) {
        dropped = true;
        // The same 16 bytes as a posted drop: command at 0, length at 4, player at 12. Scheduling
        // it directly imitates its arrival in the host's batch, without running it.
        u8 drop[16] = {};
        StoreLe32(drop, CMD_DROP_PLAYER);
        StoreLe32(drop + 4, 16);
        StoreLe32(drop + 12, static_cast<u32>(kD));
        ScheduleGameCommand(drop);
      }
      if (t > 60000) CloseSession();  // the wait would never end: the test fails below
      PollNetwork();
    };
    gIdleHook = ScriptedIdle;
    WaitForAllPlayersReady();
    const u32 waited = platform.now - start;
    ASSERT_NE(gSessionOpen, 0) << "the wait did not end";
    EXPECT_GE(waited, c.endsAfter);
    EXPECT_LT(waited, c.endsBefore);
    EXPECT_GE(GetSessionPlayerIndex(kD), 0) << "its drop runs in the game, at the same minute everywhere";
    EXPECT_FALSE(SentOf(NET_READY_QUERY, kD).empty()) << "asked while it was awaited";
    while (PeekScheduledCommand()) DropFirstScheduledCommand();
    CloseSession();
  }
  // The lambda refers to variables of the loop above, so the hook must not call it once they are
  // gone.
  gIdleHook = nullptr;
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
}

TEST_F(SessionTest, TheHostAloneLeavesTheTableUnchanged) {
  Host({});
  // With nobody to take over the role, dropping the own id must do nothing at all: no
  // announcement, no command and no empty table.
  DropSessionPlayer(kA);
  EXPECT_EQ(TableIds(), std::vector<i32>{kA});
  EXPECT_EQ(GetHostPlayerId(), kA);
  EXPECT_TRUE(gSent.empty());
}

TEST_F(SessionTest, ALeavingClientIsDroppedAndItsPlayersPassToTheComputer) {
  CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
  struct Seat {
    i32 session;
    i8 personality;
  };
  std::vector<int> ids;
  // kB owns the first and the last player, with the host's between them, so a search that stopped
  // at the first match or converted everybody would be noticed. The personalities and the state 5
  // are non-zero to make their reset to 0 visible.
  for (const Seat& s : {Seat{kB, 7}, Seat{kA, 8}, Seat{kB, 9}}) {
    const int id = gPlayerPool->Add(nullptr);
    Player* p = GetPlayer(id);
    p->id = id;
    p->active = 1;
    p->human = 1;
    p->sessionPlayer = s.session;
    p->personality = s.personality;
    p->computerState = 5;
    AddActivePlayer(id);
    ids.push_back(id);
  }
  Host({{kB, "10.1.0.3"}});
  From(kB, NET_LEAVE);
  PollNetwork();
  // The returned packet only marks the member as gone; the poll that follows carries out the drop.
  // With two humans it happens at once, without a command.
  ProgramGone(kB);
  PollNetwork();
  EXPECT_EQ(GetSessionPlayerIndex(kB), -1);
  EXPECT_EQ(GetPlayer(ids[0])->human, 0);
  EXPECT_EQ(GetPlayer(ids[0])->personality, 0);
  EXPECT_EQ(GetPlayer(ids[0])->computerState, 0);
  EXPECT_EQ(GetPlayer(ids[2])->human, 0);
  EXPECT_EQ(GetPlayer(ids[1])->human, 1) << "the host's own player stays";
  EXPECT_EQ(GetPlayer(ids[1])->personality, 8);
  ASSERT_EQ(gNotifications.size(), 1u);
  EXPECT_EQ(gNotifications[0], "text 2319");
  DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD);
}

// Anyone may send a leave in a member's name, also while the member is busy
// (loading, or in a long frame) and reads nothing for long: a member that
// answers the query the leave brings stays; one that is only silent stays
// too, asked now and then; one whose program is gone (what was sent to it
// since comes back undeliverable) is dropped at once.
TEST_F(SessionTest, ALeaveIsTakenOnlyWhenTheLeaverIsGone) {
  // What kB does after a leave has come in its name. Only GONE proves the leave true; in the other
  // three cases kB must stay.
  enum Then { ANSWERS, BUSY, GONE, AN_OLD_PACKET_RETURNS };
  struct Case {
    const char* what;
    Then then;
    bool stays;
  };
  const Case cases[] = {
      {"the member answers", ANSWERS, true},
      {"the member is busy for 60 s", BUSY, true},
      {"the member's program is gone", GONE, false},
      {"a packet sent before it was asked comes back", AN_OLD_PACKET_RETURNS, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host({{kB, "10.1.0.3"}});
    SendNetMessage(NET_PING, kB, nullptr, 0);
    // The id of a packet sent before the leave. One case later reports this one as undeliverable,
    // and since it is older than the query it must not count as proof.
    const u16 before = LoadLe16(&gSent.back().bytes[4]);
    // The counter runs on from case to case, so each case compares with its value at the start.
    const i32 refusedBefore = gRefusedLeaves;
    From(kB, NET_LEAVE);
    PollNetwork();
    EXPECT_EQ(SentOf(NET_ALIVE_QUERY, kB).size(), 1u) << "asked at once";
    // 0 means that a leave has just been noted and is waiting for proof; -1 means that none is
    // pending.
    EXPECT_EQ(GetPendingLeaveMs(kB), 0);
    switch (c.then) {
      case ANSWERS:
        From(kB, NET_ALIVE);
        break;
      case BUSY:
        break;
      case GONE:
        Run(500, 100);
        ProgramGone(kB);
        break;
      case AN_OLD_PACKET_RETURNS:
        NoteUndeliveredPacket(Ip("10.1.0.3"), before);
        break;
    }
    Run(2100, 100);
    if (!c.stays) {
      EXPECT_EQ(TableIds(), std::vector<i32>{kA});
      EXPECT_EQ(GetPendingLeaveMs(kB), -1);
      CloseSession();
      continue;
    }
    EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB}));
    if (c.then == ANSWERS) {
      // Any answer settles the matter: the pending leave is cancelled and counted as refused, and
      // no second query is needed.
      EXPECT_EQ(gRefusedLeaves - refusedBefore, 1) << "the leave was not the member's";
      EXPECT_EQ(GetPendingLeaveMs(kB), -1);
      EXPECT_EQ(SentOf(NET_ALIVE_QUERY, kB).size(), 1u);
      CloseSession();
      continue;
    }
    EXPECT_GE(SentOf(NET_ALIVE_QUERY, kB).size(), 6u) << "asked again and again at first";
    Run(58000, 100);
    EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB})) << "silence alone is no leave";
    // The leave was read without moving the clock, so its age is simply what has run since: 2100 +
    // 58000 = 60100 ms.
    EXPECT_EQ(GetPendingLeaveMs(kB), 60100);
    // At least 6 queries fall within the first 2.1 s. At that pace a minute would bring well over
    // a hundred, so the upper bound of 45 shows that the interval grows.
    EXPECT_LE(SentOf(NET_ALIVE_QUERY, kB).size(), 45u) << "then now and then";
    // Back from its long work, it reads the queries and answers.
    From(kB, NET_ALIVE);
    PollNetwork();
    EXPECT_EQ(GetPendingLeaveMs(kB), -1);
    EXPECT_EQ(gRefusedLeaves - refusedBefore, 1);
    // Another 40 s show that the cancelled leave does not take effect later, while staying below
    // the 90 s after which silence alone would drop kB.
    Run(40000, 1000);
    EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB}));
    CloseSession();
  }
}

// A machine the host no longer counts learns it: the host's "srjf" (it
// refuses the machine's datagrams, its queries too) while the host answers
// nothing, or its own drop in the host's batch; it then leaves the session,
// saying so. A refusal in the host's name that the host contradicts by
// answering, or that comes once while the host is busy, changes nothing.
TEST_F(SessionTest, AMachineTheHostDroppedLearnsItAndLeaves) {
  CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
  struct Case {
    const char* what;
    bool lobby;
    bool byBatch;      // its own drop comes as a command, else the host refuses it
    bool hostAnswers;  // the refusal was forged: the host answers the query
    bool hostRefuses;  // the host answers the query with "srjf" again (else it is busy)
    const char* shown;
  };
  const Case cases[] = {
      {"in a game, refused", false, false, false, true, "text 2319"},
      {"in the lobby, refused", true, false, false, true, "text 381"},
      {"in a game, its drop in a batch", false, true, false, false, "text 2319"},
      {"a forged refusal", false, false, true, false, nullptr},
      {"a forged refusal while the host is busy", false, false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int human = gPlayerPool->Add(nullptr);
    Player* p = GetPlayer(human);
    p->id = human;
    p->active = 1;
    p->human = 1;
    // This player belongs to kC, another client. Whether it stays human tells how this machine
    // left: in a game it passes to the computer, in the lobby it does not.
    p->sessionPlayer = kC;
    AddActivePlayer(human);
    gScreenMode = c.lobby ? SCREEN_SETUP : SCREEN_MAIN;
    Client({{kC, "10.1.0.5"}});
    // Empties the shown message, so the cases that expect no message can compare with an empty
    // string.
    ShowNetMessage("");
    if (c.byBatch) {
      // Stands for the host's drop command naming this machine. Removing the own entry at once
      // would leave a session without its local player, so the next poll leaves the session
      // instead.
      RemoveSessionPlayer(kB);
      EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB, kC})) << "its own entry stays until it leaves";
      PollNetwork();
    } else {
      const std::vector<u8> refusal = {'s', 'r', 'j', 'f'};
      HandleUdpDatagram(Ip("10.1.0.5"), refusal.data(), 4);  // not from the host: nothing
      HandleUdpDatagram(Ip("10.1.0.1"), refusal.data(), 4);
      PollNetwork();
      // Two refusals came in but only one query went out, to the host: the one from kC's address
      // was ignored.
      EXPECT_EQ(SentOf(NET_ALIVE_QUERY, kA).size(), 1u);
      if (c.hostAnswers) From(kA, NET_ALIVE);
      Run(600, 100);
      // This second refusal, 600 ms after the first, comes when the host has been asked and has
      // not answered. Together they confirm the drop; a single one never does, as the busy case
      // shows.
      if (c.hostRefuses) HandleUdpDatagram(Ip("10.1.0.1"), refusal.data(), 4);
      Run(1200, 100);
      EXPECT_NE(gSessionOpen, 0) << "confirmed first";
      // The session is still open 1800 ms after the first refusal and must be closed at 2200 ms,
      // so the confirmation time lies between the two.
      Run(400, 100);
      if (!c.hostAnswers && !c.hostRefuses) {
        // A busy host is silent for 20 s more. One refusal without a second must not end the
        // session, and the host's first answer then clears the pending state.
        Run(20000, 500);
        EXPECT_NE(gSessionOpen, 0);
        From(kA, NET_ALIVE);  // the host is back
        Run(500, 100);
        EXPECT_EQ(GetPendingLeaveMs(kA), -1);
      }
    }
    if (c.shown) {
      EXPECT_EQ(gSessionOpen, 0);
      EXPECT_STREQ(GetNetMessage(), c.shown);
      EXPECT_EQ(GetPlayer(human)->human, c.lobby ? 1 : 0) << "in a game the others' players pass to the computer";
    } else {
      EXPECT_NE(gSessionOpen, 0);
      EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB, kC}));
      EXPECT_STREQ(GetNetMessage(), "");
    }
    CloseSession();
    // The player is taken off the active list before its pool entry goes, so the list never names
    // a freed entry, and the next case starts with a single player again.
    RemoveActivePlayer(human);
    gPlayerPool->Remove(human);
  }
  gScreenMode = SCREEN_MAIN;
  DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD);
}

TEST_F(SessionTest, OwnLeaveCopyDropsNobody) {
  Client({{kC, "10.1.0.5"}});
  // A leave that names this machine itself, as a copy of its own broadcast would, must not touch
  // the table or post a drop.
  From(kB, NET_LEAVE);
  PollNetwork();
  EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB, kC}));
  EXPECT_TRUE(gCommands.empty());
}

TEST_F(SessionTest, RemovingAPlayerDeletesItsKeptCopiesAndStoredFragments) {
  Host({{kB, "10.1.0.3"}, {kC, "10.1.0.5"}});
  const std::vector<u8> big(600, 1);
  SendNetMessage(NET_FILE, kB, big.data(), static_cast<i32>(big.size()));
  SendNetMessage(NET_FILE, kC, big.data(), static_cast<i32>(big.size()));
  const auto packets = MessagePackets(NET_CHAT, std::vector<u8>(700, 'x'), 77);
  // Only the first packet of a long chat message is delivered, so its fragment stays in store,
  // waiting for the rest.
  gIncoming.push_back({kB, Ip("10.1.0.3"), packets[0]});
  PollNetwork();
  // A kept message has one copy for each receiver: one for kB and one for kC. Removing kB must
  // free its copy and its fragment but leave kC's, which still awaits an acknowledgement.
  ASSERT_EQ(gKeptMessagePool->GetCount(), 2);
  ASSERT_EQ(gStoredFragmentPool->GetCount(), 1);
  RemoveSessionPlayer(kB);
  EXPECT_EQ(gKeptMessagePool->GetCount(), 1) << "kC's copy stays";
  EXPECT_EQ(gStoredFragmentPool->GetCount(), 0);
}

// --- Joining ------------------------------------------------------------------------

// A host at 10.1.0.1 that answers every join request with an acceptance
// listing itself and kC.
void AcceptingHost(const Sent& sent) {
  // This hook sees everything the machine sends; reacting to anything but a join request would
  // queue acceptances without end.
  if (sent.type() != NET_JOIN_REQUEST) return;
  // Another joiner's request comes first: it enters the table all the same.
  for (const auto& packet : MessagePackets(NET_JOIN_REQUEST, PlayerBytes(MakeTestSessionPlayer(kD, Ip("10.1.0.4"))), 499))
    gIncoming.push_back({-1, Ip("10.1.0.4"), packet});
  // The payload of an acceptance: four bytes of batch sequence (41 here), the listing, four bytes
  // with the number of players, then that many entries. The joiner is not among the two, as its
  // own entry is already in its table.
  std::vector<u8> accept(4 + sizeof(SessionListing) + 4);
  StoreLe32(&accept[0], 41);
  SessionListing listing = {};
  listing.sessionId = 9;
  listing.hostPlayerId = kA;
  listing.hostAddress = Ip("10.1.0.1");
  memcpy(&accept[4], &listing, sizeof listing);
  StoreLe32(&accept[4 + sizeof listing], 2);
  for (const auto& [id, ip] : {std::pair{kA, "10.1.0.1"}, std::pair{kC, "10.1.0.5"}}) {
    const std::vector<u8> p = PlayerBytes(MakeTestSessionPlayer(id, Ip(ip)));
    accept.insert(accept.end(), p.begin(), p.end());
  }
  for (const auto& packet : MessagePackets(NET_JOIN_ACCEPT, accept, 500))
    gIncoming.push_back({-1, Ip("10.1.0.1"), packet});
}

TEST_F(SessionTest, AJoinIsAcceptedOrGivesUpAfterSevenRounds) {
  gOffered = {};
  gOffered.sessionId = 9;
  gOffered.hostPlayerId = kA;
  gOffered.hostAddress = Ip("10.1.0.1");
  ASSERT_EQ(OpenSession(kTestKind, ""), 1);
  ASSERT_EQ(FindSessions(), 1);
  ASSERT_EQ(GetSessionListingCount(), 1);
  // The join waits by idling, so a larger step lets the seven rounds pass in fewer idle calls.
  idleStep = 100;
  EXPECT_EQ(JoinSession(9), 0);
  EXPECT_EQ(SentOf(NET_JOIN_REQUEST, NET_ALL_PLAYERS).size(), 7u);
  EXPECT_EQ(netfakes::boxes, std::vector<std::string>{"text 381"});
  EXPECT_EQ(gNetJoinWaiting, 0);
  CloseSession();

  gSent.clear();
  // From here each request is answered as soon as it is sent. The answers lie in the queue until
  // the next receive, so the join succeeds within its first round and a single request is counted.
  gOnSend = AcceptingHost;
  ASSERT_EQ(OpenSession(kTestKind, ""), 1);
  ASSERT_EQ(FindSessions(), 1);
  EXPECT_EQ(JoinSession(9), 1);
  EXPECT_EQ(SentOf(NET_JOIN_REQUEST, NET_ALL_PLAYERS).size(), 1u);
  EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB, kC, kD})) << "kD's request came before the acceptance";
  EXPECT_EQ(GetHostPlayerId(), kA);
  EXPECT_EQ(IsSessionHost(), 0);
  EXPECT_EQ(gNetJoinWaiting, 0);
  gOnSend = nullptr;
  // A second acceptance changes nothing.
  gNetJoinWaiting = 1;
  AcceptingHost(Sent{NET_ALL_PLAYERS, MessagePackets(NET_JOIN_REQUEST, PlayerBytes(MakeTestSessionPlayer(kB, gOwnIp)), 1)[0]});
  PollNetwork();
  gNetJoinWaiting = 0;
  EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB, kC, kD}));
  // Until the game starts the request goes again with the pings.
  gSent.clear();
  // More than the 5 s between pings, so the broadcast is due and takes the join request with it.
  // After the game has started the same step must leave the count at 1.
  platform.Advance(6000);
  BroadcastPing();
  EXPECT_EQ(SentOf(NET_JOIN_REQUEST, NET_ALL_PLAYERS).size(), 1u);
  gGameStarted = 1;
  platform.Advance(6000);
  BroadcastPing();
  EXPECT_EQ(SentOf(NET_JOIN_REQUEST, NET_ALL_PLAYERS).size(), 1u);
}

TEST_F(SessionTest, JoinRequestsAreTakenOnlyAsMembershipAllows) {
  Host({{kC, "10.1.0.5"}});
  const u32 joinerIp = Ip("10.1.0.7");
  struct Case {
    const char* what;
    i32 id;
    u32 declared;
    u32 source;
    std::vector<i32> table;
  };
  gBatchSequence = 30;  // the host's last batch when they join
  const Case cases[] = {
      {"a lying address is replaced by the source", kD, Ip("10.9.9.9"), joinerIp, {kA, kC, kD}},
      {"a taken id from another address", kC, Ip("10.1.0.9"), Ip("10.1.0.9"), {kA, kC, kD}},
      {"id 0", 0, joinerIp, Ip("10.1.0.8"), {kA, kC, kD}},
      {"id -1", -1, joinerIp, Ip("10.1.0.8"), {kA, kC, kD}},
      {"the all-players id", NET_ALL_PLAYERS, joinerIp, Ip("10.1.0.8"), {kA, kC, kD}},
      {"a half above 32000", 0x7D010001, joinerIp, Ip("10.1.0.8"), {kA, kC, kD}},
      {"a restarted program: new id, known address", kB, joinerIp, joinerIp, {kA, kB, kC}},
  };
  for (const Case& c : cases) {
    SessionPlayer p = MakeTestSessionPlayer(c.id, c.declared);
    // Fills the whole name field without a terminator; the layer has to cut it, which leaves the
    // 30 characters checked below.
    memset(p.profile, 'N', sizeof p.profile);  // nothing ended
    From(-1, NET_JOIN_REQUEST, PlayerBytes(p), c.source);
    PollNetwork();
    if (c.id == kB) {
      // The old entry is asked first, and goes when it stays silent while the request comes again.
      EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kC, kD})) << c.what;
      EXPECT_EQ(SentOf(NET_ALIVE_QUERY, kD).size(), 1u);
      Run(2000, 100);
      EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kC, kD})) << "silence alone removes nobody";
      // The repeat is what replaces the old entry: it comes 2 s after the query, and kD has not
      // answered in between. Neither the silence nor the first request is enough alone.
      From(-1, NET_JOIN_REQUEST, PlayerBytes(p), c.source);
      PollNetwork();
    }
    EXPECT_EQ(TableIds(), c.table) << c.what;
  }
  const SessionPlayer* joined = FindSessionPlayer(kB);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(joined->address, joinerIp);
  EXPECT_EQ(strlen(reinterpret_cast<const char*>(joined->profile)), 30u) << "the name ends within its field";
  EXPECT_EQ(gLobbyStates, 2) << "one lobby state per new player";

  // A repeat from a known player gets the acceptance only, with the batch
  // sequence of its admission: the batches since went to it as a member.
  gSent.clear();
  gBatchSequence = 57;
  // A copy, because the pointer leads into the session's own table, which the poll below works on.
  SessionPlayer again = *joined;
  From(kB, NET_JOIN_REQUEST, PlayerBytes(again));
  PollNetwork();
  ASSERT_EQ(SentOf(NET_JOIN_ACCEPT, kB).size(), 1u);
  // Byte 12 starts the payload with the batch sequence. It is still 30, the value when kB was
  // admitted, although the host has reached 57; with 57 the joiner would skip the batches sent to
  // it since.
  EXPECT_EQ(LoadLeI32(&SentOf(NET_JOIN_ACCEPT, kB)[0].bytes[12]), 30);
  EXPECT_EQ(gLobbyStates, 2);
  EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB, kC}));
  // A new player is admitted at the host's last batch.
  From(-1, NET_JOIN_REQUEST, PlayerBytes(MakeTestSessionPlayer(kD, Ip("10.1.0.4"))), Ip("10.1.0.4"));
  PollNetwork();
  ASSERT_EQ(SentOf(NET_JOIN_ACCEPT, kD).size(), 1u);
  EXPECT_EQ(LoadLeI32(&SentOf(NET_JOIN_ACCEPT, kD)[0].bytes[12]), 57);
  gBatchSequence = 0;
}

// A join request under a new id from a member's address may come from a
// program restarted there, or from anybody in its name: it displaces nobody
// that answers, and a client's host never. This machine, at 10.1.0.2, hosts
// (kA) or is kB, a client of kA at 10.1.0.1; kC is at 10.1.0.5. The request
// names kE.
TEST_F(SessionTest, AJoinRequestInAMembersNameDisplacesNobodyThatAnswers) {
  const i32 kE = 0x00050005;
  struct Case {
    const char* what;
    bool host;
    const char* from;
    bool answers;      // the member at that address answers the query
    bool displaced;    // the request, repeated after 2 s, replaces it
  };
  const Case cases[] = {
      {"a client: from its host's address", false, "10.1.0.1", false, false},
      {"a client: from its own address", false, "10.1.0.2", false, false},
      {"the host: from its own address", true, "10.1.0.2", false, false},
      {"the host: from a member that answers", true, "10.1.0.5", true, false},
      {"a client: from a member that answers", false, "10.1.0.5", true, false},
      {"the host: a member restarted", true, "10.1.0.5", false, true},
      {"a client: another member restarted", false, "10.1.0.5", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gScreenMode = SCREEN_SETUP;
    if (c.host)
      Host({{kB, "10.1.0.3"}, {kC, "10.1.0.5"}});
    else
      Client({{kC, "10.1.0.5"}});
    const i32 refusedBefore = gRefusedLeaves;
    // The member whose place the request claims. Depending on the case this is the host, this
    // machine itself or another client.
    const i32 member = FindPlayerIdByAddress(Ip(c.from));
    const SessionPlayer request = MakeTestSessionPlayer(kE, Ip(c.from));
    From(-1, NET_JOIN_REQUEST, PlayerBytes(request), Ip(c.from));
    PollNetwork();
    if (c.answers) From(member, NET_ALIVE);
    // Longer than the 2 s a questioned member has to answer, so the repeated request finds the
    // matter ripe for decision.
    Run(2100, 100);
    From(-1, NET_JOIN_REQUEST, PlayerBytes(request), Ip(c.from));
    PollNetwork();
    const std::vector<i32> before = {kA, kB, kC};
    if (c.displaced) {
      EXPECT_EQ(TableIds(), (std::vector<i32>{kA, kB, kE}));
      EXPECT_EQ(GetPendingLeaveMs(member), -1);
    } else {
      EXPECT_EQ(TableIds(), before);
      EXPECT_GE(gRefusedLeaves - refusedBefore, 1);
      EXPECT_TRUE(SentOf(NET_JOIN_ACCEPT, kE).empty());
      // The host and this machine are protected without any question, so a query is required only
      // for other members.
      if (member != GetLocalSessionPlayerId() && member != GetHostPlayerId())
        EXPECT_FALSE(SentOf(NET_ALIVE_QUERY, member).empty()) << "the member was asked";
    }
    EXPECT_EQ(GetHostPlayerId(), kA);
    EXPECT_EQ(IsSessionHost() != 0, c.host);
    // Only a host answers a join. A client whose table swaps kC for kE sends no acceptance.
    EXPECT_EQ(SentOf(NET_JOIN_ACCEPT, kE).size(), c.host && c.displaced ? 1u : 0u);
    CloseSession();
  }
  gScreenMode = SCREEN_MAIN;
}

// --- Chat ----------------------------------------------------------------------------

TEST_F(SessionTest, ChatGoesToEverybodyAndShowsHere) {
  Host({{kB, "10.1.0.3"}});
  SendChatMessage(NET_ALL_PLAYERS, "all aboard");
  // The message goes out once as a broadcast, and the local line comes from the sender itself,
  // without waiting for a copy to return.
  ASSERT_EQ(SentOf(NET_CHAT, NET_ALL_PLAYERS).size(), 1u);
  EXPECT_EQ(gChatLines, std::vector<std::string>{std::to_string(kA) + ":all aboard"});
  From(kB, NET_CHAT, {'h', 'i', 0});
  PollNetwork();
  EXPECT_EQ(gChatLines.back(), std::to_string(kB) + ":hi");
}

// --- The synch check ---------------------------------------------------------------

class SynchTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    Host({{kB, "10.1.0.3"}, {kC, "10.1.0.5"}});
    // A new seed makes all earlier snapshots worthless, so posting one also empties the table. It
    // posts a command as well, which is why the commands are cleared after it and not before.
    PostNewRandomSeed();  // an empty table
    gCommands.clear();
  }
  static std::vector<u8> Snap(i32 minute, u16 seed, f64 company, f64 player, i32 trains, i32 buildings) {
    // The values follow the order of the snapshot's fields, and the bytes are the raw struct,
    // which is how CheckSynch receives it.
    SynchSnapshot s = {minute, seed, company, player, trains, buildings};
    std::vector<u8> v(sizeof s);
    memcpy(v.data(), &s, sizeof s);
    return v;
  }
  // CheckSynch returns no result; its findings go to standard output, so that is captured. An
  // empty string means that nothing differed or there was nothing to compare with.
  std::string Check(i32 player, const std::vector<u8>& snap) {
    testing::internal::CaptureStdout();
    CheckSynch(player, snap.data());
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(SynchTest, DifferencesArePrintedShownAndAnsweredByANewSeed) {
  struct Case {
    const char* what;
    std::vector<u8> other;
    std::string printed;
    bool reseed;
  };
  const std::vector<u8> base = Snap(40320, 5, 1000.0, 250.0, 0x11, 0x22);
  // Differences are reported in two degrees. Any unequal snapshot prints the heading, but only a
  // value that counts adds a line and asks for a new seed. Money off by 0.05 is within the
  // tolerance, and seeds count only with the debug flag set.
  const Case cases[] = {
      {"equal", Snap(40320, 5, 1000.0, 250.0, 0x11, 0x22), "", false},
      {"trains", Snap(40320, 5, 1000.0, 250.0, 0x12, 0x22), "Synch Error!\n\tallTrainSynchValues: 0x11, 0x12\n", true},
      {"money within 0.1", Snap(40320, 5, 1000.05, 250.0, 0x11, 0x22), "Synch Error!\n", false},
      {"seeds without the daily flag", Snap(40320, 6, 1000.0, 250.0, 0x11, 0x22), "Synch Error!\n", false},
  };
  for (const Case& c : cases) {
    PostNewRandomSeed();
    gCommands.clear();
    gCentre.clear();
    netfakes::draws = {4242};
    // The first snapshot of a minute finds nothing to compare with and is stored; the second is
    // then checked against it.
    EXPECT_EQ(Check(kA, base), "") << c.what;
    EXPECT_EQ(Check(kB, c.other), c.printed) << c.what;
    if (c.reseed) {
      EXPECT_EQ(gCentre, std::vector<std::string>{"text 2320 - 8/5000"}) << c.what;
      ASSERT_EQ(gCommands.size(), 1u) << c.what;
      EXPECT_EQ(gCommands[0].size(), 16u);
      EXPECT_EQ(LoadLeI32(&gCommands[0][0]), CMD_SET_RANDOM_SEED);
      EXPECT_EQ(LoadLeI32(&gCommands[0][12]), 4242);
      EXPECT_EQ(netfakes::ranges.back(), (std::pair<i32, i32>{1, 100000}));
    } else {
      EXPECT_TRUE(gCentre.empty()) << c.what;
      EXPECT_TRUE(gCommands.empty()) << c.what;
    }
    netfakes::draws.clear();  // an unused seed must not become the next message id
  }
}

TEST_F(SynchTest, OneHumanStoresNothing) {
  RemoveSessionPlayer(kB);
  RemoveSessionPlayer(kC);
  // With a single human the snapshot is not kept. The later one from kB has 2 for trains instead
  // of 1 and would be reported if it had been.
  EXPECT_EQ(Check(kA, Snap(10, 1, 1, 1, 1, 1)), "");
  AddSessionPlayer(&Peer(kB, "10.1.0.3"));
  EXPECT_EQ(Check(kB, Snap(10, 1, 1, 1, 2, 1)), "") << "the first one was never stored";
}

TEST_F(SynchTest, AMinuteInThreeSlotsGivesThreeReports) {
  // The flag makes differing seeds count, which the last snapshot relies on.
  display.debugSynch = 1;
  Check(kA, Snap(100, 1, 1, 1, 1, 1));
  Check(kB, Snap(100, 1, 1, 1, 1, 1));
  Check(kC, Snap(100, 1, 1, 1, 1, 1));
  // Three equal snapshots occupy three slots, and this one is compared with each of them, kB's own
  // earlier one included. That prints three reports, but the message on screen appears once.
  const std::string out = Check(kB, Snap(100, 2, 1, 1, 1, 1));
  EXPECT_EQ(out, "Synch Error!\n\trandseeds: 0x1, 0x2\nSynch Error!\n\trandseeds: 0x1, 0x2\nSynch Error!\n\trandseeds: 0x1, 0x2\n");
  EXPECT_EQ(gCentre, std::vector<std::string>{"text 2320 - 1/5000"});
  display.debugSynch = 0;
}

TEST_F(SynchTest, TheSmallestMinuteIsOverwrittenAndAReseedEmptiesTheTable) {
  // Minutes 1001 to 1100 fill the hundred slots. Minute 5000 then replaces 1001, the smallest.
  for (i32 m = 1; m <= 100; ++m) Check(kA, Snap(1000 + m, 1, 1, 1, 1, 1));
  Check(kA, Snap(5000, 1, 1, 1, 1, 1));  // over minute 1001
  EXPECT_EQ(Check(kB, Snap(1001, 1, 1, 1, 9, 1)), "") << "minute 1001 is gone";
  // That one took the place of 1002, the smallest then.
  EXPECT_EQ(Check(kB, Snap(1002, 1, 1, 1, 9, 1)), "") << "1002 was overwritten";
  // The check of 1002 was itself stored, over 1001, the smallest at that point, so 1004 is still
  // kA's original. Its trains, 1 against 9, differ, and the report brings a new seed.
  EXPECT_NE(Check(kB, Snap(1004, 1, 1, 1, 9, 1)), "");
  gCommands.clear();
  // kA's snapshot of 1005 also had 1 for trains, so silence here can only mean that the new seed
  // removed it.
  EXPECT_EQ(Check(kC, Snap(1005, 1, 1, 1, 9, 1)), "") << "the reseed emptied the table";
  EXPECT_TRUE(gCommands.empty());
}

TEST_F(SynchTest, ASnapshotOfAPlayerOutsideTheTableEndsTheCheck) {
  Check(kA, Snap(7, 1, 1, 1, 1, 1));
  // kD is not in this session's table. Its snapshot has other trains than kA's but is neither
  // compared nor stored; otherwise kB's, which equals kA's, would be reported against it.
  EXPECT_EQ(Check(kD, Snap(7, 1, 1, 1, 2, 1)), "");
  EXPECT_EQ(Check(kB, Snap(7, 1, 1, 1, 1, 1)), "") << "kD's was not stored";
}

}  // namespace
