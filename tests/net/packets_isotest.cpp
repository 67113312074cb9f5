// The packet layer over a recording transport (a test kind in a free slot):
// the packet bytes, the receiver's three checks, simulated loss, latency and
// bandwidth on the fake clock, and the statistics strip.
#include <cstring>

#include "byte_order.h"
#include "engine/random.h"
#include "gui/window_manager.h"
#include "net/packets.h"
#include "net/session.h"
#include "net/transport.h"
#include "net_fixture.h"
#include "support/session_table.h"
#include "world/world_pools.h"

namespace {

const i32 kTestKind = 6;

struct Sent {
  i32 destination;
  std::vector<u8> bytes;
  u32 at;
};
// Global because the transport's send callback carries no pointer to the test; SetUp empties it.
std::vector<Sent> gSent;

// Copies the bytes, since the sender's buffer need not outlive the call, and stamps them with the
// fake clock so that the pacing tests can compare departure times.
void RecordSend(i32 destination, const void* bytes, i32 length) {
  const u8* b = static_cast<const u8*>(bytes);
  gSent.push_back({destination, std::vector<u8>(b, b + length), FakePlatform::current->now});
}
const NetTransport kRecording = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, RecordSend, nullptr, nullptr};


class PacketTest : public NetTest {
 protected:
  // The base SetUp has to come first: it empties the session and the fakes, and would otherwise
  // wipe the players added here. The pools must exist before a simulated delay can queue a packet.
  void SetUp() override {
    NetTest::SetUp();
    ASSERT_EQ(RegisterNetTransport(kTestKind, &kRecording), 1);
    gSessionState.transportKind = kTestKind;
    gSent.clear();
    CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    SetTestSessionPlayers({MakeTestSessionPlayer(1, Ip("10.77.0.1")), MakeTestSessionPlayer(2, Ip("10.77.0.2")),
                           MakeTestSessionPlayer(3, Ip("10.77.0.3"))});
  }
  // Destroying the pools also drops packets a test left waiting. The screen lock is reset because
  // the statistics test leaves it at 2, and the next test would start with it held.
  void TearDown() override {
    DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    UnregisterNetTransport(kTestKind);
    gScreenUpdateLock = 0;
    NetTest::TearDown();
  }
  // Sends a payload of the pattern 1, 8, 15, 22 and so on, as message 300, fragment 2. With the
  // 8-byte header the default length makes a 12-byte packet.
  void Send(i32 length = 4) {
    std::vector<u8> payload(static_cast<size_t>(length));
    for (i32 i = 0; i < length; ++i) payload[static_cast<size_t>(i)] = static_cast<u8>(i * 7 + 1);
    SendPacket(NET_ALL_PLAYERS, payload.data(), length, 300, 2);
  }
  static size_t Hoses() {
    size_t n = 0;
    // rfind with start position 0 can match only at the beginning of the line, so this counts
    // lines by prefix and ignores the numbers after it.
    for (const auto& line : netfakes::logLines) n += line.rfind("Intentional packet hose", 0) == 0;
    return n;
  }
};

TEST_F(PacketTest, APacketIsItsHeaderWithTheChecksumThenThePayload) {
  const u8 payload[] = {0x0a, 0x00, 0x01, 0x00};
  SendPacket(2, payload, 4, 1, 0);
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].destination, 2);
  // Checksum32 of 04 00 00 00 01 00 00 00 0a 00 01 00 by hand: a runs 0x80004, 0x100008, 0x200010,
  // 0x400020, 0x820041, 0x1040082, 0x2080108, 0x4100218, 0x834044a, 0x106808b4, 0x20d211a9,
  // 0x41a423d2; s = 16, so a = 0x41a423d2 + 0 + 0x100000 + 16 = 0x41b423e2, and the sum is
  // a + (a >> 16) = 0x41b46596: the packet keeps 0x6596.
  EXPECT_EQ(gSent[0].bytes, (std::vector<u8>{0x04, 0x00, 0x96, 0x65, 0x01, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x01, 0x00}));
  EXPECT_EQ(gNetStatistics.packetsSent, 1u);
  // 8 header bytes and 4 payload bytes make 12. The raw count is the same here, with nothing added
  // for this transport.
  EXPECT_EQ(gNetStatistics.packetBytesSent, 12u);
  EXPECT_EQ(gNetStatistics.rawBytesSent, 12u);
}

