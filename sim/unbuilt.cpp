// Placeholders for simulation operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "sim/game_command.h"

void PostGameCommand(void*) {}
