/*
 * Gives gGameSpeed its storage for tests, starting at 0.
 */
#include "sim/game_command.h"

i32 gGameSpeed = 0;
