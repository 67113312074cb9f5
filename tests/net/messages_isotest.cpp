// The message layer against a scripted peer on the fake clock: fragments,
// reassembly and its bounds, acknowledgements, resends, fragment status, the
// duplicate filter, the length and sender rules of the dispatcher, and the
// game file received from the host.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "byte_order.h"
#include "engine/lzhuf.h"
#include "engine/random.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/tarn/tarn_startup.h"
#include "message_fakes.h"
#include "net/game_setup.h"
#include "net/messages.h"
#include "net/packets.h"
#include "net/transport.h"
#include "net/udp_link.h"
#include "net_fixture.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "support/session_table.h"
#include "support/temp_dir.h"
#include "world/scenario_settings.h"

namespace {

// SetUp registers kRecording under this number and gives the session the same one, so the layer's
// sends end up in gSent.
const i32 kTestKind = 6;
// Both halves of an id carry the same number, so kLocal reads 65537 in decimal and 1, 0, 1, 0 as
// little-endian bytes. Both forms appear in the expectations below.
const i32 kLocal = 0x00010001, kHost = 0x00020002, kOther = 0x00030003;

struct Sent {
  i32 destination;
  std::vector<u8> bytes;
};
// Shared by all tests in send order. SetUp empties it, and tests clear it again halfway to look at
// the later packets alone.
std::vector<Sent> gSent;

// Copies the packet, so a test can still read it after the sender's buffer has changed or gone.
void RecordSend(i32 destination, const void* bytes, i32 length) {
  const u8* b = static_cast<const u8*>(bytes);
  gSent.push_back({destination, std::vector<u8>(b, b + length)});
}
// The send function is the one slot filled. Incoming packets do not pass through the transport
// here: the tests hand them straight to ReceivePacket.
const NetTransport kRecording = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, RecordSend, nullptr, nullptr};

// Gives repeatable bytes that step by 13 modulo 256. As 13 is odd, a value returns only after 256
// bytes, so neighbouring 247-byte pieces differ and a swapped fragment shows up when contents are
// compared.
std::vector<u8> Bytes(size_t n, u8 seed) {
  std::vector<u8> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<u8>(seed + i * 13);
  return v;
}

// A well-formed batch of `entries` speed entries (5 bytes each).
std::vector<u8> Batch(i32 sequence, i32 entries) {
  // The 12-byte head holds the sequence in its first four bytes and zeros in the rest. With the
  // 4-byte message header, 100, 150 and 200 entries make 516, 766 and 1016 bytes, which is 3, 4
  // and 5 fragments of up to 247 bytes.
  std::vector<u8> b(12);
  StoreLe32(&b[0], static_cast<u32>(sequence));
  for (i32 i = 0; i < entries; ++i) {
    const u8 entry[5] = {CMD_SET_SPEED, 5, 0, 127, static_cast<u8>(i % 4)};
    b.insert(b.end(), entry, entry + 5);
  }
  return b;
}

// The closing zero is part of the payload: the length rules tested below drop a chat text that
// lacks it or has one too early.
std::vector<u8> Chat(const std::string& text) {
  std::vector<u8> v(text.begin(), text.end());
  v.push_back(0);
  return v;
}

class MessageTest : public NetTest {
 protected:
  // Puts this machine in a three-player session as a client, with kHost as host, before the game
  // starts. Tests that need another role or phase change these globals themselves.
  void SetUp() override {
    NetTest::SetUp();
    msgfakes::Reset();
    msgfakes::hostId = kHost;
    ASSERT_EQ(RegisterNetTransport(kTestKind, &kRecording), 1);
    SetTestSessionPlayers({MakeTestSessionPlayer(kLocal, Ip("10.77.0.1")), MakeTestSessionPlayer(kHost, Ip("10.77.0.2")),
                           MakeTestSessionPlayer(kOther, Ip("10.77.0.3"))});
    gSessionState.transportKind = kTestKind;
    gSessionState.localPlayerId = kLocal;
    InitMessageLayer();
    // Zero means that no id has been drawn yet, so the next send takes its id from
    // netfakes::draws. Tests rely on that to know their message ids beforehand.
    SetMessageIdCounter(0);
    gGameStarted = 0;
    gNetJoinWaiting = 0;
    gNetWaitingForGameFile = 0;
    gScreenMode = SCREEN_MAIN;
    gSent.clear();
  }
  void TearDown() override {
    FreeMessageLayer();
    UnregisterNetTransport(kTestKind);
    ClearTestSession();
    gGameStarted = 0;
    NetTest::TearDown();
  }

  // Sender -1 stands for a machine outside the session. It has no entry in the player table, so it
  // gets a fixed address that no test player uses.
  static u32 AddressOf(i32 player) { return player == -1 ? Ip("192.168.9.9") : GetPlayerAddress(player); }
  // A source of 0 means the sender's own address from AddressOf. Tests with outside senders pass a
  // source when the address itself matters.
  static void Feed(i32 sender, const std::vector<u8>& packet, u32 source = 0) {
    ReceivePacket(sender, source ? source : AddressOf(sender), packet.data(), static_cast<i32>(packet.size()));
  }
  static void FeedAll(i32 sender, const std::vector<std::vector<u8>>& packets, u32 source = 0) {
    for (const auto& p : packets) Feed(sender, p, source);
  }
  // Moves the fake clock first and then runs the service once, so timers are judged at the new
  // time. A single long step gives one service call, not one for each interval passed.
  void Step(u32 ms) {
    platform.Advance(ms);
    ServiceMessageLayer();
  }

  // Sent packets to the destination whose message (fragment 0) is of the type.
  static std::vector<Sent> SentOfType(i32 destination, i32 type) {
    // The type stands at byte 8 of fragment 0 alone; in later fragments that byte is message
    // content. Hence the test for index 0 at byte 6, and for a length above 8 before byte 8 is
    // read.
    std::vector<Sent> out;
    for (const Sent& s : gSent)
      if (s.destination == destination && s.bytes.size() > 8 && LoadLe16(&s.bytes[6]) == 0 && s.bytes[8] == type) out.push_back(s);
    return out;
  }
  // Counts packets, not distinct messages, so repeated acknowledgements of one id add up. The
  // acknowledged id is the payload, which starts at byte 12 after 8 bytes of fragment header and 4
  // of message header.
  static i32 AcksTo(i32 destination, u16 id) {
    i32 n = 0;
    for (const Sent& s : SentOfType(destination, NET_ACK)) n += LoadLe16(&s.bytes[12]) == id;
    return n;
  }
  // Lists fragment indexes in the order sent, with repeats. It matches on the message id at byte 4
  // and not on the type, so later fragments are found too.
  static std::vector<u16> FragmentsSent(i32 destination, u16 id) {
    std::vector<u16> out;
    for (const Sent& s : gSent)
      if (s.destination == destination && LoadLe16(&s.bytes[4]) == id) out.push_back(LoadLe16(&s.bytes[6]));
    return out;
  }
  // Messages sent and kept for a resend until acknowledged, with one entry for each destination.
  static i32 Kept() { return gKeptMessagePool->GetCount(); }
  // Fragments received for messages that are not yet whole. Completing a message gives its records
  // back.
  static i32 Stored() { return gStoredFragmentPool->GetCount(); }
};

