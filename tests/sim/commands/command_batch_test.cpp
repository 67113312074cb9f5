// Lockstep batches: the whole-message check, applying in sequence, parking
// and its bounds, and the host's grants on the fake tick clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "byte_order.h"
#include "command_fakes.h"
#include "engine/frame_pacing.h"
#include "net/session.h"
#include "sim/command_batch.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"
#include "small_world.h"
#include "support/fake_platform.h"
#include "world/world_pools.h"

namespace {

struct Entry {
  u8 type;
  std::vector<u8> payload;  // the command without its header
};

std::vector<u8> Batch(i32 sequence, i32 executeAt, i32 grant, const std::vector<Entry>& entries = {}) {
  std::vector<u8> b(12);
  StoreLe32(&b[0], static_cast<u32>(sequence));
  StoreLe32(&b[4], static_cast<u32>(executeAt));
  StoreLe32(&b[8], static_cast<u32>(grant));
  for (const Entry& e : entries) {
    b.push_back(e.type);
    const size_t length = e.payload.size() + 3;
    b.push_back(static_cast<u8>(length));
    b.push_back(static_cast<u8>(length >> 8));
    b.insert(b.end(), e.payload.begin(), e.payload.end());
  }
  return b;
}
Entry Sell(u8 train) { return {CMD_SELL_TRAIN, {train, 0}}; }

void Receive(const std::vector<u8>& b) { ReceiveCommandBatch(static_cast<i32>(b.size()), b.data()); }

class Batches : public ::testing::Test {
 protected:
  void SetUp() override {
    cmdfakes::Reset();
    BuildSmallWorld({.players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    gGameState.Minute = 100000;
    gGameState.Speed = 3;
    gGameStarted = 1;
  }
  void TearDown() override {
    DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
    cmdfakes::Reset();
  }
  i32 Scheduled() const { return gScheduledCommandPool->GetCount(); }
};

TEST_F(Batches, EveryMalformedBatchIsRefusedWholeWithNothingScheduled) {
  std::vector<u8> truncated = Batch(1, 5, 6, {Sell(1)});
  truncated.pop_back();
  std::vector<u8> lyingLength = Batch(1, 5, 6, {Sell(1)});
  lyingLength[13] = 200;  // entry longer than the bytes left
  std::vector<u8> shortEntry = Batch(1, 5, 6, {Sell(1)});
  shortEntry[13] = 2;
  std::vector<u8> tornHeader = Batch(1, 5, 6, {Sell(1)});
  tornHeader.push_back(CMD_SELL_TRAIN);
  tornHeader.push_back(5);  // two bytes of an entry header
  const struct {
    const char* what;
    std::vector<u8> bytes;
  } cases[] = {
      {"fewer than 12 bytes", std::vector<u8>(11, 0)},
      {"empty", {}},
      {"sequence 0", Batch(0, 5, 6)},
      {"negative sequence", Batch(-3, 5, 6)},
      {"entry past the end", lyingLength},
      {"entry cut short", truncated},
      {"entry length below 3", shortEntry},
      {"entry header cut short", tornHeader},
      {"unknown type 0", Batch(1, 5, 6, {{0, {1, 2, 3, 4, 5, 6}}})},
      {"unknown type 48", Batch(1, 5, 6, {{48, {1, 2, 3, 4, 5, 6}}})},
      {"length + 9 is not the type's size", Batch(1, 5, 6, {{CMD_SELL_TRAIN, {1, 0, 0}}})},
      {"a good entry, then a bad one", Batch(1, 5, 6, {Sell(1), {CMD_SET_SPEED, {1}}})},
  };
  i32 refused = 0;
  for (const auto& c : cases) {
    Receive(c.bytes);
    EXPECT_EQ(gRefusedBatches, ++refused) << c.what;
    EXPECT_EQ(Scheduled(), 0) << c.what;
    EXPECT_EQ(gParkedBatchPool->GetCount(), 0) << c.what;
    EXPECT_EQ(gGrantedMinute, 0) << c.what;
    EXPECT_EQ(gForceStep, 0) << c.what;
  }
  // Nothing was recorded: batch 1 is still due.
  Receive(Batch(1, 5, 6, {Sell(1), Sell(2)}));
  EXPECT_EQ(Scheduled(), 2);
  EXPECT_EQ(gGrantedMinute, 6);
}

TEST_F(Batches, BatchesThreeOneTwoApplyInOrder) {
  Receive(Batch(3, 300, 3000, {Sell(3)}));
  EXPECT_EQ(Scheduled(), 0);
  EXPECT_EQ(gParkedBatchPool->GetCount(), 1);
  Receive(Batch(1, 100, 1000, {Sell(1)}));
  EXPECT_EQ(gGrantedMinute, 1000);
  Receive(Batch(2, 200, 2000, {Sell(2)}));
  EXPECT_EQ(gGrantedMinute, 3000);
  EXPECT_EQ(gParkedBatchPool->GetCount(), 0);
  std::vector<std::pair<u8, i32>> order;
  for (i32 n = 0; n < Scheduled(); ++n) {
    const u8* c = GetScheduledCommandByIndex(n)->command;
    order.push_back({c[12], LoadLeI32(c + 8)});
  }
  EXPECT_EQ(order, (std::vector<std::pair<u8, i32>>{{1, 100}, {2, 200}, {3, 300}}));
}

TEST_F(Batches, TheGrantFollowsTheLongestAppliedPrefixOverRandomOrders) {
  std::mt19937 random(38);
  for (int round = 0; round < 20; ++round) {
    cmdfakes::Reset();
    gGameStarted = 1;
    DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    std::vector<i32> order;
    for (i32 s = 1; s <= 200; ++s)
      if (random() % 8 != 0 || s < 3) order.push_back(s);  // gaps
    std::shuffle(order.begin(), order.end(), random);
    // The model: applied prefix and the parked set; one too far ahead of the
    // prefix is not parked.
    i32 prefix = 0;
    std::set<i32> parked;
    for (i32 s : order) {
      Receive(Batch(s, s, 1000 + s));
      if (s == prefix + 1) {
        prefix = s;
        while (parked.erase(prefix + 1)) ++prefix;
      } else if (s - prefix <= MAX_BATCHES_AHEAD) {
        parked.insert(s);
      }
      ASSERT_EQ(gGrantedMinute, prefix ? 1000 + prefix : 0) << "round " << round << " after " << s;
      ASSERT_EQ(gParkedBatchPool->GetCount(), static_cast<i32>(parked.size()));
    }
  }
}

// Only the batch after the last one applied is due: on a fresh machine batch
// 1, after an admission the one after the host's number then, after a change
// of host the new host's batch 1.
TEST_F(Batches, OnlyTheBatchAfterTheLastAppliedIsDue) {
  const auto due = [](i32 sequence) { return IsBatchDue(Batch(sequence, 0, 0).data()); };
  EXPECT_EQ(due(1), 1);
  EXPECT_EQ(due(2), 0);
  RecordBatchSequence(41);  // admitted: the host had sent 41 batches
  EXPECT_EQ(due(1), 0);
  EXPECT_EQ(due(41), 0);
  EXPECT_EQ(due(42), 1);
  Receive(Batch(42, 0, 0));
  EXPECT_EQ(due(42), 0);
  EXPECT_EQ(due(43), 1);
  TakeNewHostsBatches(0);
  EXPECT_EQ(due(1), 1);
  EXPECT_EQ(due(43), 0);
  RecordBatchSequence(7);
  ResetBatchSequences();
  EXPECT_EQ(due(1), 1);
}

// A batch at or below the last one applied, a second copy or a forgery, is
// dropped: batch 1 forged into a running game runs nothing.
TEST_F(Batches, ABatchAtOrBelowTheLastAppliedIsDropped) {
  for (i32 s = 1; s <= 3; ++s) Receive(Batch(s, 10 * s, 1000 + s, {Sell(static_cast<u8>(s))}));
  ASSERT_EQ(Scheduled(), 3);
  for (i32 s : {3, 2, 1}) Receive(Batch(s, 0, 0, {Sell(9)}));
  EXPECT_EQ(Scheduled(), 3);
  EXPECT_EQ(gParkedBatchPool->GetCount(), 0);
  EXPECT_EQ(gDroppedBatches, 3);
  EXPECT_EQ(gGrantedMinute, 1003);
  Receive(Batch(4, 40, 1004, {Sell(4)}));
  EXPECT_EQ(Scheduled(), 4);
  EXPECT_EQ(gGrantedMinute, 1004);
}

TEST_F(Batches, ANewHostsBatchesRunAndTheFormerHostsParkedOnesNever) {
  // The former host's batch 2 was lost and it died: 3 waits for it.
  Receive(Batch(1, 100, 1000, {Sell(1)}));
  Receive(Batch(3, 300, 3000, {Sell(3)}));
  ASSERT_EQ(gParkedBatchPool->GetCount(), 1);
  gBatchSequence = 9;  // a number this client sent while it hosted before
  TakeNewHostsBatches(0);
  EXPECT_EQ(gParkedBatchPool->GetCount(), 0);
  EXPECT_EQ(gBatchSequence, 9) << "only a machine that hosts now numbers afresh";
  // The new host counts from 1; its batch 2 does not bring back the old 3.
  for (i32 s = 1; s <= 3; ++s) Receive(Batch(s, 1000 + s, 1100 + s));
  EXPECT_EQ(gGrantedMinute, 1103);
  EXPECT_EQ(Scheduled(), 1) << "the former host's applied batch only";
  TakeNewHostsBatches(1);
  EXPECT_EQ(gBatchSequence, 0);
}

// Batches far ahead of the last applied (no host sends so many unanswered)
// are not parked, so a hundred forged ones leave the room to the real ones.
TEST_F(Batches, BatchesTooFarAheadAreNotParked) {
  Receive(Batch(1, 10, 1001));
  for (i32 s = 0; s < 100; ++s) Receive(Batch(1000000 + s, 0, 0, {Sell(9)}));
  Receive(Batch(2 + MAX_BATCHES_AHEAD, 0, 0));
  EXPECT_EQ(gParkedBatchPool->GetCount(), 0);
  EXPECT_EQ(gDroppedBatches, 101);
  // The real ones, out of order, each beyond the last applied by at most the bound.
  for (i32 s = 1 + MAX_BATCHES_AHEAD; s >= 3; --s) Receive(Batch(s, 0, 1000 + s));
  EXPECT_EQ(gParkedBatchPool->GetCount(), MAX_BATCHES_AHEAD - 1);
  Receive(Batch(2, 0, 1002));
  EXPECT_EQ(gParkedBatchPool->GetCount(), 0);
  EXPECT_EQ(gGrantedMinute, 1001 + MAX_BATCHES_AHEAD);
  EXPECT_EQ(gDroppedBatches, 101);
  EXPECT_EQ(Scheduled(), 0);
}

// The parking holds one batch of each number, up to 100 batches and 1 MiB;
// when full, the batch farthest ahead gives way to a nearer one.
TEST_F(Batches, AFullParkingGivesWayFromTheFarthestBatch) {
  Receive(Batch(5, 5, 1005, {Sell(5)}));
  Receive(Batch(5, 5, 1005, {Sell(6)}));
  EXPECT_EQ(gParkedBatchPool->GetCount(), 1);
  EXPECT_EQ(gDroppedBatches, 1) << "a second batch 5";
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  gDroppedBatches = 0;
  // Batches of 400 KB: two fit in 1 MiB, a third does not.
  const std::vector<Entry> many(400000 / 185, {CMD_LOBBY_SYNC_STATE, std::vector<u8>(182, 7)});
  Receive(Batch(6, 1, 1006, many));
  Receive(Batch(5, 1, 1005, many));
  Receive(Batch(7, 1, 1007, many));
  EXPECT_EQ(gParkedBatchPool->GetCount(), 2);
  EXPECT_EQ(gDroppedBatches, 1) << "7 is farther ahead than every parked one";
  Receive(Batch(3, 1, 1003, many));
  EXPECT_EQ(gDroppedBatches, 2) << "6 gave way to 3";
  Receive(Batch(4, 1, 1004));
  Receive(Batch(2, 1, 1002));
  EXPECT_EQ(gGrantedMinute, 0) << "batch 1 is still missing";
  Receive(Batch(1, 1, 1001));
  EXPECT_EQ(gGrantedMinute, 1005) << "1 to 5 ran; 6 must come again";
  EXPECT_EQ(gParkedBatchPool->GetCount(), 0);
}

// --- The host ----------------------------------------------------------------

class Host : public Batches {
 protected:
  void SetUp() override {
    Batches::SetUp();
    cmdfakes::SetRole(cmdfakes::Role::Host, 2);
    gGrantsEnabled = 1;
  }
  // The (sequence, execute-at, grant) of the n-th batch sent.
  std::vector<i32> Sent(size_t n) const {
    const std::vector<u8>& b = cmdfakes::sent.at(n).data;
    return {LoadLeI32(&b[0]), LoadLeI32(&b[4]), LoadLeI32(&b[8])};
  }
  FakePlatform platform;
};

TEST_F(Host, AnIdleHostGrantsOncePerSecond) {
  SendCommandBatch();
  ASSERT_EQ(cmdfakes::sent.size(), 1u);
  EXPECT_EQ(cmdfakes::sent[0].type, NET_COMMAND_BATCH);
  EXPECT_EQ(cmdfakes::sent[0].destination, NET_ALL_PLAYERS);
  EXPECT_EQ(Sent(0), (std::vector<i32>{1, 0, 100000 + 6401}));
  EXPECT_EQ(gGrantedMinute, 106401);  // applied here too
  platform.Advance(999);
  SendCommandBatch();
  EXPECT_EQ(cmdfakes::sent.size(), 1u);
  platform.Advance(1);
  gGameState.Minute += 1000;
  SendCommandBatch();
  ASSERT_EQ(cmdfakes::sent.size(), 2u);
  EXPECT_EQ(Sent(1), (std::vector<i32>{2, 106401, 101000 + 6401}));  // execute-at: the previous grant
}

TEST_F(Host, GrantsFollowTheSpeedAndNeverFall) {
  gGameState.Speed = 5;
  SendCommandBatch();
  EXPECT_EQ(Sent(0)[2], 100000 + 13440);
  platform.Advance(1000);
  gGameState.Speed = 0;
  SendCommandBatch();
  EXPECT_EQ(Sent(1)[2], 100000 + 13440);  // Minute + 1 is lower: the grant holds
  gHostGrantMinute = 0;
  platform.Advance(1000);
  SendCommandBatch();
  EXPECT_EQ(Sent(2)[2], 100001);  // at speed 0: Minute + 1
}

TEST_F(Host, AfterAHostChangeTheGrantCoversTheHandOver) {
  SetGrantedMinute(200000);
  gHostChanged = 1;
  SendCommandBatch();
  EXPECT_EQ(Sent(0)[2], 200001);  // at least the received grant + 1
  // The new host never granted before: its first commands run at its first
  // grant, which no other machine can have reached; then as usual.
  EXPECT_EQ(Sent(0)[1], 200001);
  EXPECT_EQ(gHostChanged, 0);
  platform.Advance(1000);
  SendCommandBatch();
  EXPECT_EQ(Sent(1)[1], 200001);
  cmdfakes::Reset();
  cmdfakes::SetRole(cmdfakes::Role::Host, 2);
  gGameStarted = gGrantsEnabled = 1;
  gHostChanged = 1;
  SendCommandBatch();
  EXPECT_EQ(Sent(0)[2], 100000 + 1 + 6400 + 25600);
}

TEST_F(Host, BeforeGrantsAreEnabledAllThreeAreZero) {
  gGrantsEnabled = 0;
  gGameStarted = 0;
  gCommandCatchUpMinute = 55;
  SendCommandBatch();
  EXPECT_EQ(Sent(0), (std::vector<i32>{1, 0, 0}));
  EXPECT_EQ(gHostGrantMinute, 0);
  EXPECT_EQ(gCommandCatchUpMinute, 0);
  gGameStarted = 1;  // a running game without grants sends nothing
  platform.Advance(1000);
  SendCommandBatch();
  EXPECT_EQ(cmdfakes::sent.size(), 1u);
}

TEST_F(Host, NothingIsSentOutsideASessionOrDuringAScenarioStart) {
  gScenarioStarting = 1;
  SendCommandBatch();
  gScenarioStarting = 0;
  cmdfakes::SetRole(cmdfakes::Role::Client, 2);
  SendCommandBatch();
  cmdfakes::SetRole(cmdfakes::Role::Single);
  SendCommandBatch();
  EXPECT_TRUE(cmdfakes::sent.empty());
}

TEST_F(Host, TheHostsCommandsTravelInItsBatchAndRunAtItsExecuteAt) {
  const std::vector<u8> c = [] {
    std::vector<u8> v(14);
    InitGameCommand(v.data(), CMD_SELL_TRAIN, 14);
    v[12] = 9;
    return v;
  }();
  SendCommandBatch();  // grant 106401
  PostGameCommand(c.data());
  ASSERT_EQ(cmdfakes::sent.size(), 2u);  // the command goes at once, not a second later
  const std::vector<u8>& b = cmdfakes::sent[1].data;
  EXPECT_EQ(b, Batch(2, 106401, 106401, {Sell(9)}));  // the grant never falls
  EXPECT_EQ(gCommandCatchUpMinute, 106401);
  EXPECT_EQ(gPendingCommandPool->GetCount(), 0);
  EXPECT_TRUE(cmdfakes::executed.empty());
  AdvanceGameClock(7000);  // stops at the grant, which is also the command's minute
  EXPECT_TRUE(cmdfakes::executed.empty());
  AdvanceGameClock(0);
  ASSERT_EQ(cmdfakes::executed.size(), 1u);
  EXPECT_EQ(cmdfakes::executed[0].minute, 106401);
}

TEST_F(Host, TheSendBufferGrowsPastFiveThousandBytes) {
  std::vector<u8> c(194);
  InitGameCommand(c.data(), CMD_LOBBY_SYNC_STATE, 194);
  gGameStarted = 0;
  gGrantsEnabled = 0;
  for (int k = 0; k < 60; ++k) {
    c[12] = static_cast<u8>(k);
    gPendingCommandPool->Add(nullptr);
    u8* copy = static_cast<u8*>(malloc(c.size()));
    memcpy(copy, c.data(), c.size());
    GetPendingCommand(gPendingCommandPool->GetLastId())->command = copy;
  }
  SendCommandBatch();
  ASSERT_EQ(cmdfakes::sent.size(), 1u);
  EXPECT_EQ(cmdfakes::sent[0].data.size(), 12u + 60u * 185u);
  EXPECT_EQ(CheckCommandBatch(static_cast<i32>(cmdfakes::sent[0].data.size()), cmdfakes::sent[0].data.data()), 1);
  EXPECT_EQ(cmdfakes::sent[0].data[12 + 59 * 185 + 3], 59);
  EXPECT_EQ(Scheduled(), 60);
}

}  // namespace