TEST_F(PacketTest, OnlyPlayersOfTheSessionAreSentToAndStamped) {
  platform.now = 5000;
  const u8 payload[] = {1};
  SendPacket(9, payload, 1, 1, 0);  // not in the session
  // A destination outside the session is refused before it is counted, so neither the transport
  // nor the statistics see it.
  EXPECT_TRUE(gSent.empty());
  EXPECT_EQ(gNetStatistics.packetsSent, 0u);
  SendPacket(2, payload, 1, 1, 0);
  EXPECT_EQ(FindSessionPlayer(2)->lastSentTick, 5000);
  EXPECT_EQ(FindSessionPlayer(1)->lastSentTick, 0);
  platform.now = 6000;
  SendPacket(NET_ALL_PLAYERS, payload, 1, 1, 0);
  for (i32 id : {1, 2, 3}) EXPECT_EQ(FindSessionPlayer(id)->lastSentTick, 6000) << id;
  // A payload longer than a fragment is never a packet.
  std::vector<u8> big(248, 0);
  SendPacket(2, big.data(), 248, 1, 0);
  // Still two: the packet to player 2 and the one to all players, which reaches the transport as a
  // single send. The 248-byte payload is one byte over the limit of 247 and adds nothing.
  EXPECT_EQ(gSent.size(), 2u);
}

// The expected lines fix the order of the checks: first at least 8 bytes, then the received size
// against the length byte plus 8, then the checksum. The good packet has 3 payload bytes, so it is
// 11 bytes long. A wrong length is reported as such even though the checksum would fail as well.
TEST_F(PacketTest, TheReceiverChecksLengthsAndChecksum) {
  const std::vector<u8> good = GoodPacket({0x10, 0x20, 0x30}, 0x1234, 3);
  const u16 storedSum = LoadLe16(good.data() + 2);
  auto flipped = [&](size_t at, u8 bit) {
    auto p = good;
    p[at] ^= bit;
    return p;
  };
  // Takes its own copy and clears the checksum field before summing, as the sender did. For a
  // packet whose checksum field alone was flipped, this gives back the original sum.
  auto computed = [](std::vector<u8> p) {
    StoreLe16(p.data() + 2, 0);
    return static_cast<u16>(Checksum32(p.data(), static_cast<i32>(p.size())));
  };
  auto sumLine = [&](const std::vector<u8>& p) {
    char line[96];
    snprintf(line, sizeof line, "Checksum is invalid (should be 0x%x, but is 0x%x)\n", computed(p), LoadLe16(p.data() + 2));
    return std::string(line);
  };
  std::vector<u8> longer = good;
  longer.push_back(0);
  // Flipping bits of the length byte 3 changes the size it promises: 3 ^ 1 is 2, which promises 10
  // bytes, and 3 ^ 7 is 4, which promises 12. The flips from byte 1 onwards keep the size right
  // and so reach the checksum.
  const struct {
    const char* why;
    std::vector<u8> packet;
    std::string line;  // "" for a good packet
  } cases[] = {
      {"7 bytes", std::vector<u8>(good.begin(), good.begin() + 7), "Datasize is invalid (should be a < b): 7, 8\n"},
      {"one byte short", std::vector<u8>(good.begin(), good.end() - 1), "Datasize is invalid (should be a = b): 10, 11\n"},
      {"one byte long", longer, "Datasize is invalid (should be a = b): 12, 11\n"},
      {"length byte one less", flipped(0, 0x01), "Datasize is invalid (should be a = b): 11, 10\n"},
      {"length byte one more", flipped(0, 0x07), "Datasize is invalid (should be a = b): 11, 12\n"},
      {"reserved field", flipped(1, 0x80), sumLine(flipped(1, 0x80))},
      {"checksum field", flipped(2, 0x04), sumLine(flipped(2, 0x04))},
      {"message id", flipped(5, 0x01), sumLine(flipped(5, 0x01))},
      {"fragment index", flipped(6, 0x10), sumLine(flipped(6, 0x10))},
      {"payload", flipped(9, 0x02), sumLine(flipped(9, 0x02))},
      {"good", good, ""},
  };
  // Running totals over the whole table: the lists are cleared for each case, but the statistics
  // are not. Refused packets count as received too, in both number and bytes.
  u32 bad = 0, bytes = 0, packets = 0;
  for (const auto& c : cases) {
    netfakes::logLines.clear();
    netfakes::reassembled.clear();
    testing::internal::CaptureStdout();
    ReceivePacket(2, Ip("10.77.0.2"), c.packet.data(), static_cast<i32>(c.packet.size()));
    const std::string out = testing::internal::GetCapturedStdout();
    ++packets;
    bytes += static_cast<u32>(c.packet.size());
    if (c.line.empty()) {
      EXPECT_EQ(out, "") << c.why;
      EXPECT_TRUE(netfakes::logLines.empty()) << c.why;
      ASSERT_EQ(netfakes::reassembled.size(), 1u) << c.why;
      EXPECT_EQ(netfakes::reassembled[0].bytes, good);
      EXPECT_EQ(netfakes::reassembled[0].sender, 2);
    } else {
      EXPECT_EQ(out, c.line + "Bad packet...\n") << c.why;
      // The number in the log is the count of bad packets before this one, so the first logs 0.
      // That is why bad is raised only after this check.
      EXPECT_EQ(netfakes::logLines, std::vector<std::string>{"Bad Packet " + std::to_string(bad)}) << c.why;
      EXPECT_TRUE(netfakes::reassembled.empty()) << c.why;
      ++bad;
    }
    EXPECT_EQ(gNetStatistics.badPacketsReceived, bad) << c.why;
    EXPECT_EQ(gNetStatistics.packetsReceived, packets) << c.why;
    EXPECT_EQ(gNetStatistics.packetBytesReceived, bytes) << c.why;
  }
  EXPECT_EQ(storedSum, computed(good));
}