TEST_F(MessageTest, APayloadIsCutInto247ByteFragments) {
  struct Case {
    i32 payload;
    std::vector<size_t> packets;
  };
  // A packet is 8 bytes of header and up to 247 of message, and the message begins with its own
  // 4-byte header. So 243 + 4 = 247 fills one packet of 255, while 244 leaves one byte over, for a
  // second packet of 8 + 1 = 9. An empty payload still sends 8 + 4 = 12.
  const Case cases[] = {{243, {255}}, {244, {255, 9}}, {490, {255, 255}}, {491, {255, 255, 9}}, {0, {12}}};
  for (const Case& c : cases) {
    gSent.clear();
    const std::vector<u8> payload = Bytes(static_cast<size_t>(c.payload), 3);
    SendNetMessage(NET_CHAT, kOther, payload.data(), c.payload);
    std::vector<size_t> sizes;
    for (const Sent& s : gSent) sizes.push_back(s.bytes.size());
    EXPECT_EQ(sizes, c.packets) << c.payload << " bytes";
    ASSERT_FALSE(gSent.empty());
    EXPECT_EQ(gSent[0].bytes[8], NET_CHAT);
    EXPECT_EQ(LoadLe16(&gSent[0].bytes[10]), c.packets.size()) << "the header's fragment count";
  }
}

TEST_F(MessageTest, IdsCountUpFromADrawAndAreRedrawnAtZero) {
  // The counter starts at 0, so the first send draws 500 and the second counts on to 501. From
  // 65535 the 16-bit counter wraps to 0, which is not used as an id, and the next send draws 7.
  // That makes two draws, each asking for the range 0 to 1000.
  netfakes::draws = {500, 7};
  for (int i = 0; i < 2; ++i) SendNetMessage(NET_PING, kOther, nullptr, 0);
  SetMessageIdCounter(65535);
  for (int i = 0; i < 2; ++i) SendNetMessage(NET_PING, kOther, nullptr, 0);
  ASSERT_EQ(gSent.size(), 4u);
  std::vector<u16> ids;
  for (const Sent& s : gSent) ids.push_back(LoadLe16(&s.bytes[4]));
  EXPECT_EQ(ids, (std::vector<u16>{500, 501, 65535, 7}));
  EXPECT_EQ(netfakes::ranges, (std::vector<std::pair<i32, i32>>{{0, 1000}, {0, 1000}}));
}

