// Two processes run one small world in lockstep for a game year with the real
// clock and the real executor: the test process hosts, a forked child is the
// client, and a pair of pipes carries the network messages. Both machines
// post commands (track for their own company, cars for their own train, the
// host also reseeds); at every day end each machine traces its synch snapshot
// and a checksum of every saved pool, and the two traces must be identical.
//
// Only the session is replaced (lockstep_session.cpp, linked first).
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "byte_order.h"
#include "engine/random.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/synch.h"
#include "small_world.h"
#include "lockstep_session.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

enum : i32 {
  YEAR = 336 * 1440,
};

std::vector<u8> gTrace;  // per day end: minute, synch snapshot, pool checksums

void TraceDayEnd() { AppendLockstepDay(&gTrace); }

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
  if (gLockstepHost && frame % 1500 == 77) Post({{"seed", frame}}, CMD_SET_RANDOM_SEED);
}

TEST(LockstepWorld, TwoMachinesTraceTheSameYearOfCommandsFromBoth) {
  DeriveWorldTables();
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  const SmallWorld world = BuildSmallWorld({.width = 24, .height = 14, .trackPieces = 0});
  const i32 senders[2] = {LOCKSTEP_HOST_ID, LOCKSTEP_CLIENT_ID};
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
        gLocalCompanyId = world.companies[1];
        RunLockstepClient(
            peer, YEAR, [&world](int frame) { PostScripted(frame, 2, world.trains[1]); }, [] { return gTrace; });
      },
      &link);
  ASSERT_GE(child, 0);
  const std::vector<u8> clientTrace =
      RunLockstepHost(link, child, YEAR, [&world](int frame) { PostScripted(frame, 1, world.trains[0]); });

  const size_t dayBytes = LOCKSTEP_DAY_BYTES;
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
  close(link.in);
  close(link.out);
  ClearCommandBuffers();
  DestroySmallWorld();
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
}

}  // namespace