TEST_F(PacketTest, HearingAPlayerKeepsADeadlinePushedAhead) {
  const auto packet = GoodPacket({1}, 1, 0);
  platform.now = 10000;
  // The tick heard only moves forward: player 1 keeps 55000 although the clock reads 10000, while
  // player 2 goes from 2000 to 10000. Overwriting it with the clock would throw away the extra
  // time given to player 1.
  FindSessionPlayer(1)->lastHeardTick = 55000;  // pushed ahead by the game's start
  FindSessionPlayer(2)->lastHeardTick = 2000;
  ReceivePacket(1, Ip("10.77.0.1"), packet.data(), 9);
  ReceivePacket(2, Ip("10.77.0.2"), packet.data(), 9);
  // A sender of -1 matches no player, so no tick is updated, yet the packet still goes on to
  // reassembly with that sender.
  ReceivePacket(-1, Ip("10.77.0.9"), packet.data(), 9);
  EXPECT_EQ(FindSessionPlayer(1)->lastHeardTick, 55000);
  EXPECT_EQ(FindSessionPlayer(2)->lastHeardTick, 10000);
  ASSERT_EQ(netfakes::reassembled.size(), 3u);
  EXPECT_EQ(netfakes::reassembled[2].sender, -1);
}

// --- Simulated loss --------------------------------------------------------------------

TEST_F(PacketTest, LossAtFiftyPercentDropsCorruptsOrTruncatesByTheSecondDraw) {
  prefs.netTest544 = 6;
  const i32 length = 4, size = 12;
  // e 500 is no hit (50 is not above 50.0); e 499 is.
  netfakes::draws = {500};
  Send(length);
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(Hoses(), 0u);
  // The values of f sit on the edges of the bands: 0 to 49 drops the packet, 50 to 74 overwrites a
  // byte, 75 to 100 cuts the end off. A corrupting hit then draws a position and a new value, a
  // truncating one the number of bytes to cut. So {50, {0, 0xEE}} replaces the length byte 4 with
  // 0xEE, and {75, {1}} leaves 11 of 12 bytes.
  const struct {
    i32 f;
    std::vector<i32> more;  // the draws after f
    const char* outcome;
  } cases[] = {
      {0, {}, "dropped"},        {49, {}, "dropped"},       {50, {0, 0xEE}, "corrupt"}, {74, {10, 0x00}, "corrupt"},
      {75, {1}, "truncated"},    {100, {length + 6}, "truncated"},
  };
  u32 badSent = 0;
  for (const auto& c : cases) {
    gSent.clear();
    netfakes::logLines.clear();
    netfakes::ranges.clear();
    // 499 forces the hit. The draws must be used up exactly and the recorded ranges must match in
    // order, so an added, missing or reordered draw in the sender fails the case.
    netfakes::draws = {499, c.f};
    netfakes::draws.insert(netfakes::draws.end(), c.more.begin(), c.more.end());
    Send(length);
    EXPECT_TRUE(netfakes::draws.empty()) << c.f;
    EXPECT_EQ(netfakes::logLines, std::vector<std::string>{"Intentional packet hose " + std::to_string(c.f) + " 12"});
    std::vector<std::pair<i32, i32>> ranges = {{0, 1000}, {0, 100}};
    const std::string outcome = c.outcome;
    if (outcome == "dropped") {
      EXPECT_TRUE(gSent.empty()) << c.f;
    } else {
      ASSERT_EQ(gSent.size(), 1u) << c.f;
      // Corrupted and truncated packets count as bad ones sent; dropped packets do not, as they
      // never reach the transport.
      ++badSent;
      const std::vector<u8>& got = gSent[0].bytes;
      if (outcome == "corrupt") {
        ranges.push_back({0, length + 6});
        ranges.push_back({0, 255});
        ASSERT_EQ(got.size(), static_cast<size_t>(size));
        EXPECT_EQ(got[static_cast<size_t>(c.more[0])], c.more[1]) << c.f;
      } else {
        ranges.push_back({1, length + 6});
        EXPECT_EQ(got.size(), static_cast<size_t>(size - c.more[0])) << c.f;
      }
      // Either way the receiver refuses it.
      testing::internal::CaptureStdout();
      ReceivePacket(1, Ip("10.77.0.1"), got.data(), static_cast<i32>(got.size()));
      EXPECT_NE(testing::internal::GetCapturedStdout().find("Bad packet...\n"), std::string::npos) << c.f;
    }
    EXPECT_EQ(netfakes::ranges, ranges) << c.f;
    EXPECT_EQ(gNetStatistics.badPacketsSent, badSent) << c.f;
  }
  EXPECT_EQ(gNetStatistics.badPacketsReceived, badSent);
}

