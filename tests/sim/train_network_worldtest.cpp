// The benchmark's generated rail network, shortened: two runs from the same
// start give the same trace of shared state, and so do two runs whose local
// generators (smoke) are seeded apart, with the smoke bank held so that puffs
// stay on the map.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/random.h"
#include "rail_world.h"
#include "sim/game_state.h"
#include "small_world.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

namespace {

constexpr i32 kDays = 75;

struct NetworkRun {
  std::vector<std::string> trace;
  i32 trains = 0, puffsSeen = 0;
};

NetworkRun RunOnce(u32 localSeed) {
  NetworkRun run;
  const std::string pack = std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2";
  EXPECT_EQ(OpenDataPackFile(pack.c_str()), 1) << pack;
  srand(localSeed);
  SetRandomSeed(1830);
  const RailNetwork network = BuildRailNetwork({.companies = 4, .trains = 24, .robberyLevel = 2000});
  EXPECT_NE(AcquireSharedImageBank(1), nullptr);
  run.trains = static_cast<i32>(network.trains.size());
  for (i32 day = 0; day < kDays; day += 5) {
    RunRailNetworkDays(network, 5, &run.trace);
    run.puffsSeen += gSmokePuffPool->GetCount();
  }
  ReleaseAllSharedImageBanks();
  DestroySmallWorld();
  CloseDataPacks();
  memset(&gGameState, 0, sizeof gGameState);
  return run;
}

TEST(TrainNetwork, ShortenedRunsGiveIdenticalTracesWhateverTheLocalSeed) {
  const NetworkRun first = RunOnce(1), second = RunOnce(1), otherSmoke = RunOnce(77);
  EXPECT_EQ(first.trains, 24);
  ASSERT_EQ(first.trace.size(), static_cast<size_t>(kDays));
  EXPECT_GT(first.puffsSeen, 0);  // the steam trains smoked
  for (size_t d = 0; d < first.trace.size(); ++d) {
    ASSERT_EQ(first.trace[d], second.trace[d]) << "day " << d;
    ASSERT_EQ(first.trace[d], otherSmoke.trace[d]) << "day " << d << " with the other local seed";
  }
  // The trains moved: the last day differs from the first.
  EXPECT_NE(first.trace.front(), first.trace.back());
}

}  // namespace
