// Placeholders for simulation operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "sim/game_command.h"
#include "sim/game_state.h"

i32 gGameSpeed = 0;

void PostGameCommand(void*) {}

i32 gAutosaveDue = 0;
i32 gResumeSpeedStep = 0;
i32 gOutcomeLevel = 0;
u8 gOutcomeHandled = 0;
