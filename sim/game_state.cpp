#include "sim/game_state.h"

GameState gGameState;
i32 gAutosaveDue = 0;