TEST_F(MessageTest, FragmentsInEveryOrderWithRepeatsGiveOneDispatch) {
  const std::string text(600, 'x');
  // Must start sorted: next_permutation walks upwards and returns false after the last order, so
  // the loop covers all 3! = 6 orders.
  std::vector<int> order = {0, 1, 2};
  u16 id = 40;
  do {
    msgfakes::calls.clear();
    // 600 characters, the closing zero and the 4-byte header are 605 bytes, hence three fragments.
    // A new id on each pass keeps the duplicate filter from dropping the same text in the next
    // order.
    const auto packets = MessagePackets(NET_CHAT, Chat(text), ++id);
    ASSERT_EQ(packets.size(), 3u);
    for (int i : order) {
      Feed(kOther, packets[static_cast<size_t>(i)]);
      Feed(kOther, packets[static_cast<size_t>(i)]);
    }
    // Arrives after the message was completed and dispatched, so it must neither start a new
    // partial message nor cause a second dispatch.
    Feed(kOther, packets[static_cast<size_t>(order[0])]);
    EXPECT_EQ(msgfakes::calls, (std::vector<std::string>{"ShowChatMessage(" + std::to_string(kOther) + "," + text + ")"}));
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(Stored(), 0) << "late repeats of a dispatched message are not stored";

  // A reliable one: acknowledged on each whole arrival, dispatched once, bytes unchanged.
  const std::vector<u8> batch = Batch(1, 150);
  const auto packets = MessagePackets(NET_COMMAND_BATCH, batch, 900);
  ASSERT_EQ(packets.size(), 4u);
  // Counts down to 0 with an unsigned index: the test comes before the decrement, so the body sees
  // 3, 2, 1, 0. Fragment 0, which carries the type and the count, therefore comes last.
  for (size_t i = packets.size(); i-- > 0;) FeedAll(kHost, {packets[i], packets[i]});
  Feed(kHost, packets[0]);
  ASSERT_EQ(msgfakes::batches.size(), 1u);
  EXPECT_EQ(msgfakes::batches[0], batch);
  // The second and third copies of fragment 0 come after completion. A lone fragment of a
  // four-fragment message is not a whole arrival, so they bring no further acknowledgement.
  EXPECT_EQ(AcksTo(kHost, 900), 1);
  // Six chat messages, one for each order, and the batch. Repeated fragments do not count.
  EXPECT_EQ(gNetStatistics.messagesReceived, 7u);
}

TEST_F(MessageTest, OutsideSendersGetOnlyTheJoinMessages) {
  const u32 stranger = Ip("192.168.9.9");
  FeedAll(-1, MessagePackets(NET_COMMAND_BATCH, Batch(1, 0), 5));
  FeedAll(-1, MessagePackets(NET_CHAT, Chat("hello"), 6));
  EXPECT_TRUE(gSent.empty()) << "nothing acknowledged";
  EXPECT_TRUE(msgfakes::calls.empty());
  EXPECT_EQ(gRefusedMessageSenders, 2);

  // A join request is taken from outside before the game starts, at the address it came from.
  SessionPlayer joiner = MakeTestSessionPlayer(0x00040004, Ip("1.2.3.4"));
  std::vector<u8> request(sizeof joiner);
  memcpy(request.data(), &joiner, sizeof joiner);
  FeedAll(-1, MessagePackets(NET_JOIN_REQUEST, request, 7), stranger);
  ASSERT_EQ(netfakes::playersAdded.size(), 1u);
  EXPECT_EQ(netfakes::playersAdded[0].playerId, 0x00040004);
  EXPECT_EQ(netfakes::playersAdded[0].address, stranger);
  gGameStarted = 1;
  FeedAll(-1, MessagePackets(NET_JOIN_REQUEST, request, 8), stranger);
  EXPECT_EQ(netfakes::playersAdded.size(), 1u) << "not once the game runs";
}

TEST_F(MessageTest, AStatusRequestForADispatchedMessageGetsAnAck) {
  FeedAll(kHost, MessagePackets(NET_COMMAND_BATCH, Batch(1, 100), 300));
  ASSERT_EQ(msgfakes::batches.size(), 1u);
  gSent.clear();
  // The payload of a status request is the little-endian id asked about. All fragments of 300 were
  // released on dispatch, so the answer must come from the memory of finished messages, not from a
  // fragment status that reports nothing held.
  u8 request[2];
  StoreLe16(request, 300);
  FeedAll(kHost, MessagePackets(NET_STATUS_REQUEST, {request, request + 2}, 301));
  EXPECT_EQ(AcksTo(kHost, 300), 1);
  EXPECT_TRUE(SentOfType(kHost, NET_FRAGMENT_STATUS).empty());
  EXPECT_EQ(msgfakes::batches.size(), 1u);
}

TEST_F(MessageTest, AFragmentStatusBringsExactlyTheMissingFragments) {
  const std::vector<u8> payload = Bytes(1000, 1);  // 5 fragments
  netfakes::draws = {77};
  SendNetMessage(NET_FILE, kOther, payload.data(), static_cast<i32>(payload.size()));
  ASSERT_EQ(Kept(), 1);
  gSent.clear();
  // The receiver holds 0, 2 and 3 (n = 4: the highest stored index + 1).
  const u8 status[7] = {77, 0, 4, 0, 0x0d, 0, 0};
  FeedAll(kOther, MessagePackets(NET_FRAGMENT_STATUS, {status, status + 7}, 12));
  EXPECT_EQ(FragmentsSent(kOther, 77), (std::vector<u16>{1, 4}));
  // A status claiming more fragments than the message has is refused.
  gSent.clear();
  // Well formed in itself: nine bits need two bitmap bytes, which gives 2 + 2 + 2 + 2 = 8. It is
  // refused because the message it names has five fragments, so the check needs the kept message
  // and not just the payload length.
  const u8 tooMany[8] = {77, 0, 9, 0, 0xff, 0x01, 0, 0};
  FeedAll(kOther, MessagePackets(NET_FRAGMENT_STATUS, {tooMany, tooMany + 8}, 13));
  EXPECT_TRUE(FragmentsSent(kOther, 77).empty());
  EXPECT_EQ(gRefusedMessageBytes, 1);
  // The acknowledgement ends it.
  const u8 ack[2] = {77, 0};
  FeedAll(kOther, MessagePackets(NET_ACK, {ack, ack + 2}, 14));
  EXPECT_EQ(Kept(), 0);
}

TEST_F(MessageTest, ASingleFragmentReliableMessageGoesAgainEvery3sUntilAcknowledged) {
  // Both copies of the broadcast carry id 10, so an acknowledgement has to be matched by sender as
  // well as by id. Below, the host's ends its own copy while the one for kOther goes out again.
  netfakes::draws = {10};
  SendNetMessage(NET_READY, NET_ALL_PLAYERS, nullptr, 0);
  EXPECT_EQ(Kept(), 2) << "one copy per other player";
  gSent.clear();
  Step(2000);
  EXPECT_TRUE(gSent.empty());
  // 3.5 s after the first send, past the 3 s interval. The step before stopped at 2 s and must
  // send nothing.
  Step(1500);
  EXPECT_EQ(FragmentsSent(kHost, 10), (std::vector<u16>{0}));
  EXPECT_EQ(FragmentsSent(kOther, 10), (std::vector<u16>{0}));
  const u8 ack[2] = {10, 0};
  FeedAll(kHost, MessagePackets(NET_ACK, {ack, ack + 2}, 50));
  gSent.clear();
  Step(3500);
  EXPECT_TRUE(FragmentsSent(kHost, 10).empty());
  EXPECT_EQ(FragmentsSent(kOther, 10).size(), 1u);
  // A longer one is repaired through a status request instead.
  netfakes::draws = {20};
  // Back to 0 so that the next send draws 20 instead of counting on from 10. The 600 bytes make
  // three fragments, and the status request has to carry that id at byte 12.
  SetMessageIdCounter(0);
  const std::vector<u8> big = Bytes(600, 2);
  SendNetMessage(NET_FILE, kHost, big.data(), 600);
  gSent.clear();
  Step(3500);
  const auto requests = SentOfType(kHost, NET_STATUS_REQUEST);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(LoadLe16(&requests[0].bytes[12]), 20);
}

TEST_F(MessageTest, APartialMessageGetsAFragmentStatusAfter3sOfSilence) {
  const auto packets = MessagePackets(NET_COMMAND_BATCH, Batch(1, 200), 600);  // 5 fragments
  ASSERT_EQ(packets.size(), 5u);
  // The highest index held is 3, so the report has n = 4 with bits 0 and 3 set. Fragment 4 is not
  // in the bitmap; the sender learns of it because it lies at or above n.
  FeedAll(kHost, {packets[0], packets[3]});
  Step(1000);
  EXPECT_TRUE(SentOfType(kHost, NET_FRAGMENT_STATUS).empty());
  // Steps on to 5 s in single seconds. Exactly one status must appear: the first is due after 3 s
  // of silence, and a second must not follow within the next two.
  for (int i = 0; i < 4; ++i) Step(1000);
  const auto statuses = SentOfType(kHost, NET_FRAGMENT_STATUS);
  ASSERT_EQ(statuses.size(), 1u);
  // id 600, n = 4, bitmap 0b1001, two zero bytes.
  EXPECT_EQ(std::vector<u8>(statuses[0].bytes.begin() + 12, statuses[0].bytes.end()),
            (std::vector<u8>{0x58, 0x02, 4, 0, 0x09, 0, 0}));
  FeedAll(kHost, {packets[1], packets[2], packets[4]});
  EXPECT_EQ(msgfakes::batches.size(), 1u);
  EXPECT_EQ(Stored(), 0);
}

TEST_F(MessageTest, StoredFragmentsGoAfter30MinutesWithTheirSenderOrWhenNobodyAsks) {
  // One fragment of a three-fragment message from each sender: index 0 from the host, index 1 from
  // kOther. Neither can be completed, so only the clean-up rules can remove them.
  Feed(kHost, MessagePackets(NET_COMMAND_BATCH, Batch(1, 100), 1)[0]);
  Feed(kOther, MessagePackets(NET_CHAT, Chat(std::string(500, 'c')), 2)[1]);
  ASSERT_EQ(Stored(), 2);
  SetTestSessionPlayers({MakeTestSessionPlayer(kLocal, Ip("10.77.0.1")), MakeTestSessionPlayer(kHost, Ip("10.77.0.2"))});
  Step(2000);
  EXPECT_EQ(Stored(), 1) << "its sender left";
  // The host keeps asking about its message: it stays until 30 minutes have passed.
  const u8 request[2] = {1, 0};
  u16 id = 10;
  // t is the age of the host's fragment at the start of a pass. Asking every 4 s stays inside the
  // 10 s silence limit, which leaves the lifetime as the one rule that can end it. With a lifetime
  // of 1,800,000 ms, the last pass runs from 1,798,000 to 1,802,000, and the check inside is
  // skipped there because the limit is crossed.
  for (u32 t = 2000; t <= NET_FRAGMENT_LIFETIME_MS; t += 4000) {
    FeedAll(kHost, MessagePackets(NET_STATUS_REQUEST, {request, request + 2}, ++id));
    Step(4000);
    if (t + 4000 <= NET_FRAGMENT_LIFETIME_MS) {
      ASSERT_EQ(Stored(), 1) << t;
    }
  }
  Step(2000);
  EXPECT_EQ(Stored(), 0);

  // A part of a message its sender neither sends nor asks about goes after 10 s,
  // though this machine's own fragment statuses went out.
  Feed(kHost, MessagePackets(NET_COMMAND_BATCH, Batch(1, 100), 3)[1]);
  // Ends at exactly 10 s, where the fragment must still be held; it goes at the next service, at
  // 12 s. The statuses sent meanwhile must not count as activity of the sender, or a dead message
  // would keep itself alive.
  for (int i = 0; i < 5; ++i) Step(2000);
  EXPECT_EQ(Stored(), 1);
  EXPECT_FALSE(SentOfType(kHost, NET_FRAGMENT_STATUS).empty());
  Step(2000);
  EXPECT_EQ(Stored(), 0);
}

TEST_F(MessageTest, FragmentsFromTheReportedCountOnAreSentAgain) {
  const std::vector<u8> payload = Bytes(1000, 1);  // 5 fragments
  netfakes::draws = {88};
  SendNetMessage(NET_FILE, kOther, payload.data(), static_cast<i32>(payload.size()));
  // Reports fragments 0 to 3 as held, so the sender could take them as delivered. The second
  // report must override that.
  const u8 first[7] = {88, 0, 4, 0, 0x0f, 0, 0};
  FeedAll(kOther, MessagePackets(NET_FRAGMENT_STATUS, {first, first + 7}, 12));
  // The receiver dropped its part of the message: it reports nothing stored.
  gSent.clear();
  // n = 1 with an empty bitmap is how a receiver holding nothing reports. Bit 0 is clear and 1 to
  // 4 lie at or above n, so all five fragments go again, including the four reported as held
  // before.
  const u8 none[7] = {88, 0, 1, 0, 0, 0, 0};
  FeedAll(kOther, MessagePackets(NET_FRAGMENT_STATUS, {none, none + 7}, 13));
  EXPECT_EQ(FragmentsSent(kOther, 88), (std::vector<u16>{0, 1, 2, 3, 4}));
}

TEST_F(MessageTest, DuplicatesAreKnownForTwoMinutes) {
  // The payload is the new host's id in little-endian order: 1, 0, 1, 0 is 0x00010001, this
  // machine itself.
  const auto packets = MessagePackets(NET_NEW_HOST, {1, 0, 1, 0}, 4000);
  // Only once the host has been silent for 10 s.
  FindSessionPlayer(kHost)->lastHeardTick = static_cast<i32>(platform.now);
  Feed(kOther, packets[0]);
  EXPECT_EQ(AcksTo(kOther, 4000), 0) << "refused for its phase: not acknowledged";
  EXPECT_EQ(gRefusedMessageSenders, 1);
  platform.Advance(NET_HOST_SILENCE_MS);
  Feed(kOther, packets[0]);
  EXPECT_EQ(msgfakes::Count("SetSessionHost(65537)"), 1u);
  // The dispatch gave the first acknowledgement and each repeat adds one, hence 1 + minute.
  for (int minute = 1; minute <= 2; ++minute) {
    Step(60000);
    Feed(kOther, packets[0]);
    EXPECT_EQ(AcksTo(kOther, 4000), 1 + minute) << "acknowledged again";
    EXPECT_EQ(msgfakes::Count("SetSessionHost"), 1u) << "known after " << minute << " minutes";
  }
  // Now 180 s after the dispatch but just 60 s after the last repeat. The message is acted on
  // again, so the two minutes run from the first arrival and repeats do not extend them.
  Step(60000);
  Feed(kOther, packets[0]);
  EXPECT_EQ(msgfakes::Count("SetSessionHost"), 2u) << "forgotten after two minutes";
}

TEST_F(MessageTest, EachLengthAndSenderRuleBrokenIsDroppedAndCounted) {
  struct Case {
    const char* what;
    i32 type, sender;
    std::vector<u8> payload;
    // host and started set this machine's role and the game phase. bytesRule says which counter
    // must rise: true for gRefusedMessageBytes (a malformed payload), false for
    // gRefusedMessageSenders (wrong sender, role or phase).
    bool host, started, bytesRule;
  };
  const std::vector<u8> player(sizeof(SessionPlayer), 0);
  std::vector<u8> badId = player;
  StoreLe32(badId.data(), 0x7fff0001);
  // A join accept has the player count at byte 51 and player records of 327 bytes from byte 55.
  std::vector<u8> accept(55 + 327, 0);
  StoreLe32(&accept[51], 2);  // says two players, holds one
  std::vector<u8> batch = Batch(1, 2);
  // Leaves 21 of 22 bytes, so the second entry has four of its five bytes.
  batch.pop_back();
  std::vector<u8> command(CMD_SET_SPEED_SIZE, 0);
  StoreLe32(command.data(), CMD_SET_SPEED);
  // The size field claims one byte more than the command really has.
  StoreLe32(command.data() + 4, CMD_SET_SPEED_SIZE + 1);
  // The byte-rule rows use a sender, role and phase that are allowed, and the sender-rule rows
  // carry bytes of a valid length, so each row trips one rule and one counter.
  const Case cases[] = {
      {"ack of 3 bytes", NET_ACK, kOther, {1, 0, 0}, false, false, true},
      {"status request of 1 byte", NET_STATUS_REQUEST, kOther, {1}, false, false, true},
      {"fragment status with n 0", NET_FRAGMENT_STATUS, kOther, {1, 0, 0, 0, 0, 0}, false, false, true},
      {"fragment status short of its bitmap", NET_FRAGMENT_STATUS, kOther, {1, 0, 9, 0, 0, 0, 0}, false, false, true},
      {"chat without its end", NET_CHAT, kOther, {'h', 'i'}, false, false, true},
      {"chat ended early", NET_CHAT, kOther, {'h', 0, 'i', 0}, false, false, true},
      {"join request of 326 bytes", NET_JOIN_REQUEST, kOther, std::vector<u8>(326, 0), false, false, true},
      {"join request of a bad id", NET_JOIN_REQUEST, kOther, badId, false, false, true},
      {"new host of 3 bytes", NET_NEW_HOST, kOther, {1, 0, 1}, false, false, true},
      {"synch of 29 bytes", NET_SYNCH, kOther, std::vector<u8>(29, 0), true, true, true},
      {"ping with a payload", NET_PING, kOther, {0}, false, false, true},
      {"ready with a payload", NET_READY, kOther, {0}, false, false, true},
      {"file shorter than its head", NET_FILE, kHost, std::vector<u8>(11, 0), false, false, true},
      {"batch with a cut entry", NET_COMMAND_BATCH, kHost, batch, false, true, true},
      {"command of a wrong size field", NET_COMMAND, kOther, command, true, true, true},
      {"batch from a non-host", NET_COMMAND_BATCH, kOther, Batch(1, 1), false, true, false},
      {"batch from this machine", NET_COMMAND_BATCH, kLocal, Batch(1, 1), false, true, false},
      {"file from a non-host", NET_FILE, kOther, std::vector<u8>(20, 0), false, false, false},
      {"command to a client", NET_COMMAND, kOther, std::vector<u8>(CMD_SET_SPEED_SIZE, 0), false, true, false},
      {"synch to a client", NET_SYNCH, kOther, std::vector<u8>(30, 0), false, true, false},
      {"new host naming the wrong player", NET_NEW_HOST, kOther, {3, 0, 3, 0}, false, false, false},
      {"join accept while no join waits", NET_JOIN_ACCEPT, kHost, accept, false, false, false},
      {"own leave", NET_LEAVE, kLocal, {}, false, false, false},
  };
  u16 id = 1000;
  for (const Case& c : cases) {
    msgfakes::calls.clear();
    msgfakes::isHost = c.host;
    gGameStarted = c.started;
    gSent.clear();
    // The counters run on through the whole table, so each row is judged by the difference it
    // makes.
    const i32 bytesBefore = gRefusedMessageBytes, sendersBefore = gRefusedMessageSenders;
    FeedAll(c.sender, MessagePackets(c.type, c.payload, ++id));
    EXPECT_TRUE(msgfakes::calls.empty()) << c.what;
    EXPECT_EQ(gRefusedMessageBytes - bytesBefore, c.bytesRule ? 1 : 0) << c.what;
    EXPECT_EQ(gRefusedMessageSenders - sendersBefore, c.bytesRule ? 0 : 1) << c.what;
    const bool acked = AcksTo(c.sender, id) > 0;
    // A reliable message with bad bytes is still acknowledged, since sending it again would bring
    // the same bytes. One refused for its sender or phase is not, so it can still be taken if it
    // comes again when the rule allows it.
    EXPECT_EQ(acked, IsReliableMessageType(c.type) && c.bytesRule && c.sender != kLocal) << c.what;
  }
  // The join accept's count: 31 players at most, the count field agreeing.
  for (i32 n : {0, 1, 31}) {
    std::vector<u8> p(static_cast<size_t>(55 + 327 * n), 0);
    StoreLe32(&p[51], static_cast<u32>(n));
    for (i32 i = 0; i < n; ++i) {
      const SessionPlayer s = MakeTestSessionPlayer(0x00050001 + i, Ip("10.1.1.1") + (static_cast<u32>(i) << 24));
      memcpy(&p[static_cast<size_t>(55 + 327 * i)], &s, sizeof s);
    }
    EXPECT_TRUE(IsMessageLengthValid(NET_JOIN_ACCEPT, p.data(), static_cast<i32>(p.size()))) << n;
    // The size stays the same while the count claims one more player, so the two disagree.
    StoreLe32(&p[51], static_cast<u32>(n + 1));
    EXPECT_FALSE(IsMessageLengthValid(NET_JOIN_ACCEPT, p.data(), static_cast<i32>(p.size()))) << n;
  }
  // Size and count agree here, yet 32 is above the limit of 31.
  std::vector<u8> p32(55 + 327 * 32, 0);
  StoreLe32(&p32[51], 32);
  EXPECT_FALSE(IsMessageLengthValid(NET_JOIN_ACCEPT, p32.data(), static_cast<i32>(p32.size())));
}

TEST_F(MessageTest, AJoinAcceptIsTakenOnlyFromTheHostTheJoinWaitsOn) {
  // Starts over as a machine still joining: the table holds this player alone, so the host is not
  // a member and its packets come in as sender -1.
  ClearTestSession();
  SetTestSessionPlayers({MakeTestSessionPlayer(kLocal, Ip("10.77.0.1"))});
  gSessionState.transportKind = kTestKind;
  gSessionState.localPlayerId = kLocal;
  SessionListing listing = {};
  listing.sessionId = 99;
  gSessionState.listings = static_cast<SessionListing*>(malloc(sizeof listing));
  gSessionState.listings[0] = listing;
  gSessionState.listingCount = 1;
  // Points at the one listing, which the accept is to update. Its id changes from 99 to 123 and
  // the current session must follow.
  gSessionState.currentSessionId = 99;
  std::vector<u8> accept(55 + 327, 0);
  StoreLe32(&accept[0], 41);
  listing.sessionId = 123;
  // Fills the name to its last byte with no closing zero, so the check further down proves that
  // the receiver ends it.
  memset(listing.name, 'n', sizeof listing.name);
  memcpy(&accept[4], &listing, sizeof listing);
  StoreLe32(&accept[51], 1);
  const SessionPlayer host = MakeTestSessionPlayer(kHost, Ip("10.77.0.2"));
  memcpy(&accept[55], &host, sizeof host);
  gNetJoinWaiting = 1;
  // The address the join waits on. The first accept below has the same contents but comes from
  // another address, so the address alone decides.
  gUdpJoinHost = Ip("10.77.0.2");
  FeedAll(-1, MessagePackets(NET_JOIN_ACCEPT, accept, 1), Ip("10.77.0.9"));
  EXPECT_EQ(gSessionState.joinAccepted, 0) << "another address";
  FeedAll(-1, MessagePackets(NET_JOIN_ACCEPT, accept, 2), Ip("10.77.0.2"));
  EXPECT_EQ(gSessionState.joinAccepted, 1);
  EXPECT_EQ(gSessionState.currentSessionId, 123u);
  EXPECT_EQ(gSessionState.listings[0].name[SESSION_NAME_BYTES - 1], 0) << "the name is ended";
  EXPECT_EQ(msgfakes::calls, (std::vector<std::string>{"RecordBatchSequence(41)"}));
  ASSERT_EQ(netfakes::playersAdded.size(), 1u);
  EXPECT_EQ(netfakes::playersAdded[0].playerId, kHost);
  // Neither SetUp nor TearDown of this fixture resets it, so it would carry over into later tests.
  gUdpJoinHost = 0;
}

TEST_F(MessageTest, OnesOwnChatLineShowsOnlyOnTheSetupScreen) {
  FeedAll(kLocal, MessagePackets(NET_CHAT, Chat("mine"), 1));
  EXPECT_TRUE(msgfakes::calls.empty());
  gScreenMode = SCREEN_SETUP;
  FeedAll(kLocal, MessagePackets(NET_CHAT, Chat("mine"), 2));
  FeedAll(kOther, MessagePackets(NET_CHAT, Chat("theirs"), 3));
  EXPECT_EQ(msgfakes::calls, (std::vector<std::string>{"ShowChatMessage(" + std::to_string(kLocal) + ",mine)",
                                                       "ShowChatMessage(" + std::to_string(kOther) + ",theirs)"}));
}

TEST_F(MessageTest, FragmentsThatContradictTheirMessageOrExceedABoundAreDropped) {
  auto packets = MessagePackets(NET_CHAT, Chat(std::string(700, 'a')), 70);  // 3 fragments
  // An index at or beyond the count.
  Feed(kOther, packets[0]);
  // A valid packet for message 70 with index 3, where fragment 0 has announced three fragments, so
  // 2 is the highest index allowed.
  Feed(kOther, GoodPacket(std::vector<u8>(10, 'a'), 70, 3));
  EXPECT_EQ(gRefusedFragments, 1);
  EXPECT_EQ(Stored(), 1);
  // Another fragment 0 under the same id with another count starts over.
  auto other = MessagePackets(NET_CHAT, Chat(std::string(300, 'b')), 70);  // 2 fragments
  // Replaces the stored fragment 0 instead of adding to it. From here the count is two, so index 2
  // of the old text no longer fits and index 1 of the new one completes it.
  Feed(kOther, other[0]);
  EXPECT_EQ(Stored(), 1);
  Feed(kOther, packets[2]);
  EXPECT_EQ(gRefusedFragments, 2) << "an index beyond the new count";
  Feed(kOther, other[1]);
  EXPECT_EQ(msgfakes::calls, (std::vector<std::string>{"ShowChatMessage(" + std::to_string(kOther) + "," + std::string(300, 'b') + ")"}));
  EXPECT_EQ(Stored(), 0);

  // Outside the session: per address, short messages only, at most four of them.
  const u32 a = Ip("172.16.0.1"), b = Ip("172.16.0.2");
  SessionPlayer joiner = MakeTestSessionPlayer(0x00040004, a);
  // Three records of 327 bytes and the header are 985 bytes, or four fragments, so a lone fragment
  // 1 cannot complete anything.
  std::vector<u8> request(sizeof joiner * 3);
  // 247 * 43 bytes and the 4-byte header need 44 fragments. Both fragment 0, which states that
  // count, and fragment 42, which shows it by its index alone, must be refused.
  const auto big = MessagePackets(NET_JOIN_REQUEST, std::vector<u8>(247 * 43, 0), 1);
  Feed(-1, big[0], a);
  Feed(-1, big[42], a);
  EXPECT_EQ(Stored(), 0);
  for (u16 m = 1; m <= 5; ++m) Feed(-1, MessagePackets(NET_JOIN_REQUEST, request, m)[1], a);
  EXPECT_EQ(Stored(), 4);
  // Another address's fragments never mix with them.
  const auto mixed = MessagePackets(NET_JOIN_REQUEST, std::vector<u8>(sizeof joiner, 0), 1);
  Feed(-1, mixed[0], b);
  EXPECT_EQ(Stored(), 5);
  EXPECT_TRUE(netfakes::playersAdded.empty());
}

// Strangers holding every place for messages from outside (fragment 0 of
// two-fragment join requests, four from each of 64 addresses, again and
// again) do not keep a newcomer's join request out: the address holding most
// gives up its oldest partial message.
TEST_F(MessageTest, AFloodOfPartialJoinRequestsLeavesRoomForANewcomer) {
  const std::vector<u8> request(sizeof(SessionPlayer), 0);
  u16 id = 1;
  for (i32 round = 0; round < 3; ++round) {
    for (u32 a = 1; a <= 64; ++a)
      for (i32 m = 0; m < 4; ++m) Feed(-1, MessagePackets(NET_JOIN_REQUEST, request, ++id)[0], Ip("172.20.0.0") + (a << 24));
    Step(1000);
  }
  EXPECT_EQ(Stored(), 256);
  const SessionPlayer newcomer = MakeTestSessionPlayer(0x00060006, Ip("10.77.0.9"));
  std::vector<u8> join(sizeof newcomer);
  memcpy(join.data(), &newcomer, sizeof newcomer);
  const auto packets = MessagePackets(NET_JOIN_REQUEST, join, 5);
  Feed(-1, packets[0], Ip("10.77.0.9"));
  // The flood goes on between the newcomer's two fragments.
  for (u32 a = 1; a <= 64; ++a) Feed(-1, MessagePackets(NET_JOIN_REQUEST, request, ++id)[0], Ip("172.20.0.0") + (a << 24));
  Feed(-1, packets[1], Ip("10.77.0.9"));
  ASSERT_EQ(netfakes::playersAdded.size(), 1u);
  EXPECT_EQ(netfakes::playersAdded[0].playerId, 0x00060006);
  EXPECT_LE(Stored(), 256);
}

// Partial join requests sent again and again in a newcomer's name (fragment
// 0 of two-fragment requests, under the same ids each time, so that they
// never grow old) hold every place of its address: the oldest gives way to
// its real request, whose fragments come together.
TEST_F(MessageTest, PartialRequestsInANewcomersNameDoNotKeepItOut) {
  const u32 newcomerIp = Ip("10.77.0.8");
  const std::vector<u8> forged(sizeof(SessionPlayer), 0);
  const SessionPlayer newcomer = MakeTestSessionPlayer(0x00060006, newcomerIp);
  std::vector<u8> join(sizeof newcomer);
  memcpy(join.data(), &newcomer, sizeof newcomer);
  for (i32 round = 0; round < 4; ++round) {
    // The four rounds last 12 s, beyond the 10 s after which a silent partial message goes.
    // Repeating the same ids keeps them alive, so only the limit for one address can free a place.
    for (u16 id = 901; id <= 904; ++id) Feed(-1, MessagePackets(NET_JOIN_REQUEST, forged, id)[0], newcomerIp);
    Step(3000);
    EXPECT_EQ(CountOutsideMessages(), 4) << "all four places of the address are held, round " << round;
  }
  EXPECT_TRUE(netfakes::playersAdded.empty());
  // The new message pushes out one of the four, then completes and gives up its own place, which
  // leaves three.
  FeedAll(-1, MessagePackets(NET_JOIN_REQUEST, join, 77), newcomerIp);
  ASSERT_EQ(netfakes::playersAdded.size(), 1u);
  EXPECT_EQ(netfakes::playersAdded[0].playerId, 0x00060006);
  EXPECT_EQ(CountOutsideMessages(), 3) << "the oldest forged one made room";
}

// One member filling the whole pool of fragment records with tiny pieces of
// messages that never end does not shut out the others' long messages: the
// sender holding most records gives one up, never the one asking.
TEST_F(MessageTest, OneMemberCannotHoldEveryFragmentRecord) {
  const std::vector<u8> piece = {1};
  // Indexes start at 1, so no fragment 0 arrives and no message can become whole. The index
  // restarts after 60000 because it has 16 bits: n = 59999 gives id 1, index 60000, and n = 60000
  // gives id 2, index 1. The bound of 70000 ends the loop should the store stop growing.
  for (i32 n = 0; Stored() < static_cast<i32>(POOL_MAX_CAPACITY) - 1 && n < 70000; ++n)
    Feed(kOther, GoodPacket(piece, static_cast<u16>(n / 60000 + 1), static_cast<u16>(n % 60000 + 1)));
  const i32 full = Stored();
  ASSERT_EQ(full, static_cast<i32>(POOL_MAX_CAPACITY) - 1);
  Feed(kOther, GoodPacket(piece, 9, 1));
  EXPECT_EQ(Stored(), full) << "the sender holding most asks in vain";
  // The host's long chat line and a long batch still get through.
  FeedAll(kHost, MessagePackets(NET_CHAT, Chat(std::string(700, 'h')), 31));
  EXPECT_EQ(msgfakes::Count("ShowChatMessage(" + std::to_string(kHost)), 1u);
  FeedAll(kHost, MessagePackets(NET_COMMAND_BATCH, Batch(1, 150), 32));
  EXPECT_EQ(msgfakes::batches.size(), 1u);
  // Two records for the chat line; its end freed them, and the batch needed one more.
  EXPECT_EQ(Stored(), full - 3) << "the records they needed came from the member's";
}

// The store is full of a member's whole fragments; a short message of the
// host takes one record and, once complete, gives it back: the pool's one
// free id is then the one it took last. The host's long batch still arrives.
TEST_F(MessageTest, AFullStoreWhoseOneFreeIdWasTakenLastStillTakesALongMessage) {
  const std::vector<u8> piece = Bytes(NET_FRAGMENT_SIZE, 5);
  for (i32 n = 0; Stored() < static_cast<i32>(POOL_MAX_CAPACITY) - 1 && n < 70000; ++n)
    Feed(kOther, GoodPacket(piece, static_cast<u16>(n / 60000 + 1), static_cast<u16>(n % 60000 + 1)));
  ASSERT_EQ(Stored(), static_cast<i32>(POOL_MAX_CAPACITY) - 1);
  // Two fragments, so one record is taken from the member and freed again on completion. That
  // leaves the store one below full.
  FeedAll(kHost, MessagePackets(NET_CHAT, Chat(std::string(300, 's')), 40));
  ASSERT_EQ(msgfakes::Count("ShowChatMessage(" + std::to_string(kHost)), 1u);
  ASSERT_EQ(Stored(), static_cast<i32>(POOL_MAX_CAPACITY) - 2);
  const std::vector<u8> batch = Batch(1, 150);
  const auto packets = MessagePackets(NET_COMMAND_BATCH, batch, 41);
  // Makes sure the batch needs more than the one free record; otherwise the case would not be
  // reached. Its four fragments take three records before the last one completes it.
  ASSERT_GT(packets.size(), 2u);
  FeedAll(kHost, packets);
  ASSERT_EQ(msgfakes::batches.size(), 1u) << "the long batch was refused";
  EXPECT_EQ(msgfakes::batches[0], batch);
  EXPECT_LE(Stored(), static_cast<i32>(POOL_MAX_CAPACITY) - 1);
}

// A newcomer's join request meets the limits of the link's join path: joins
// closed at the start, and at most 32 players in the table.
TEST_F(MessageTest, AJoinRequestIsRefusedWhenJoinsAreClosedOrTheTableIsFull) {
  const SessionPlayer joiner = MakeTestSessionPlayer(0x00070007, Ip("10.77.0.7"));
  std::vector<u8> request(sizeof joiner);
  memcpy(request.data(), &joiner, sizeof joiner);
  gUdpJoinsClosed = 1;
  FeedAll(-1, MessagePackets(NET_JOIN_REQUEST, request, 7), Ip("10.77.0.7"));
  EXPECT_TRUE(netfakes::playersAdded.empty()) << "joins are closed";
  gUdpJoinsClosed = 0;
  std::vector<SessionPlayer> full;
  // Distinct ids and addresses, none of them the joiner's, so the refusal can come only from the
  // size of the table.
  for (i32 i = 0; i < 32; ++i) full.push_back(MakeTestSessionPlayer(0x00100001 + i, Ip("10.78.0.1") + (static_cast<u32>(i) << 24)));
  SetTestSessionPlayers(full);
  FeedAll(-1, MessagePackets(NET_JOIN_REQUEST, request, 8), Ip("10.77.0.7"));
  EXPECT_TRUE(netfakes::playersAdded.empty()) << "32 players already";
  full.pop_back();
  SetTestSessionPlayers(full);
  FeedAll(-1, MessagePackets(NET_JOIN_REQUEST, request, 9), Ip("10.77.0.7"));
  EXPECT_EQ(netfakes::playersAdded.size(), 1u) << "the 32nd";
}

// --- The game file -----------------------------------------------------------

class GameFileTest : public MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    // Remembers an unset HOME as an empty string, so TearDown then leaves HOME set but empty.
    oldHome_ = getenv("HOME") ? getenv("HOME") : "";
    // Done before the path calls below, so that the preference directory lies inside the temporary
    // directory the tests search.
    setenv("HOME", home_.path().c_str(), 1);
    tarn_setgameinfo("fvn", "1", "fvn");
    tarn_initpaths("/nonexistent/fvn");
    gGameSetup = {};
  }
  void TearDown() override {
    setenv("HOME", oldHome_.c_str(), 1);
    MessageTest::TearDown();
  }
  std::string Prefs(const std::string& relative) { return std::string(tarn_prefsdir()) + "/" + relative; }

  // A game file of the title and size; its content checksum in the header and in the setup record.
  std::vector<u8> MakeFile(const char* title, size_t size, u8 seed = 1) {
    // The size must cover the header, as the title and checksum are written into the buffer
    // without a check. The title field is 31 bytes from offset 4, so a title of 31 characters
    // fills it and leaves no closing zero.
    std::vector<u8> file = Bytes(size, seed);
    memset(file.data() + 4, 0, 31);
    memcpy(file.data() + 4, title, std::min<size_t>(strlen(title), 31));
    // The checksum is taken with its own field at zero and stored afterwards; a receiver has to
    // clear the field in the same way to get the same sum.
    StoreLe32(&file[offsetof(ScenarioSettings, checksum)], 0);
    const u32 sum = Checksum32(file.data(), static_cast<i32>(size));
    StoreLe32(&file[offsetof(ScenarioSettings, checksum)], sum);
    // A side effect the callers depend on: the setup now expects the file made last. A test that
    // makes several files must put back the checksum it wants.
    gGameSetup.checksum = static_cast<i32>(sum);
    return file;
  }
  static std::vector<u8> FilePayload(const std::vector<u8>& file, u32 kind, i32 statedDelta = 0) {
    // Sized for the worst case first, then cut to the length the compressor reports.
    std::vector<u8> stream(static_cast<size_t>(LzhufCompressBound(static_cast<i64>(file.size()))));
    const i32 n = LzhufCompress(stream.data(), static_cast<i32>(stream.size()), file.data(), static_cast<i32>(file.size()));
    stream.resize(static_cast<size_t>(n));
    std::vector<u8> payload(12);
    // The head holds the unpacked size, the kind and the checksum of the compressed stream.
    // statedDelta falsifies the size alone, so -1 states 35999 for a file of 36000 bytes.
    StoreLe32(&payload[0], static_cast<u32>(static_cast<i32>(file.size()) + statedDelta));
    StoreLe32(&payload[4], kind);
    StoreLe32(&payload[8], Checksum32(stream.data(), n));
    payload.insert(payload.end(), stream.begin(), stream.end());
    return payload;
  }
  std::string ReadPrefs(const std::string& relative) { return TempDir::ReadFile(Prefs(relative)); }

  TempDir home_;
  std::string oldHome_;
  u16 id_ = 100;
};

