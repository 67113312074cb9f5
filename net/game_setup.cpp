#include "net/game_setup.h"

// Zero until the setup screen fills it; a game started without one (the
// editor, a headless run) sees no seats and no start year, and the normal
// revenue levels.
GameSetup gGameSetup = [] {
  GameSetup setup = {};
  setup.humanRevenueLevel = GAME_SETUP_NORMAL_REVENUE_LEVEL;
  setup.computerRevenueLevel = GAME_SETUP_NORMAL_REVENUE_LEVEL;
  return setup;
}();
