// Placeholders for simulation operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "sim/availability.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/player.h"
#include "sim/train.h"

void PostGameCommand(void*) {}

void ResetCompanyForNewGame(Company*) {}
void ResetPlayerForNewDate(Player*) {}
void RedateTrain(Train*) {}
i32 IsEngineAvailable(i32, i32) { return 0; }