TEST_F(GameFileTest, AFileFromTheHostIsWrittenUnderItsSafeTitle) {
  const std::vector<u8> file = MakeFile("Big Valley", 100000);
  FeedAll(kHost, MessagePackets(NET_FILE, FilePayload(file, 0), ++id_));
  EXPECT_EQ(SentOfType(kHost, NET_FILE_RECEIVED).size(), 1u);
  EXPECT_EQ(msgfakes::Count("ShowStatusMessage(text 2706)"), 1u);
  EXPECT_EQ(ReadPrefs("maps/Big Valley.mp2"), std::string(file.begin(), file.end()));
}

TEST_F(GameFileTest, AnExistingFileOfThatNameIsKept) {
  const std::string mine = "my own map";
  // Returns true only when something was created, so this also shows that no earlier file is in
  // the way.
  ASSERT_TRUE(std::filesystem::create_directories(Prefs("games")));
  FILE* f = fopen(Prefs("games/X.gm2").c_str(), "wb");
  ASSERT_TRUE(f);
  fwrite(mine.data(), 1, mine.size(), f);
  fclose(f);
  gGameSetup.fileKind = 1;
  const std::vector<u8> file = MakeFile("X", 40000);
  FeedAll(kHost, MessagePackets(NET_FILE, FilePayload(file, 1), ++id_));
  EXPECT_EQ(ReadPrefs("games/X.gm2"), mine);
  char stem[32];
  // The received file takes a second name, made of the title, a tilde and its checksum as eight
  // hex digits, while the player's own file stays unchanged.
  snprintf(stem, sizeof stem, "games/X~%08x.gm2", static_cast<u32>(gGameSetup.checksum));
  EXPECT_EQ(ReadPrefs(stem), std::string(file.begin(), file.end()));
}