TEST_F(PacketTest, LossAtOneTenthPercentHitsAboutOneTenthOfAPercent) {
  // A draw has 1001 possible values, 0 to 1000. At 0.1 percent only the value 0 hits, so 100000
  // sends give about 100 hits with a standard deviation near 10, and 60 to 140 is about four
  // deviations either way. At 50 percent the values 0 to 499 hit, about 49950 times.
  const struct {
    i32 row;
    size_t low, high;  // hits of 100000, around row percent x 1000 (one draw in 1001 per tenth)
  } cases[] = {{1, 60, 140}, {2, 880, 1120}, {6, 49000, 51000}};
  for (const auto& c : cases) {
    prefs.netTest544 = c.row;
    // Hoses counts over the whole log, so hits from the previous row must go first.
    netfakes::logLines.clear();
    for (int i = 0; i < 100000; ++i) Send(1);
    EXPECT_GE(Hoses(), c.low) << "row " << c.row;
    EXPECT_LE(Hoses(), c.high) << "row " << c.row;
  }
}

// --- Latency and bandwidth ---------------------------------------------------------------

TEST_F(PacketTest, WithoutSimulationEveryPacketLeavesAtOnce) {
  Send();
  Send();
  EXPECT_EQ(gSent.size(), 2u);
  EXPECT_EQ(gDelayedPacketPool->GetCount(), 0);
  // With the simulation options at zero no random range is even asked for, so sending leaves the
  // script and the generator untouched.
  EXPECT_TRUE(netfakes::ranges.empty());
}

