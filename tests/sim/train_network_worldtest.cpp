// The benchmark's generated rail network, shortened: two runs from the same
// start give the same trace of shared state, and so do a year's runs whose
// local generators (smoke) are seeded apart, with the smoke bank held so that
// puffs stay on the map.  A year of the benchmark's network ends as recorded.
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

constexpr i32 kShortDays = 75, kYear = 365;

struct NetworkRun {
  std::vector<std::string> trace;
  i32 trains = 0, puffsSeen = 0;
};

NetworkRun RunOnce(u32 localSeed, i32 trains, i32 days) {
  NetworkRun run;
  const std::string pack = std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2";
  EXPECT_EQ(OpenDataPackFile(pack.c_str()), 1) << pack;
  srand(localSeed);
  SetRandomSeed(1830);
  const RailNetwork network = BuildRailNetwork({.companies = 4, .trains = trains, .robberyLevel = 2000});
  EXPECT_NE(AcquireSharedImageBank(1), nullptr);
  run.trains = static_cast<i32>(network.trains.size());
  for (i32 day = 0; day < days; day += 5) {
    RunRailNetworkDays(network, 5, &run.trace);
    run.puffsSeen += gSmokePuffPool->GetCount();
  }
  ReleaseAllSharedImageBanks();
  DestroySmallWorld();
  CloseDataPacks();
  memset(&gGameState, 0, sizeof gGameState);
  return run;
}

TEST(TrainNetwork, AShortenedRunTwiceGivesIdenticalTraces) {
  const NetworkRun first = RunOnce(1, 24, kShortDays), second = RunOnce(1, 24, kShortDays);
  EXPECT_EQ(first.trains, 24);
  ASSERT_EQ(first.trace.size(), static_cast<size_t>(kShortDays));
  EXPECT_GT(first.puffsSeen, 0);  // the steam trains smoked
  for (size_t d = 0; d < first.trace.size(); ++d) ASSERT_EQ(first.trace[d], second.trace[d]) << "day " << d;
  EXPECT_NE(first.trace.front(), first.trace.back());  // the trains moved
}

// Smoke is per machine: a year of steam trains with the local generator
// seeded apart leaves the shared state, day by day, the same.
TEST(TrainNetwork, AYearWithTwoLocalSeedsGivesTheSameSharedTrace) {
  const NetworkRun one = RunOnce(1, 8, kYear), other = RunOnce(77, 8, kYear);
  ASSERT_EQ(one.trace.size(), static_cast<size_t>(kYear));
  EXPECT_GT(one.puffsSeen, 0);
  for (size_t d = 0; d < one.trace.size(); ++d) ASSERT_EQ(one.trace[d], other.trace[d]) << "day " << d;
}

// The checked build computes every kept answer of the train step afresh: a
// year of the benchmark's 50 trains must end as the optimised build that
// recorded bench/train_network_bench.snap ended it, with its kept answers.
TEST(TrainNetwork, TheBenchmarksFiftyTrainYearEndsAsRecorded) {
  const std::string recorded = RecordedRailNetworkHash(50, 1440);
  ASSERT_FALSE(recorded.empty());
  const std::string pack = std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2";
  ASSERT_EQ(OpenDataPackFile(pack.c_str()), 1) << pack;
  srand(1);
  SetRandomSeed(1830);
  const RailNetwork network = BuildRailNetwork({.trains = 50});
  EXPECT_NE(AcquireSharedImageBank(1), nullptr);
  RunRailNetworkDays(network, kYear, nullptr, 1440);
  EXPECT_EQ(RailNetworkStateHash(), recorded);
  ReleaseAllSharedImageBanks();
  DestroySmallWorld();
  CloseDataPacks();
  memset(&gGameState, 0, sizeof gGameState);
}

}  // namespace
