// Two processes play a small world for a game year in lockstep (the real
// clock and command queue, the session over a pipe: lockstep_session.h),
// with scenario events that draw Random1To10000, change modifiers, money and
// variables with reversals, flood a territory and make the client's player
// lose. At every day end both machines trace the synch snapshot, the seed,
// every saved pool, the cells and the game state without the outcome bytes,
// which are each machine's own: the traces must be identical, the client's
// level 4 and the host's 0.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "byte_order.h"
#include "engine/random.h"
#include "lockstep_session.h"
#include "scenario/condition.h"
#include "scenario/events.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/notification_queue.h"
#include "sim/player.h"
#include "sim/synch.h"
#include "small_world.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/territory.h"
#include "world/world_create.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

enum : i32 { YEAR = 336 * 1440 };

std::vector<u8> gTrace;

// The shared trace, the cells and the game state without the outcome bytes
// and the year-end report (it describes each machine's local company).
void TraceDayEnd() {
  AppendLockstepDay(&gTrace);
  u32 cells = 0;
  for (i32 n = 0; n < gMapWidth * gMapHeight; ++n) cells = cells * 31u + Checksum32(&gMapCells[n], SAVE_CELL_BYTES);
  AppendLe32(&gTrace, cells);
  GameState state;
  memcpy(static_cast<void*>(&state), &gGameState, sizeof state);
  state.OutcomeLevel = state.OutcomeHandled = 0;
  state.FrameMs = state.ElapsedMs = 0;
  memset(state.YearEndReport, 0, sizeof state.YearEndReport);
  AppendLe32(&gTrace, Checksum32(&state, sizeof state));
}

// An event in the pool with its condition compiled.
void AddEvent(const char* condition, i32 trigger, const std::vector<std::pair<i32, i32>>& effects,
              void (*more)(ScenarioEvent*) = nullptr, const char* message = "") {
  ScenarioEvent e;
  memset(static_cast<void*>(&e), 0, sizeof e);
  InitEvent(&e);
  e.trigger = trigger;
  for (auto [slot, value] : effects) e.firstEffects[slot] = static_cast<i8>(value);
  SetEventText(&e, EVENT_TEXT_MESSAGE, message);
  if (more) more(&e);
  char text[CONDITION_MESSAGE_BYTES];
  EXPECT_TRUE(CompileEventCondition(&e, condition, text, sizeof text)) << condition << ": " << text;
  CopyEvent(GetScenarioEvent(gScenarioEventPool->Add(nullptr)), &e);
  ReleaseEvent(&e);
}

