// Two processes in lockstep: the test process hosts, a forked child is the
// client, and a pair of pipes carries the network messages between them.
// Both post commands over a game month; both must execute the same commands
// at the same minutes, each at the execute-at minute of its batch.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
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
#include "sim/game_time.h"
#include "small_world.h"
#include "support/fake_platform.h"
#include "test_pipe.h"
#include "world/world_create.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  HOST_ID = 1,
  CLIENT_ID = 2,
  MSG_DONE_POSTING = 90,  // client to host: no more commands follow
  MSG_END = 91,           // host to client: run to this minute and report
  MSG_LOG = 92,           // client to host: the client's log
  MONTH = 28 * 1440,
};

std::vector<u8> SerializeLog() {
  std::vector<u8> out;
  for (const auto& e : cmdfakes::executed) {
    u8 head[8];
    StoreLe32(head, static_cast<u32>(e.minute));
    StoreLe32(head + 4, static_cast<u32>(e.bytes.size()));
    out.insert(out.end(), head, head + 8);
    out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  }
  return out;
}

// A command for one's own train: the host's check lets it through.
void Post(u8 train, int frame) {
  u8 c[21];
  InitGameCommand(c, CMD_SET_STOP_CARS, 21);
  c[12] = train;
  StoreLe16(c + 15, static_cast<u16>(frame));  // tells the commands apart
  PostGameCommand(c);
}

// One frame of 100 ms: the platform clock, then the clock of the game.
void Frame(FakePlatform& platform) {
  platform.Advance(100);
  ProcessCommandQueue();
  AdvanceGameClock(static_cast<u32>(GameMinutesForMs(100)));
}

void RunClient(const Pipe& pipe, u8 train) {
  FakePlatform platform;
  cmdfakes::SetRole(cmdfakes::Role::Client, 2);
  cmdfakes::hostId = HOST_ID;
  cmdfakes::send = [&pipe](i32 type, i32, const u8* data, i32 size) { pipe.Send(type, data, size); };
  const i32 start = gGameState.Minute;
  bool posting = true;
  i32 end = -1;
  for (int frame = 0;; ++frame) {
    i32 type;
    std::vector<u8> data;
    while (pipe.Receive(&type, &data, false)) {
      if (type == NET_COMMAND_BATCH) ReceiveCommandBatch(static_cast<i32>(data.size()), data.data());
      if (type == MSG_END) end = LoadLeI32(data.data());
    }
    if (posting && frame % 3 == 2) Post(train, frame);
    if (posting && gGameState.Minute - start > MONTH - 5000) {
      posting = false;
      pipe.Send(MSG_DONE_POSTING, nullptr, 0);
    }
    if (end >= 0 && gGameState.Minute >= end) break;
    // At the grant the client waits for the host's next message, as it would
    // for the network, instead of spinning.
    if (gGameState.Minute >= GetGrantedMinute(0) && pipe.Wait()) continue;
    Frame(platform);
  }
  AdvanceGameClock(0);
  const std::vector<u8> log = SerializeLog();
  pipe.Send(MSG_LOG, log.data(), static_cast<i32>(log.size()));
}

