// Two processes run one small world in lockstep for a game year with the real
// clock and the real executor: the test process hosts, a forked child is the
// client, and a pair of pipes carries the network messages. Both machines
// post commands (track for their own company, cars for their own train, the
// host also reseeds); at every day end each machine traces its synch snapshot
// and a checksum of every saved pool, and the two traces must be identical.
//
// Only the session is this file's (its definitions come first and win): the
// player count, the host's id, the network send and the synch submission.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "byte_order.h"
#include "engine/random.h"
#include "gui/message_box.h"
#include "net/session.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/synch.h"
#include "small_world.h"
#include "support/fake_platform.h"
#include "test_pipe.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

enum : i32 {
  HOST_ID = 1,
  CLIENT_ID = 2,
  MSG_END = 91,  // host to client: run to this minute and report
  MSG_TRACE = 92,
  YEAR = 336 * 1440,
};

bool gHost = true;
const Pipe* gLink = nullptr;
std::vector<u8> gTrace;  // per day end: minute, synch snapshot, pool checksums

void TraceDayEnd() {
  AppendLe32(&gTrace, static_cast<u32>(gGameState.Minute));
  SynchSnapshot snapshot;
  ComputeSynchSnapshot(&snapshot);
  const u8* bytes = reinterpret_cast<const u8*>(&snapshot);
  gTrace.insert(gTrace.end(), bytes, bytes + sizeof snapshot);
  AppendLe32(&gTrace, GetRandomSeed());
  for (i32 i = 0; i < WORLD_SAVED_POOL_COUNT; ++i) {
    RecordPool* pool = *gWorldPoolTable[i].pool;
    u32 sum = 0;
    for (u32 id = 1; pool && id < pool->GetCapacity(); ++id)
      if (pool->IsUsed(static_cast<int>(id)))
        sum = sum * 31u + id + Checksum32(pool->Get(static_cast<int>(id)), gWorldPoolTable[i].recordBytes);
    AppendLe32(&gTrace, sum);
  }
}

void Post(const CommandFields& fields, i32 type) { PostGameCommand(MakeGameCommand(type, fields).data()); }

// The commands of one machine at a frame: its company's track, its train's
// cars, and (host) a new seed now and then.
void PostScripted(int frame, i32 company, i32 train) {
  const i32 row = company == 1 ? 2 : 9;
  if (frame % 400 == 10 && frame < 4000) {
    const i32 x = 1 + (frame / 400) % 8;
    Post({{"company", company}, {"startX", x}, {"startY", row}, {"endX", x + 6}, {"endY", row + (frame / 400) % 2},
          {"startDir", -1}, {"goalSide", -1}, {"options", 2 | 1 << 3}},
         CMD_LAY_TRACK);
  }
  if (frame % 700 == 50)
    Post({{"train", train}, {"stop", 255}, {"car0", frame % 40}, {"car1", 255}, {"car2", 255}, {"car3", 255},
          {"car4", 255}, {"car5", 255}},
         CMD_SET_STOP_CARS);
  if (gHost && frame % 1500 == 77) Post({{"seed", frame}}, CMD_SET_RANDOM_SEED);
}

void Frame(FakePlatform& platform) {
  platform.Advance(100);
  ProcessCommandQueue();
  AdvanceGameClock(static_cast<u32>(GameMinutesForMs(100)));
}

void Handle(i32 type, std::vector<u8>& data) {
  if (type == NET_COMMAND_BATCH) ReceiveCommandBatch(static_cast<i32>(data.size()), data.data());
  if (type == NET_COMMAND && gHost &&
      AcceptClientCommand(data.data(), static_cast<i32>(data.size()), CLIENT_ID))
    QueueHostCommand(data.data());
}

void RunClient(const Pipe& pipe, i32 train) {
  FakePlatform platform;
  gHost = false;
  const i32 start = gGameState.Minute;
  i32 end = -1;
  for (int frame = 0;; ++frame) {
    i32 type;
    std::vector<u8> data;
    while (pipe.Receive(&type, &data, false)) {
      Handle(type, data);
      if (type == MSG_END) end = LoadLeI32(data.data());
    }
    if (gGameState.Minute - start < YEAR - 5000) PostScripted(frame, 2, train);
    if (end >= 0 && gGameState.Minute >= end) break;
    if (gGameState.Minute >= GetGrantedMinute(0) && pipe.Wait()) continue;
    Frame(platform);
  }
  AdvanceGameClock(0);
  pipe.Send(MSG_TRACE, gTrace.data(), static_cast<i32>(gTrace.size()));
}

}  // namespace

