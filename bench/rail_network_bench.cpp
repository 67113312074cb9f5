// Rail networks and cost modifiers.
//
// UpdateStationNetworks on a 128 x 128 world with 16 parallel lines of track
// (each its own network), with 50 and 200 stations spread along them: every
// station that opens a network searches the track from its entrance to each
// later unnumbered station, so the work grows with the number of networks
// times the number of stations (with the square of the count when every
// station is a network of its own).
// The baseline is one IsTrackConnected search along a whole line.
//
// GetCostModifier with a company, its chairman and a territory, all holding
// percentages, beside the baseline of reading the four percentages directly.
#include <benchmark/benchmark.h>

#include <cstring>

#include "sim/company.h"
#include "sim/cost_modifier.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/rail_network.h"
#include "sim/station.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/territory.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

constexpr i32 kSide = 128, kLines = 16, kFirstX = 4, kLastX = kSide - 5;

i32 LineY(i32 line) { return 4 + line * 8; }

// A world of kLines lines of track and `stations` stations spread over them.
struct GridWorld {
  explicit GridWorld(i32 stations) {
    CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
    memset(&gGameState, 0, sizeof gGameState);
    AllocateMapGrids(kSide, kSide);
    for (i32 line = 0; line < kLines; ++line) {
      for (i32 x = kFirstX; x <= kLastX; ++x) {
        const i32 bits = (x > kFirstX ? 1 << 6 : 0) | (x < kLastX ? 1 << 2 : 0);
        AddTrackToCell(GetMapCell(x, LineY(line)), bits, 0, 0, 0, 0);
      }
    }
    const i32 perLine = (stations + kLines - 1) / kLines;
    for (i32 i = 0; i < stations; ++i) {
      const i32 id = gStationPool->Add(nullptr);
      Station* s = GetStation(id);
      s->id = id;
      s->entranceX = kFirstX + (i / kLines) * (kLastX - kFirstX) / perLine;
      s->entranceY = LineY(i % kLines);
    }
  }
  ~GridWorld() {
    FreeMapGrids();
    DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD);
  }
};

void BM_IsTrackConnectedAlongALine(benchmark::State& state) {
  GridWorld world(0);
  for (auto _ : state) benchmark::DoNotOptimize(IsTrackConnected(kFirstX, LineY(3), kLastX, LineY(3)));
}
BENCHMARK(BM_IsTrackConnectedAlongALine);

void BM_UpdateStationNetworks(benchmark::State& state) {
  GridWorld world(static_cast<i32>(state.range(0)));
  for (auto _ : state) UpdateStationNetworks();
  state.counters["networks"] = gNextNetwork - 1;
}
BENCHMARK(BM_UpdateStationNetworks)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// A company with a chairman and a territory, each with a percentage at every index.
struct ModifierWorld {
  i32 company = 0, player = 0, territory = 0;
  ModifierWorld() {
    CreateWorldPools(POOL_MADE_BY_CREATE_WORLD);
    memset(&gGameState, 0, sizeof gGameState);
    player = gPlayerPool->Add(nullptr);
    company = gCompanyPool->Add(nullptr);
    territory = gTerritoryPool->Add(nullptr);
    GetCompany(company)->chairman = player;
    for (i32 i = 0; i < COST_MODIFIER_COUNT; ++i) {
      gGameState.gCostModifiers[i] = static_cast<i16>(i % 7 - 3);
      GetCompany(company)->costModifiers[i] = static_cast<i16>(i % 5);
      GetPlayer(player)->modifiers[i] = static_cast<i16>(-(i % 3));
      GetTerritory(territory)->modifiers[i] = static_cast<i16>(i % 11 - 5);
    }
  }
  ~ModifierWorld() { DestroyWorldPools(POOL_MADE_BY_CREATE_WORLD); }
};

void BM_ReadFourPercentages(benchmark::State& state) {
  ModifierWorld w;
  i32 index = 0;
  for (auto _ : state) {
    const i32 sum = gGameState.gCostModifiers[index] + GetCompany(w.company)->costModifiers[index] +
                    GetPlayer(w.player)->modifiers[index] + GetTerritory(w.territory)->modifiers[index];
    benchmark::DoNotOptimize(sum);
    index = (index + 1) % COST_MODIFIER_COUNT;
  }
}
BENCHMARK(BM_ReadFourPercentages);

void BM_GetCostModifier(benchmark::State& state) {
  ModifierWorld w;
  i32 index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetCostModifier(index, w.company, 0, w.territory));
    index = (index + 1) % COST_MODIFIER_COUNT;
  }
}
BENCHMARK(BM_GetCostModifier);

}  // namespace
