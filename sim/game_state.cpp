/*
 * Defines the one global game state block, zeroed at program start.
 */
#include "sim/game_state.h"

GameState gGameState;