TEST_F(PacketTest, LatencyHoldsEachPacketHalfToOneAndAHalfTimesTheTable) {
  prefs.netTest540 = 3;  // 700 ms
  const u32 start = platform.now;
  // The draws are percentages of the table's delay: 50, 150 and 100 percent of 700 ms give 350,
  // 1050 and 700 ms.
  netfakes::draws = {50, 150, 100};
  Send();
  Send();
  Send();
  EXPECT_TRUE(gSent.empty());
  ASSERT_EQ(gDelayedPacketPool->GetCount(), 3);
  EXPECT_EQ(GetDelayedPacketByIndex(0)->due, static_cast<i32>(start + 350));
  EXPECT_EQ(GetDelayedPacketByIndex(1)->due, static_cast<i32>(start + 1050));
  EXPECT_EQ(GetDelayedPacketByIndex(2)->due, static_cast<i32>(start + 700));

  platform.now = start + 349;
  SendDelayedPackets();
  EXPECT_TRUE(gSent.empty());
  // At 700 ms the first packet (350) and the third (700) are due. The second (1050) sits between
  // them in the queue and must not hold the third back; once they are gone it moves to index 0.
  platform.now = start + 700;
  SendDelayedPackets();
  ASSERT_EQ(gSent.size(), 2u);  // due ones go, in order; the one due later waits
  // The packet was due at 350 but carries the time of the poll, because held packets leave only
  // when SendDelayedPackets runs.
  EXPECT_EQ(gSent[0].at, start + 700);
  EXPECT_EQ(gDelayedPacketPool->GetCount(), 1);
  EXPECT_EQ(GetDelayedPacketByIndex(0)->due, static_cast<i32>(start + 1050));

  // Unscripted: every due time in 50..150 % of the table's 700 ms.
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  // The script is used up, so these draws come from the seeded generator. The rebuilt pools no
  // longer hold the packet due at 1050, which was measured from an earlier clock and would distort
  // the extremes.
  for (int i = 0; i < 500; ++i) Send();
  i32 lowest = 1 << 30, highest = 0;
  for (int n = 0; n < gDelayedPacketPool->GetCount(); ++n) {
    const i32 held = GetDelayedPacketByIndex(n)->due - static_cast<i32>(platform.now);
    lowest = std::min(lowest, held);
    highest = std::max(highest, held);
  }
  EXPECT_GE(lowest, 350);
  EXPECT_LE(highest, 1050);
  // 500 draws over 101 percentages come close to both ends, so a lowest hold of 450 ms or more
  // would mean that the range had been narrowed.
  EXPECT_LT(lowest, 450);    // the spread is used
  EXPECT_GT(highest, 950);
}

TEST_F(PacketTest, HeldPacketsOwnTheirCopies) {
  prefs.netTest540 = 1;
  netfakes::draws = {100};
  std::vector<u8> payload = {9, 8, 7};
  SendPacket(1, payload.data(), 3, 5, 0);
  // Overwriting the caller's buffer while the packet waits shows that the queue holds its own
  // copy; a stored pointer would send zeros.
  payload.assign(3, 0);
  platform.Advance(100);
  SendDelayedPackets();
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].bytes, GoodPacket({9, 8, 7}, 5, 0));
  EXPECT_EQ(gSent[0].destination, 1);
}

TEST_F(PacketTest, ABandwidthLimitPacesPacketsWhilePollsKeepReturning) {
  // 255 bytes at 1500 a second take 255 * 1000 / 1500 = 170 ms. The 255 are NET_FRAGMENT_SIZE, 247
  // bytes of payload, and the header.
  prefs.netTest560 = 4;  // 1500 bytes a second: a 255-byte packet closes the gate for 170 ms
  const u32 start = platform.now;
  for (int i = 0; i < 3; ++i) Send(NET_FRAGMENT_SIZE);
  // Through the queue, due at once: the first leaves, the others meet the closed gate.
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gDelayedPacketPool->GetCount(), 2);
  for (u32 t : {0u, 100u, 169u}) {
    platform.now = start + t;
    SendDelayedPackets();  // returns without waiting on the fake clock
    EXPECT_EQ(gSent.size(), 1u) << t;
  }
  // Both waiting packets are due, but the one that leaves closes the gate again for 170 ms, until
  // 340. One poll therefore sends one packet here, however many are due.
  platform.now = start + 170;
  SendDelayedPackets();
  ASSERT_EQ(gSent.size(), 2u);
  platform.now = start + 339;
  SendDelayedPackets();
  EXPECT_EQ(gSent.size(), 2u);
  platform.now = start + 340;
  SendDelayedPackets();
  ASSERT_EQ(gSent.size(), 3u);
  EXPECT_EQ(gSent[1].at - gSent[0].at, 170u);
  EXPECT_EQ(gSent[2].at - gSent[1].at, 170u);
  EXPECT_EQ(gDelayedPacketPool->GetCount(), 0);
}

TEST_F(PacketTest, ClosingTheBuffersDropsHeldPacketsWithTheirCopies) {
  prefs.netTest540 = 5;
  // The clock stands still, so none of the 20 comes due. Destroying the pools must discard them,
  // and the empty gSent at the end shows that they are not sent on the way out.
  for (int i = 0; i < 20; ++i) Send(100);
  EXPECT_EQ(gDelayedPacketPool->GetCount(), 20);
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);  // the leak check sees every copy freed
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  EXPECT_TRUE(gSent.empty());
}

// --- Statistics ----------------------------------------------------------------------------

