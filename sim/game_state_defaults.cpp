// The game state block of a new world.
#include <cstring>

#include "engine/random.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "world/world_create.h"

void ResetGameState() {
  memset(&gGameState, 0, sizeof gGameState);
  GameState& g = gGameState;
  g.GameExists = 1;
  g.Speed = DEFAULT_GAME_SPEED;
  g.InfoPanelPinnedMode = -1;
  g.InfoPanelPinnedObject = -1;
  // Managers (the spare bytes after the 40 in use included), engines and rules.
  memset(g.ManagerAvailable, 1, sizeof g.ManagerAvailable);
  memset(g.EngineEnabled, 1, sizeof g.EngineEnabled);
  memset(g.RuleFlags, 1, sizeof g.RuleFlags);
  g.StockFee = kDefaultStockFee;
  g.MarketLevel = kDefaultMarketLevel;
  g.MinBondRating = kDefaultMinBondRating;
  g.WorldMark = 2;
  g.TrainNameSuffix = static_cast<u16>(RandomRange(0, 4));
  g.CompanySerial = RandomRange(0, 1000);
  g.PreviousSpeed = DEFAULT_GAME_SPEED;
  g.TrackRect[0] = 9999;
  g.TrackRect[1] = 9999;
  g.TrackRect[2] = -1;
  g.TrackRect[3] = -1;
  g.RobberyLevelTarget = 20;
  g.AverageSpeedTarget = 10;
  // Last, so that the engine availability it derives sees the allowed engines.
  GameDate start = {WORLD_START_YEAR, 1, 1, 0, 0};
  g.StartDate = start;
  SetGameDate(start);
}