TEST_F(GameFileTest, BadFilesWriteNothingAndTheProgramGoesOn) {
  struct Case {
    const char* what;
    std::function<std::vector<u8>()> make;
    i32 sender;
  };
  const std::vector<u8> good = MakeFile("Fine", 36000);
  const i32 goodChecksum = gGameSetup.checksum;
  // Two of the eleven rows are good files with awkward titles, which are written under a cleaned
  // name. One is refused for its sender and eight for their contents, which gives the counts at
  // the end. The "another checksum" row flips a bit without updating the header, so the header
  // still matches the setup and the contents do not.
  const Case cases[] = {
      {"../../evil", [&] { return FilePayload(MakeFile("../../evil", 36000), 0); }, kHost},
      {"a/b", [&] { return FilePayload(MakeFile("a/b", 36000), 0); }, kHost},
      {"an unended title", [&] { return FilePayload(MakeFile(std::string(31, 't').c_str(), 36000), 0); }, kHost},
      {"a stream longer than stated", [&] { return FilePayload(good, 0, -1); }, kHost},
      {"a stream shorter than stated", [&] { return FilePayload(good, 0, 1); }, kHost},
      {"a bad checksum", [&] { auto p = FilePayload(good, 0); p[8] ^= 1; return p; }, kHost},
      {"a file from a non-host", [&] { return FilePayload(good, 0); }, kOther},
      {"another checksum", [&] { auto f = good; f[36000 - 5] ^= 1; return FilePayload(f, 0); }, kHost},
      {"another kind", [&] { return FilePayload(good, 1); }, kHost},
      {"a header of another checksum",
       [&] {
         // MakeFile points the setup at the new file, so the wanted checksum has to be put back
         // afterwards. The payload is then consistent in itself and fails only against the setup.
         auto p = FilePayload(MakeFile("Other", 36000, 9), 0);
         gGameSetup.checksum = goodChecksum;
         return p;
       },
       kHost},
      {"a stated size over 64 MiB", [&] { auto p = FilePayload(good, 0); StoreLe32(&p[0], (64u << 20) + 1); return p; }, kHost},
  };
  for (const Case& c : cases) {
    gGameSetup.checksum = goodChecksum;  // the files made by a case choose themselves
    const std::vector<u8> payload = c.make();
    FeedAll(c.sender, MessagePackets(NET_FILE, payload, ++id_));
  }
  std::vector<std::string> written;
  // Searches the whole temporary home, not just the preference directory, so a file that climbed
  // out through "../" within it would be listed too.
  for (const auto& e : std::filesystem::recursive_directory_iterator(home_.path()))
    if (e.is_regular_file()) written.push_back(std::filesystem::relative(e.path(), tarn_prefsdir()).string());
  // Directory iteration has no fixed order. After sorting, "_" comes before "a", as in the
  // expected list.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"maps/______evil.mp2", "maps/a_b.mp2"}));
  EXPECT_EQ(gRefusedGameFiles, 8);
  EXPECT_EQ(gRefusedMessageSenders, 1);
}

TEST_F(GameFileTest, AFileAfterTheStartIsAcknowledgedAndDropped) {
  gGameStarted = 1;
  const std::vector<u8> file = MakeFile("Late", 36000);
  FeedAll(kHost, MessagePackets(NET_FILE, FilePayload(file, 0), ++id_));
  // Acknowledged although it is not saved, so the host stops sending it.
  EXPECT_EQ(AcksTo(kHost, id_), 1);
  EXPECT_FALSE(std::filesystem::exists(Prefs("maps/Late.mp2")));
}

}  // namespace