TEST_F(PacketTest, StatisticsShowOnlyWithTheOptionAndAtMostTwiceASecond) {
  prefs.networkOption76 = 0;
  Send();
  EXPECT_TRUE(netfakes::debugTexts.empty());
  prefs.networkOption76 = 1;
  // Starting from 2 tells clearing the lock from lowering it by one: the recorded value during the
  // drawing must be 0, and the old 2 has to come back afterwards.
  gScreenUpdateLock = 2;
  const u32 start = platform.now;
  // The times straddle the half-second limit: 499 is too early and exactly 500 is enough. The
  // interval then runs from the last display, so 999 is again 1 ms short and 1001 comes only 1 ms
  // after the one at 1000.
  const u32 times[] = {0, 100, 499, 500, 999, 1000, 1001};
  for (u32 t : times) {
    platform.now = start + t;
    Send();
  }
  EXPECT_EQ(netfakes::debugTexts.size(), 3u);  // at 0, 500 and 1000
  EXPECT_EQ(netfakes::updateLocks, (std::vector<i32>{0, 0, 0}));  // drawn through the held lock
  EXPECT_EQ(gScreenUpdateLock, 2);
  EXPECT_EQ(gNetLastPollTick, static_cast<i32>(start + 1000));
}

TEST_F(PacketTest, TheStatisticsTextAndTheRates) {
  InitMessageLayer();
  const u32 start = platform.now;
  gNetStatistics.messagesSent = 3;
  // 92 payload bytes and 8 of header make 100, so ten sends are 1000 bytes. Over the 2000 ms set
  // below that is a rate of 500 a second.
  for (int i = 0; i < 10; ++i) Send(92);  // 100 bytes each
  gNetStatistics.badPacketsSent = 2;
  gNetStatistics.messagesReceived = 1234567;
  platform.now = start + 2000;
  UpdateNetRates();
  EXPECT_FLOAT_EQ(gNetStatistics.packetSentRate, 500.0f);
  EXPECT_FLOAT_EQ(gNetStatistics.packetReceivedRate, 0.0f);
  // Computing the rates empties the interval counter, so the next rate covers only what is sent
  // from then on; the totals shown in the text stay.
  EXPECT_EQ(gNetStatistics.intervalPacketBytesSent, 0u);
  prefs.networkOption76 = 1;
  ShowNetStatistics();
  ASSERT_EQ(netfakes::debugTexts.size(), 1u);
  EXPECT_EQ(netfakes::debugTexts[0],
            "[n1][hjr]Messages Sent:3\nPackets Sent:10\nIntentional Bad Packets Sent:2\nPacket Bytes Sent:1,000\n"
            "Raw Bytes Sent:1,000\n\nMessages Rcvd:1,234,567\nPackets Rcvd:0\nBad Packets Rcvd:0\n"
            "Packet Bytes Rcvd:0\nRaw Bytes Rcvd:0\n\nPacket BPS:500\nRaw BPS:500");
}

TEST_F(PacketTest, TheMessageLayerPoolsComeAndGoWithTheirCopies) {
  InitMessageLayer();
  ASSERT_NE(gKeptMessagePool, nullptr);
  EXPECT_EQ(gKeptMessagePool->GetRecordSize(), static_cast<i32>(sizeof(KeptMessage)));
  EXPECT_EQ(gReceivedMessagePool->GetRecordSize(), static_cast<i32>(sizeof(ReceivedMessage)));
  EXPECT_EQ(gStoredFragmentPool->GetGrowthStep(), 50u);
  // The two limits differ by the header: 247 + 8 = 255.
  EXPECT_EQ(gNetStatistics.packetLimit, 255);
  EXPECT_EQ(gNetStatistics.fragmentSize, 247);
  KeptMessage kept = {};
  // These blocks come from malloc because FreeMessageLayer has to free what the records point to,
  // not just the pools. The test gives up ownership by adding the records and must not free the
  // blocks itself.
  kept.message = static_cast<u8*>(malloc(40));
  kept.fragmentFlags = static_cast<u8*>(malloc(2));
  gKeptMessagePool->Add(&kept);
  StoredFragment fragment = {};
  fragment.packet = static_cast<u8*>(malloc(255));
  gStoredFragmentPool->Add(&fragment);
  // The fixture's TearDown calls this again with the pools already null, so a second call has to
  // be harmless.
  FreeMessageLayer();  // the leak check sees the copies freed
  EXPECT_EQ(gKeptMessagePool, nullptr);
  EXPECT_EQ(gStoredFragmentPool, nullptr);
  EXPECT_EQ(gReceivedMessagePool, nullptr);
}

}  // namespace