// The session of two machines over the pipes.
i32 GetSessionPlayerCount() { return 2; }
i32 IsSessionHost() { return gHost ? 1 : 0; }
i32 GetHostPlayerId() { return HOST_ID; }
void SendNetMessage(i32 type, i32, const void* data, i32 size) {
  if (gLink) gLink->Send(type, static_cast<const u8*>(data), size);
}
void SubmitSynchSnapshot() {}
int MessageBox(const char*, i32, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32, i32) {
  return 0;
}

namespace {

TEST(LockstepWorld, TwoMachinesTraceTheSameYearOfCommandsFromBoth) {
  DeriveWorldTables();
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  const SmallWorld world = BuildSmallWorld({.width = 24, .height = 14, .trackPieces = 0});
  const i32 senders[2] = {HOST_ID, CLIENT_ID};
  for (int k = 0; k < 2; ++k) {
    GetPlayer(world.players[k])->human = 1;
    GetPlayer(world.players[k])->sessionPlayer = senders[k];
    Company* company = GetCompany(world.companies[k]);
    company->trackRightsEverywhere = company->trainRightsEverywhere = 1;
    for (auto& block : company->territories) block.rights = 0x0F;
    company->accounts[0] = 10000000.0;  // track is paid for
  }
  gGameState.Speed = 3;
  gGameStarted = gScenarioPrepared = gGrantsEnabled = 1;
  SetGrantedMinute(gGameState.Minute);
  gDayEndObserver = TraceDayEnd;

  Pipe link;
  const pid_t child = ForkPeer(
      [&world](const Pipe& peer) {
        gLink = &peer;
        gLocalCompanyId = world.companies[1];
        RunClient(peer, world.trains[1]);
      },
      &link);
  ASSERT_GE(child, 0);
  gLink = &link;

  FakePlatform platform;
  const i32 start = gGameState.Minute;
  for (int frame = 0; gGameState.Minute - start < YEAR; ++frame) {
    i32 type;
    std::vector<u8> data;
    while (link.Receive(&type, &data, false)) Handle(type, data);
    if (gGameState.Minute - start < YEAR - 5000) PostScripted(frame, 1, world.trains[0]);
    SendCommandBatch();
    Frame(platform);
    ASSERT_LT(frame, 400000) << "the host never finished";
  }
  platform.Advance(1000);
  SendCommandBatch();
  AdvanceGameClock(0x7fffffff);
  AdvanceGameClock(0);
  u8 endBytes[4];
  StoreLe32(endBytes, static_cast<u32>(gGameState.Minute));
  link.Send(MSG_END, endBytes, 4);

  i32 type = 0;
  std::vector<u8> clientTrace;
  while (type != MSG_TRACE) ASSERT_TRUE(link.Receive(&type, &clientTrace, true));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const size_t dayBytes = 4 + SYNCH_SNAPSHOT_BYTES + 4 + 4 * WORLD_SAVED_POOL_COUNT;
  EXPECT_GE(gTrace.size() / dayBytes, 335u);
  EXPECT_EQ(gTrace.size(), clientTrace.size());
  size_t at = 0;
  while (at < gTrace.size() && at < clientTrace.size() && gTrace[at] == clientTrace[at]) ++at;
  EXPECT_EQ(at, gTrace.size()) << "the traces part at day end " << at / dayBytes + 1;
  // The commands changed the world: track of both companies was laid.
  i32 owners[3] = {};
  for (int n = 0; n < gMapWidth * gMapHeight; ++n)
    if (const TrackPiece* piece = GetTrackPiece(gMapCells[n].trackPiece)) ++owners[piece->owner < 3 ? piece->owner : 0];
  // The host lays on every run; how many of the client's lays fall inside the
  // year depends on how often it waited for grants, so only some are asked of it.
  EXPECT_GT(owners[1], 10);
  EXPECT_GT(owners[2], 0);

  gDayEndObserver = nullptr;
  gLink = nullptr;
  close(link.in);
  close(link.out);
  ClearCommandBuffers();
  DestroySmallWorld();
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
}

}  // namespace
