// Placeholders for simulation operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"

void PostGameCommand(void*) {}
void RemoveStation(Station*) {}
void UnlinkWaitingLoad(Station*, i32) {}
void DetachLoadFromStation(i32) {}
void UnlistCompany(Company*) {}
void RemovePlayer(Player*) {}
void ReleaseCarTypeImages(TrainCar*) {}
// No network session yet: single play.
i32 CountHumanPlayers() { return 1; }
