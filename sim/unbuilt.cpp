// Placeholders for simulation operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "sim/game_command.h"

i32 gGameSpeed = 0;

void PostGameCommand(void*) {}
