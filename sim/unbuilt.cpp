// Placeholders for simulation operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "sim/game_command.h"

void PostGameCommand(void*) {}

#include "sim/sim_services.h"

i32 gStationNetworkHold = 0;
i32 gGameStarted = 0;
i32 gCommandSchedulerStart = 0;
i32 gCommandBatchState = 0;

void SetGameDate(GameDate) {}
void ResetScenarioRuleFlags() {}
void UpdateStationNetworks() {}
void NotifyWindowsWorldChanged() {}
int CreatePlayer(i32, const char*, const char*, i32) { return 0; }
void SelectLocalPlayer(i32) {}
int FoundCompany(i32, i32, const char*, f64) { return 0; }
void InitCompanyTerritoryRights(Company*) {}
void DeleteTrain(int) {}
void SetGrantedMinute(i32) {}
void RunWeeklyProduction() {}
const char* GetSessionPlayerName(i32) { return nullptr; }