TEST(EventsLockstep, TwoMachinesApplyTheSameEffectsAndOnlyTheClientLoses) {
  DeriveWorldTables();
  CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  const SmallWorld world = BuildSmallWorld({.width = 24, .height = 14, .trainsPerCompany = 0, .trackPieces = 0});
  const i32 senders[2] = {LOCKSTEP_HOST_ID, LOCKSTEP_CLIENT_ID};
  for (int k = 0; k < 2; ++k) {
    GetPlayer(world.players[k])->human = 1;
    GetPlayer(world.players[k])->sessionPlayer = senders[k];
  }
  // The east half is a territory with a basin in it.
  const i32 territory = CreateTerritory();
  ASSERT_NE(territory, 0);
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 12; x < gMapWidth; ++x) GetMapCell(x, y)->territory = static_cast<u8>(territory);
  for (i32 vy = 0; vy < gVertexHeight; ++vy)
    for (i32 vx = 0; vx < gVertexWidth; ++vx)
      gHeightGrid[vx + vy * gVertexWidth].height = static_cast<i16>(vx > 14 && vx < 21 && vy > 3 && vy < 10 ? 0 : 60);

  const std::string client = std::to_string(world.players[1]), inTerritory = std::to_string(territory);
  AddEvent("Random1To10000 < 6000", TRIGGER_MONTH_END_LAST, {{8, 5}, {245, 1}},
           [](ScenarioEvent* e) { e->runOnce = 0; });
  AddEvent("Random1To10000 > 2000", TRIGGER_MONTH_END_START, {{5, 1}, {9, 3}, {253, 1}}, [](ScenarioEvent* e) {
    e->runOnce = 0;
    e->companyScope = 1;
    e->firstPermanent = 0;
    e->firstDuration = 2;
  });
  AddEvent(("GameMonth = 4 and TerritoryId = " + inTerritory).c_str(), TRIGGER_MONTH_END_LAST, {{233, 20}},
           [](ScenarioEvent* e) { e->territoryScope = 1; });
  AddEvent(("GameMonth = 6 and PlayerId = " + client).c_str(), TRIGGER_MONTH_END_LAST, {{4, 1}}, nullptr,
           "You have lost.");
  // In June the pass stops after the loss on both machines: this one never runs.
  AddEvent("GameMonth = 6", TRIGGER_MONTH_END_LAST, {{246, 1}}, [](ScenarioEvent* e) { e->runOnce = 0; });

  gGameState.Speed = 3;
  gGameStarted = gScenarioPrepared = gGrantsEnabled = 1;
  SetGrantedMinute(gGameState.Minute);
  gDayEndObserver = TraceDayEnd;
  gLocalPlayerId = world.players[0];
  gLocalCompanyId = world.companies[0];

  Pipe link;
  const pid_t child = ForkPeer(
      [&world](const Pipe& peer) {
        gLocalPlayerId = world.players[1];
        gLocalCompanyId = world.companies[1];
        RunLockstepClient(peer, YEAR, [](int) {}, [] {
          std::vector<u8> report = gTrace;
          report.push_back(gGameState.OutcomeLevel);
          report.push_back(static_cast<u8>(gLocalPlayerId));
          return report;
        });
      },
      &link);
  ASSERT_GE(child, 0);
  std::vector<u8> clientTrace = RunLockstepHost(link, child, YEAR, [](int) {});
  ASSERT_GE(clientTrace.size(), 2u);
  const u8 clientLocal = clientTrace.back();
  clientTrace.pop_back();
  const u8 clientLevel = clientTrace.back();
  clientTrace.pop_back();

  const size_t dayBytes = LOCKSTEP_DAY_BYTES + 4 + 4;
  EXPECT_GE(gTrace.size() / dayBytes, 335u);
  EXPECT_EQ(gTrace.size(), clientTrace.size());
  size_t at = 0;
  while (at < gTrace.size() && at < clientTrace.size() && gTrace[at] == clientTrace[at]) ++at;
  EXPECT_EQ(at, gTrace.size()) << "the traces part at day end " << at / dayBytes + 1;
  // The client lost and plays on without a local player; the host plays on.
  EXPECT_EQ(clientLevel, 4);
  EXPECT_EQ(clientLocal, 0);
  EXPECT_EQ(gGameState.OutcomeLevel, 0);
  EXPECT_EQ(gLocalPlayerId, world.players[0]);
  EXPECT_EQ(GetPlayer(world.players[1])->active, 0);
  // The events did their work: draws, modifiers, money with reversals, the flood.
  EXPECT_GT(static_cast<i32>(gGameState.GameVariables[0]), 0);
  EXPECT_LT(gGameState.GameVariables[0], 12);
  EXPECT_EQ(gGameState.GameVariables[1], 0);
  EXPECT_EQ(gGameState.gCostModifiers[8], 5 * gGameState.GameVariables[0]);
  EXPECT_GT(GetCompany(world.companies[0])->variables[0], 0);
  EXPECT_GT(gScenarioEventPool->GetCount(), 5);
  i32 water = 0;
  for (i32 n = 0; n < gMapWidth * gMapHeight; ++n) water += IsWaterCell(gMapCells[n]);
  EXPECT_GT(water, 0);

  gDayEndObserver = nullptr;
  close(link.in);
  close(link.out);
  ClearNotifications();
  ClearCommandBuffers();
  DestroySmallWorld();
  DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
}

}  // namespace