TEST(Lockstep, TwoProcessesExecuteTheSameCommandsAtTheSameMinutes) {
  cmdfakes::Reset();
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  const SmallWorld world = BuildSmallWorld();  // player k chairs company k, which owns train k
  gGameState.Speed = 3;
  gGameStarted = gScenarioPrepared = gGrantsEnabled = 1;
  SetGrantedMinute(gGameState.Minute);
  const i32 senders[2] = {HOST_ID, CLIENT_ID};
  for (int k = 0; k < 2; ++k) {
    GetPlayer(world.players[k])->human = 1;
    GetPlayer(world.players[k])->sessionPlayer = senders[k];
  }
  const u8 hostTrain = static_cast<u8>(world.trains[0]), clientTrain = static_cast<u8>(world.trains[1]);

  Pipe pipe;
  const pid_t child = ForkPeer([clientTrain](const Pipe& link) { RunClient(link, clientTrain); }, &pipe);
  ASSERT_GE(child, 0);

  FakePlatform platform;
  const i32 start = gGameState.Minute;
  cmdfakes::SetRole(cmdfakes::Role::Host, 2);
  cmdfakes::hostId = HOST_ID;
  cmdfakes::send = [&pipe](i32 type, i32, const u8* data, i32 size) { pipe.Send(type, data, size); };
  bool clientDone = false;
  i32 refusedBefore = gRefusedClientCommands;
  for (int frame = 0; !clientDone || gGameState.Minute - start < MONTH; ++frame) {
    i32 type;
    std::vector<u8> data;
    while (pipe.Receive(&type, &data, false)) {
      if (type == NET_COMMAND && AcceptClientCommand(data.data(), static_cast<i32>(data.size()), CLIENT_ID))
        QueueHostCommand(data.data());
      if (type == MSG_DONE_POSTING) clientDone = true;
    }
    if (gGameState.Minute - start < MONTH - 5000 && frame % 2 == 1) Post(hostTrain, frame);
    SendCommandBatch();
    Frame(platform);
    ASSERT_LT(frame, 100000) << "the host never finished";
  }
  // A last batch, then both run to its grant.
  platform.Advance(1000);
  SendCommandBatch();
  AdvanceGameClock(0x7fffffff);
  AdvanceGameClock(0);
  const i32 end = gGameState.Minute;
  EXPECT_EQ(end, gGrantedMinute);
  u8 endBytes[4];
  StoreLe32(endBytes, static_cast<u32>(end));
  pipe.Send(MSG_END, endBytes, 4);

  i32 type = 0;
  std::vector<u8> clientLog;
  while (type != MSG_LOG) ASSERT_TRUE(pipe.Receive(&type, &clientLog, true));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(gRefusedClientCommands, refusedBefore);  // a client acting for itself is never refused
  const std::vector<u8> hostLog = SerializeLog();
  EXPECT_EQ(hostLog.size(), clientLog.size());
  if (hostLog != clientLog) {
    // Where the two logs part: (minute, execute-at, train, frame) on each side.
    size_t at = 0;
    while (at < hostLog.size() && at < clientLog.size() && hostLog[at] == clientLog[at]) ++at;
    auto show = [at](const std::vector<u8>& log) {
      size_t e = 0;
      while (e + 8 <= log.size() && e + 8 + LoadLe32(&log[e + 4]) <= at) e += 8 + LoadLe32(&log[e + 4]);
      if (e + 8 + 17 > log.size()) return std::string("end");
      const u8* c = &log[e + 8];
      return std::to_string(LoadLeI32(&log[e])) + " at " + std::to_string(LoadLeI32(c + 8)) + " train " +
             std::to_string(c[12]) + " frame " + std::to_string(LoadLe16(c + 15));
    };
    ADD_FAILURE() << "the logs part at byte " << at << ": host " << show(hostLog) << ", client " << show(clientLog);
  }
  int fromHost = 0, fromClient = 0;
  for (const auto& e : cmdfakes::executed) {
    // Each ran at its batch's execute-at; the first batch after the start runs at once (execute-at 0).
    const i32 executeAt = LoadLeI32(&e.bytes[8]);
    EXPECT_EQ(e.minute, executeAt == 0 ? start : executeAt);
    (e.bytes[12] == hostTrain ? fromHost : fromClient)++;
  }
  EXPECT_GT(fromHost, 40);
  EXPECT_GT(fromClient, 25);
  EXPECT_EQ(gParkedBatchPool->GetCount(), 0);
  EXPECT_EQ(gScheduledCommandPool->GetCount(), 0);

  close(pipe.in);
  close(pipe.out);
  ClearCommandBuffers();
  DestroySmallWorld();
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  memset(&gGameState, 0, sizeof gGameState);
  cmdfakes::Reset();
}

}  // namespace
