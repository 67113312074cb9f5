// The session of the lockstep tests and the frames each machine runs.
#include "lockstep_session.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "byte_order.h"
#include "engine/random.h"
#include "gui/message_box.h"
#include "net/session.h"
#include "sim/command_batch.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/synch.h"
#include "support/fake_platform.h"
#include "world/world_pools.h"

// Every call adds the same 114 bytes (4 + 30 + 4 + 4 * 19), so day n of a trace starts at byte 114
// * n and two traces can be compared day by day.
void AppendLockstepDay(std::vector<u8>* trace) {
  AppendLe32(trace, static_cast<u32>(gGameState.Minute));
  SynchSnapshot snapshot;
  ComputeSynchSnapshot(&snapshot);
  const u8* bytes = reinterpret_cast<const u8*>(&snapshot);
  trace->insert(trace->end(), bytes, bytes + sizeof snapshot);
  AppendLe32(trace, GetRandomSeed());
  // The header writes the 30 and the 19 out by hand; a new saved pool or a larger snapshot stops
  // the build here until LOCKSTEP_DAY_BYTES agrees.
  static_assert(WORLD_SAVED_POOL_COUNT == 19 && SYNCH_SNAPSHOT_BYTES == 30, "LOCKSTEP_DAY_BYTES");
  for (i32 i = 0; i < WORLD_SAVED_POOL_COUNT; ++i) {
    RecordPool* pool = *gWorldPoolTable[i].pool;
    u32 sum = 0;
    // Ids start at 1. The id goes into the sum, so the same record in another slot changes it; a
    // null pool sums to 0 but still takes its four bytes.
    for (u32 id = 1; pool && id < pool->GetCapacity(); ++id)
      if (pool->IsUsed(static_cast<int>(id)))
        sum = sum * 31u + id + Checksum32(pool->Get(static_cast<int>(id)), gWorldPoolTable[i].recordBytes);
    AppendLe32(trace, sum);
  }
}

bool gLockstepHost = true;
const Pipe* gLockstepLink = nullptr;

namespace {

enum : i32 {
  // These travel on the same pipe as the game's messages, so they must differ from the NET_MSG
  // types that Handle looks for.
  MSG_END = 91,  // host to client: run to this minute and report
  MSG_TRACE = 92,
};

void Frame(FakePlatform& platform) {
  platform.Advance(100);
  ProcessCommandQueue();
  AdvanceGameClock(static_cast<u32>(GameMinutesForMs(100)));
}

// Both machines take batches, but only the host takes a single command, and queues it only once it
// is accepted for the client's id. MSG_END matches neither test and is left to the client's loop.
void Handle(i32 type, std::vector<u8>& data) {
  if (type == NET_MSG_COMMAND_BATCH) ReceiveCommandBatch(static_cast<i32>(data.size()), data.data());
  if (type == NET_MSG_GAME_COMMAND && gLockstepHost &&
      AcceptClientCommand(data.data(), static_cast<i32>(data.size()), LOCKSTEP_CLIENT_ID))
    QueueHostCommand(data.data());
}

}  // namespace

// The session of two machines over the pipe.
i32 GetSessionPlayerCount() { return 2; }
i32 IsSessionHost() { return gLockstepHost ? 1 : 0; }
i32 GetHostPlayerId() { return LOCKSTEP_HOST_ID; }
void SendNetMessage(i32 type, i32, const void* data, i32 size) {
  if (gLockstepLink) gLockstepLink->Send(type, static_cast<const u8*>(data), size);
}
void SubmitSynchSnapshot() {}
int MessageBox(const char*, i32, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32, i32) {
  return 0;
}

std::vector<u8> RunLockstepHost(const Pipe& link, pid_t client, i32 minutes, const std::function<void(int)>& post) {
  gLockstepHost = true;
  gLockstepLink = &link;
  FakePlatform platform;
  const i32 start = gGameState.Minute;
  for (int frame = 0; gGameState.Minute - start < minutes; ++frame) {
    i32 type;
    std::vector<u8> data;
    while (link.Receive(&type, &data, false)) Handle(type, data);
    // Posting stops early so that the last commands can still run on both machines. With 20000
    // minutes, post is called while fewer than 15000 have passed; with 5000 or less it is not
    // called.
    if (gGameState.Minute - start < minutes - 5000) post(frame);
    SendCommandBatch();
    Frame(platform);
    // A clock that stands still becomes a test failure instead of an endless loop. The code below
    // still sends the end minute after it, so the client is told to stop too.
    if (frame >= 400000) {
      ADD_FAILURE() << "the host never finished";
      break;
    }
  }
  platform.Advance(1000);
  SendCommandBatch();
  AdvanceGameClock(0x7fffffff);
  AdvanceGameClock(0);
  u8 endBytes[4];
  // Read after the last advances, so the client gets the minute the host really stopped at, which
  // may lie past start + minutes.
  StoreLe32(endBytes, static_cast<u32>(gGameState.Minute));
  link.Send(MSG_END, endBytes, 4);

  i32 type = 0;
  std::vector<u8> trace;
  // Commands the client sent late are read and dropped here.
  while (type != MSG_TRACE)
    if (!link.Receive(&type, &trace, true)) {
      ADD_FAILURE() << "the client sent no trace";
      break;
    }
  int status = 0;
  EXPECT_EQ(waitpid(client, &status, 0), client);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  gLockstepLink = nullptr;
  return trace;
}

void RunLockstepClient(const Pipe& link, i32 minutes, const std::function<void(int)>& post,
                       const std::function<std::vector<u8>()>& report) {
  gLockstepHost = false;
  gLockstepLink = &link;
  FakePlatform platform;
  const i32 start = gGameState.Minute;
  i32 end = -1;
  for (int frame = 0;; ++frame) {
    i32 type;
    std::vector<u8> data;
    while (link.Receive(&type, &data, false)) {
      Handle(type, data);
      if (type == MSG_END) end = LoadLeI32(data.data());
    }
    if (gGameState.Minute - start < minutes - 5000) post(frame);
    if (end >= 0 && gGameState.Minute >= end) break;
    // Out of granted time, the client waits on the pipe and reads again without running a frame.
    // The turn still counts, so the number post gets can run ahead of the frames played.
    if (gGameState.Minute >= GetGrantedMinute(0) && link.Wait()) continue;
    Frame(platform);
  }
  AdvanceGameClock(0);
  const std::vector<u8> trace = report();
  link.Send(MSG_TRACE, trace.data(), static_cast<i32>(trace.size()));
}
